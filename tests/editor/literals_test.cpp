/*
 * Checks how the text of a number becomes its value, both by the shape of a literal and through
 * the digit parsers directly. Bad input raises no error here: a wrong digit or a value out of
 * range counts as 0.
 */
#include "editor/literals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/analyzer.h"

namespace {

TEST(LiteralConversions, FixedWidthDigits) {
  EXPECT_EQ(LiteralValue(ShapeOf(CodeHexByte), "3Eh"), 62);
  EXPECT_EQ(ParseHexDigits("3e", 2), 48u);  // lower-case digits count 0
  // The width limits what is read: only "FF" counts, not the two digits after it.
  EXPECT_EQ(ParseHexDigits("FF00", 2), 255u);
  EXPECT_EQ(LiteralValue(ShapeOf(CodeHexWord), "C000h"), 49152);
  EXPECT_EQ(LiteralValue(ShapeOf(CodeAddress), "[FFFFh]"), 65535);
  EXPECT_EQ(LiteralValue(ShapeOf(CodeBinByte), "10000001b"), 129);
  // The "x" counts as 0 but keeps its position, so the sum is 128 + 1.
  EXPECT_EQ(ParseBinaryDigits("1x000001", 8), 129u);
  EXPECT_EQ(LiteralValue(ShapeOf(CodeBinWord), "1100000000000001b"), 49153);
  EXPECT_EQ(LiteralValue(ShapeOf(CodeDecWord), "65535d"), 65535);
  EXPECT_EQ(LiteralValue(ShapeOf(CodeDecByte), "256d"), 0);
}

// Each text is read against three limits: 255, 65535 and INT32_MAX. "256" is over the first only
// and gives 0, 256, 256; "064" shows that leading zeros are allowed.
TEST(LiteralConversions, DecimalTextsAndInvalidOnes) {
  struct Case {
    std::string text;
    int32_t byte, word, longValue;
  };
  const std::vector<Case> cases = {
      {"255", 255, 255, 255},     {"064", 64, 64, 64},    {"256", 0, 256, 256},
      {"65535", 0, 65535, 65535}, {"65536", 0, 0, 65536}, {"", 0, 0, 0},
      {"12a", 0, 0, 0},           {"-1", 0, 0, 0},        {"99999", 0, 0, 99999},
      {"99999999999", 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDecByte(c.text), c.byte) << "text: \"" << c.text << "\"";
    EXPECT_EQ(ParseDecimalUpTo(c.text, 65535), c.word) << "text: \"" << c.text << "\"";
    EXPECT_EQ(ParseDecimalUpTo(c.text, INT32_MAX), c.longValue) << "text: \"" << c.text << "\"";
  }
}

}  // namespace
