// How full an image is: the bytes a compilation used, the free bytes of
// each 16 KB half and the longest run of free bytes; and whether a GamePak
// image holds the boot logo that a Game Boy compares before it starts one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RomMap {
  int32_t used = 0;
  int32_t freeLow = 0;   // in 0000h-3FFFh
  int32_t freeHigh = 0;  // in 4000h-7FFFh
  int32_t largestFree = 0;
  uint16_t largestFreeFirst = 0;
  uint16_t largestFreeLast = 0;
};

// From a usage map of RomSize entries (UsageFree for an unused byte).
RomMap MapRomUsage(const uint8_t* usage);
// The status pane's lines after "Done.", each short enough for the pane.
std::vector<std::string> RomMapLines(const RomMap& map);

constexpr uint16_t BootLogoFirst = 0x0104;
constexpr int BootLogoSize = 48;
// Whether image (RomSize bytes) holds the 48 logo bytes at 0104h.
bool HoldsBootLogo(const uint8_t* image);
constexpr const char* MissingLogoWarning =
    "the boot logo at 0104h is missing: a Game Boy will not start this image";
