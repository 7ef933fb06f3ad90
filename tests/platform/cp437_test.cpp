#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// What a terminal shows as a character cell and does not take as a command:
// no C0 or C1 control, no DEL, no surrogate.
bool IsPrintable(char32_t c) {
  return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !(c >= 0xD800 && c < 0xE000) &&
         c <= 0x10FFFF;
}

// Every cell goes to the terminal as its glyph: each of the 256 codes must
// give a printable one, 00h the blank, and no two other codes the same.
TEST(Cp437, EveryCodeHasItsOwnPrintableGlyph) {
  std::set<char32_t> glyphs;
  for (int code = 0; code < 256; ++code) {
    char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_TRUE(IsPrintable(glyph)) << "code " << std::hex << code << ": U+" << uint32_t{glyph};
    if (code != 0) {
      EXPECT_TRUE(glyphs.insert(glyph).second) << "code " << std::hex << code;
    }
  }
  EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
}

}  // namespace
