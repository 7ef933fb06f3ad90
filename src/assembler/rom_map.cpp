/*
 * Turns a per-byte usage map into free-space figures and their status text, and compares an
 * image's logo bytes with a built-in copy. MapRomUsage counts in one pass, and RomMapLines only
 * formats its result. Nothing is kept between calls.
 */
#include "assembler/rom_map.h"

#include <array>
#include <cstring>

#include "assembler/emission.h"
#include "platform/helpers.h"

namespace {

constexpr int32_t HalfSize = RomSize / 2;

// The picture the boot ROM scrolls down and then compares, byte for byte,
// with the cartridge's copy before it hands over to the program.
constexpr std::array<uint8_t, BootLogoSize> BootLogo = {
    0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83, 0x00, 0x0C, 0x00, 0x0D,
    0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E, 0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99,
    0xBB, 0xBB, 0x67, 0x63, 0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E,
};

std::string HexAddress(uint16_t address) {
  return WordToHex(address) + "h";
}

std::string Bytes(int32_t count) {
  return std::to_string(count) + " bytes";
}

}  // namespace

RomMap MapRomUsage(const uint8_t* usage) {
  RomMap map;
  int32_t runStart = 0;
  // The extra step at RomSize counts as not free, so a run reaching the last byte is closed too;
  // the bound is tested first, so usage is not read past its end.
  for (int32_t address = 0; address <= RomSize; ++address) {
    bool isFree = address < RomSize && usage[address] == UsageFree;
    if (isFree) {
      (address < HalfSize ? map.freeLow : map.freeHigh) += 1;
      continue;
    }
    int32_t runLength = address - runStart;
    // The first of equal runs wins. With bytes 5 to 7 free, address 8 gives length 3 and last byte
    // 7.
    if (runLength > map.largestFree) {
      map.largestFree = runLength;
      map.largestFreeFirst = static_cast<uint16_t>(runStart);
      map.largestFreeLast = static_cast<uint16_t>(address - 1);
    }
    runStart = address + 1;
  }
  map.used = RomSize - map.freeLow - map.freeHigh;
  return map;
}

std::vector<std::string> RomMapLines(const RomMap& map) {
  // Without a free run, first and last are both 0 and would read as a one-byte run.
  std::string largest = map.largestFree == 0 ? "none"
                                             : HexAddress(map.largestFreeFirst) + "-" +
                                                   HexAddress(map.largestFreeLast);
  return {
      "Used            : " + Bytes(map.used),
      "Free 0000h-3FFFh: " + Bytes(map.freeLow),
      "Free 4000h-7FFFh: " + Bytes(map.freeHigh),
      "Largest free run: " + largest,
  };
}

bool HoldsBootLogo(const uint8_t* image) {
  return std::memcmp(image + BootLogoFirst, BootLogo.data(), BootLogo.size()) == 0;
}
