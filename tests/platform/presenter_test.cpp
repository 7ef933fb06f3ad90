/*
 * Checks the rules that turn PC screen attributes, cursor shapes and sizes into what a terminal
 * can show. The colour tests build on each other: the number of usable colours decides how an
 * attribute is split into colours and flags, and which pair number stands for them. The size tests
 * cover the notice shown in a window too small for the picture and the few keys that still act
 * there. The last test covers the escape sequence that carries copied text to the terminal's
 * clipboard.
 */
#include "platform/presenter.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

TEST(Presenter, CursesColoursSwapRedAndBlue) {
  // PC colours have blue in bit 0 and red in bit 2, curses the other way round. Bits 0 and 2
  // change places while green and brightness stay: 1 becomes 4, 6 becomes 3, 9 becomes 12.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc)
    EXPECT_EQ(CursesColour(pc), expected[pc]) << "PC colour " << pc;
}

struct StyleCase {
  uint8_t attribute;
  bool brightBackgrounds;
  int colourCount;
  CellStyle expected;
};

// Styles are compared as this text, so that a failed case names the colours and flags that differ.
std::string Describe(const CellStyle& s) {
  return "fg " + std::to_string(s.foreground) + " bg " + std::to_string(s.background) +
         (s.bold ? " bold" : "") + (s.blink ? " blink" : "") + (s.reverse ? " reverse" : "");
}

TEST(Presenter, AttributesMapToTerminalStyles) {
  // The expected colours are already in curses order. 0x9E is yellow, 14, on bright blue, 9, which
  // gives 11 on 12; where bit 7 means blinking, the background is 1, which gives 4. With eight
  // colours, 0x4E keeps only 3 of its foreground 11, and the lost brightness becomes bold.
  const StyleCase cases[] = {
      // Sixteen colours: bit 7 is a bright background or blinking.
      {0x1F, true, 16, {15, 4}},
      {0x9E, true, 16, {11, 12}},
      {0x9E, false, 16, {11, 4, false, true}},
      {0x70, true, 16, {0, 7}},
      // Eight colours: bright foreground as bold, bright background as blink.
      {0x08, true, 8, {0, 0, true}},
      {0x07, true, 8, {7, 0}},
      {0x87, true, 8, {7, 0, false, true}},
      {0x78, true, 8, {0, 7, true}},
      {0x4E, true, 8, {3, 1, true}},
      {0xC7, true, 8, {7, 1, false, true}},
      {0xC7, false, 8, {7, 1, false, true}},
      // No colours: highlights (dark on coloured) in reverse video.
      {0x70, true, 0, {7, 0, false, false, true}},
      {0x30, true, 0, {7, 0, false, false, true}},
      {0x1F, true, 0, {7, 0, true}},
      {0x87, false, 0, {7, 0, false, true}},
      {0x07, true, 0, {7, 0}},
      // Light grey is the desktop's text, dark grey a highlight's.
      {0x17, true, 0, {7, 0}},
      {0x18, true, 0, {7, 0, true, false, true}},
  };
  for (const StyleCase& c : cases) {
    // The attribute is widened to int because a uint8_t would be streamed as a character; std::dec
    // ends the hex before the colour count is printed.
    EXPECT_EQ(Describe(StyleForAttribute(c.attribute, c.brightBackgrounds, c.colourCount)),
              Describe(c.expected))
        << "attribute " << std::hex << int{c.attribute}
        << (c.brightBackgrounds ? " bright" : " blink") << std::dec << ", " << c.colourCount
        << " colours";
  }
}

TEST(Presenter, EveryColourCombinationHasItsOwnExistingPair) {
  for (int colours : {16, 8}) {
    std::set<int> pairs;
    // Sixteen colours make 256 combinations, numbered from 1, so 257 pairs must exist with pair 0
    // left out. Eight colours make 64 and have to use pair 0 as well.
    int available = colours == 16 ? 257 : 64;
    for (int fg = 0; fg < colours; ++fg) {
      for (int bg = 0; bg < colours; ++bg) {
        int pair = ColourPairNumber(fg, bg, colours);
        EXPECT_GE(pair, colours == 16 ? 1 : 0);
        EXPECT_LT(pair, available) << fg << " on " << bg;
        pairs.insert(pair);
      }
    }
    // A number given to two combinations would be stored once and leave the set too small.
    EXPECT_EQ(pairs.size(), static_cast<size_t>(colours * colours)) << colours << " colours";
  }
  // Pair 0 is declared light grey on black.
  EXPECT_EQ(ColourPairNumber(7, 0, 8), 0);
  EXPECT_EQ(ColourPairNumber(3, 5, 0), 0);
}

