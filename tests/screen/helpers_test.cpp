/*
 * Checks the text helpers that format numbers, raise letters to upper case and cut slices, each by
 * direct calls with fixed results and no shared state.
 */
#include "screen/helpers.h"

#include <gtest/gtest.h>

TEST(NumberText, PadsOrLeavesTheNumber) {
  EXPECT_EQ(ByteToText(7, 3, ' '), "  7");
  EXPECT_EQ(ByteToText(255, 1, ' '), "255");
  EXPECT_EQ(WordToText(1234, 5, '0'), "01234");
  EXPECT_EQ(WordToText(0, 4, ' '), "   0");
  EXPECT_EQ(LongToText(1234567890, 6, ' '), "1234567890");
  EXPECT_EQ(LongToText(-5, 3, ' '), " -5");
}

TEST(HexText, UpperCaseFixedWidth) {
  EXPECT_EQ(ByteToHex(10), "0A");
  EXPECT_EQ(WordToHex(255), "00FF");
  EXPECT_EQ(WordToHex(0xC0DE), "C0DE");
}

TEST(UpperCase, OnlyAsciiLetters) {
  EXPECT_EQ(UpperCase("ab9,z\x82"), "AB9,Z\x82");
}

TEST(Slice, ClampsPositions) {
  EXPECT_EQ(Slice("[topic] rest", 1, 7), "[topic]");
  EXPECT_EQ(Slice("ab", 1, 7), "ab");
  EXPECT_EQ(Slice("abcdef", 3, 2), "");
  // An empty text is the exception to clamping: it gives one NUL character, so the result has
  // length 1.
  EXPECT_EQ(Slice("", 1, 7), std::string(1, '\0'));
  EXPECT_EQ(Slice("\"TILES.BIN\"", 2, 10), "TILES.BIN");
}
