/*
 * Checks the summary of an image's used and free bytes and the comparison of its boot logo. The
 * map tests mark an image used except for chosen holes, pass it to MapRomUsage and compare the
 * figures or the lines RomMapLines makes of them. The logo test spoils one byte at a time.
 */
#include "assembler/rom_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "assembler/emission.h"

namespace {

using Usage = std::array<uint8_t, RomSize>;

// Both ends of a hole belong to it, hence last + 1: {0x7FF0, 0x7FFF} frees 16 bytes, up to the
// array's end.
Usage UsedExcept(std::initializer_list<std::pair<int, int>> holes) {
  Usage usage;
  usage.fill(UsageUsed);
  for (auto [first, last] : holes)
    std::fill(usage.begin() + first, usage.begin() + last + 1, UsageFree);
  return usage;
}

TEST(RomMap, CountsTwoHolesAndNamesTheLarger) {
  // 0200h-02FFh (256 bytes) in the lower half; 3F00h-40FFh (512) across both.
  Usage usage = UsedExcept({{0x0200, 0x02FF}, {0x3F00, 0x40FF}});
  // The crossing hole gives 256 bytes to each half, so the lower one has 256 + 256 = 512 free, and
  // 32768 - 768 = 32000 are used.
  std::vector<std::string> expected = {
      "Used            : 32000 bytes",
      "Free 0000h-3FFFh: 512 bytes",
      "Free 4000h-7FFFh: 256 bytes",
      "Largest free run: 3F00h-40FFh",
  };
  EXPECT_EQ(RomMapLines(MapRomUsage(usage.data())), expected);
}

TEST(RomMap, AFreeRunReachingTheEndOfTheImageCounts) {
  Usage usage = UsedExcept({{0x0000, 0x000F}, {0x7FF0, 0x7FFF}, {0x7000, 0x7FEE}});
  RomMap map = MapRomUsage(usage.data());
  EXPECT_EQ(map.largestFreeFirst, 0x7000);
  EXPECT_EQ(map.largestFreeLast, 0x7FEE);
  // Byte 7FEFh alone kept the two upper holes apart; freeing it leaves one run that only the
  // image's end closes.
  usage[0x7FEF] = UsageFree;
  map = MapRomUsage(usage.data());
  EXPECT_EQ(map.largestFreeLast, 0x7FFF);
  EXPECT_EQ(map.used, RomSize - 0x10 - 0x1000);
}

TEST(RomMap, AFullImageHasNoFreeRun) {
  Usage usage = UsedExcept({});
  std::vector<std::string> lines = RomMapLines(MapRomUsage(usage.data()));
  EXPECT_EQ(lines.back(), "Largest free run: none");
  for (const std::string& line : lines)
    EXPECT_LE(line.size(), 37u) << line;
}

TEST(BootLogo, EveryOneOfItsBytesIsCompared) {
  std::array<uint8_t, RomSize> image{};
  const uint8_t firstRow[] = {0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B};
  const uint8_t rest[] = {0x03, 0x73, 0x00, 0x83, 0x00, 0x0C, 0x00, 0x0D, 0x00, 0x08,
                          0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E, 0xDC, 0xCC, 0x6E, 0xE6,
                          0xDD, 0xDD, 0xD9, 0x99, 0xBB, 0xBB, 0x67, 0x63, 0x6E, 0x0E,
                          0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E};
  std::copy(std::begin(firstRow), std::end(firstRow), image.begin() + BootLogoFirst);
  std::copy(std::begin(rest), std::end(rest), image.begin() + BootLogoFirst + 8);
  ASSERT_TRUE(HoldsBootLogo(image.data()));
  for (int i = 0; i < BootLogoSize; ++i) {
    image[BootLogoFirst + i] ^= 0x01;
    EXPECT_FALSE(HoldsBootLogo(image.data())) << "byte " << i;
    // The second flip restores the byte, so each round has exactly one wrong byte.
    image[BootLogoFirst + i] ^= 0x01;
  }
  image[BootLogoFirst - 1] = 0xFF;
  image[BootLogoFirst + BootLogoSize] = 0xFF;
  EXPECT_TRUE(HoldsBootLogo(image.data()));
}

}  // namespace