TEST(Presenter, ColourDepthFollowsWhatTheTerminalOffers) {
  struct Case {
    bool hasColours;
    int colours, pairs, expected;
  };
  // Each depth needs its full set of pairs: 16 colours with 256 pairs fall back to 8, and 8
  // colours with 63 pairs to none.
  const Case cases[] = {
      {true, 256, 65536, 16}, {true, 16, 257, 16}, {true, 16, 256, 8},     {true, 8, 64, 8},
      {true, 8, 63, 0},       {true, 2, 2, 0},     {false, 256, 65536, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UsableColourCount(c.hasColours, c.colours, c.pairs), c.expected)
        << c.colours << " colours, " << c.pairs << " pairs";
  }
}

TEST(Presenter, CursorShapesBecomeDecscusrStyles) {
  EXPECT_EQ(CursorStyleParameter(0), 0);
  // In DECSCUSR, 3 is a blinking underline and 1 a blinking block; 0 leaves the terminal its
  // default.
  EXPECT_EQ(CursorStyleParameter(1), 3);
  EXPECT_EQ(CursorStyleParameter(2), 1);
  EXPECT_EQ(CursorStyleParameter(3), 1);
}

TEST(Presenter, SmallTerminalsGetANotice) {
  EXPECT_TRUE(PictureFits(80, 25, 25));
  EXPECT_TRUE(PictureFits(132, 60, 50));
  EXPECT_FALSE(PictureFits(79, 25, 25));
  EXPECT_FALSE(PictureFits(80, 24, 25));
  EXPECT_FALSE(PictureFits(80, 49, 50));
  EXPECT_EQ(SmallTerminalNotice(0, 60, 20, 25), "Terminal too small: 60 x 20");
  EXPECT_EQ(SmallTerminalNotice(1, 60, 20, 25), "Torvelix needs 80 x 25");
  EXPECT_EQ(SmallTerminalNotice(1, 80, 30, 50), "Torvelix needs 80 x 50");
  // The third line offers the switch to 25 rows only where it would help: 80 x 30 is too small for
  // 50 rows but holds 25. With 24 lines or 79 columns it can only ask for a larger window.
  EXPECT_EQ(SmallTerminalNotice(2, 80, 30, 50), "Alt+M, Enter: back to 25 rows");
  EXPECT_EQ(SmallTerminalNotice(2, 80, 24, 50), "To go on, make the window at least 80×50");
  EXPECT_EQ(SmallTerminalNotice(2, 79, 30, 50), "To go on, make the window at least 80×50");
  EXPECT_EQ(SmallTerminalNotice(2, 60, 20, 25), "To go on, make the window at least 80×25");
  EXPECT_EQ(SmallTerminalNotice(2, 80, 24, 25), "To go on, make the window at least 80×25");
}

// Only the way back to 25 rows passes the notice, and only where the 25-row
// screen would fit: Alt+M, then Enter or Esc once.
TEST(Presenter, SizeNoticeLetsOnlyTheRowSwitchThrough) {
  // A key is its character, then its scan code; Alt+M has no character and is known by 0x32 alone.
  const BiosKey altM{0, 0x32};
  const BiosKey enter{13, 0};
  const BiosKey esc{27, 0};
  const BiosKey down{0, 0x50};
  const BiosKey letter{'a', 0};
  struct Case {
    const char* what;
    int columns, lines, rows;
    std::vector<BiosKey> keys;
    std::vector<bool> passes;
  };
  const Case cases[] = {
      {"Alt+M then Enter", 80, 30, 50, {altM, enter}, {true, true}},
      {"Alt+M then Esc", 80, 25, 50, {altM, esc}, {true, true}},
      {"Enter or a letter without Alt+M", 80, 30, 50, {enter, letter, esc}, {false, false, false}},
      {"one choice per Alt+M",
       80,
       30,
       50,
       {altM, down, letter, enter, enter},
       {true, false, false, true, false}},
      {"25 rows would not fit either", 80, 24, 50, {altM, enter}, {false, false}},
      {"too narrow", 79, 30, 50, {altM, enter}, {false, false}},
      {"the 25-row picture itself is too tall", 80, 24, 25, {altM, enter}, {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The record carries an Alt+M over to the keys after it, so each case starts with a fresh one.
    // In the longest case the arrow and the letter are held back without using up the choice; the
    // first Enter uses it, and the second is held back.
    SizeNoticeKeysRecord record;
    for (size_t i = 0; i < c.keys.size(); ++i)
      EXPECT_EQ(KeyPassesSizeNotice(record, c.keys[i], c.columns, c.lines, c.rows), c.passes[i])
          << "key " << i;
  }
}

}  // namespace

namespace {

TEST(Presenter, ClipboardTextGoesOutAsOsc52InBase64) {
  struct Case {
    std::string_view text;
    std::string_view base64;
  };
  // The lengths cover each base64 ending: one byte left over gives two padding signs, two give
  // one, three give none. Empty text still makes a complete sequence with nothing between the last
  // semicolon and the bell.
  const Case cases[] = {
      {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"ld A,B\n", "bGQgQSxCCg=="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClipboardSequence(c.text), "\033]52;c;" + std::string(c.base64) + "\a") << c.text;
  }
}

}  // namespace
