/*
 * Checks the text screen's drawing routines by writing to TextScreen and reading characters and
 * attributes back. Every test starts from zeroed cells, so attribute 00 marks a cell that nothing
 * has touched. Coordinates count from 1, column before row in the drawing calls, while the row
 * readers take the row first. The tests cover plain text, saving and restoring, row counts, frames
 * with titles and shadows, and recolouring.
 */
#include "screen/text_screen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "screen/frames.h"
#include "screen_text.h"

namespace {

class TextScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cells are global and outlive a test, so they are zeroed before the toolkit is set up.
    std::memset(TextScreen, 0, sizeof TextScreen);
    InitScreenToolkit();
  }
};

TEST_F(TextScreenTest, PutTextWrapsPastColumn80WithoutClipping) {
  // The cells run on from row to row: a and b take columns 79 and 80, and c lands in column 1 of
  // row 4.
  PutText(79, 3, 0x1F, "abc");
  EXPECT_EQ(ScreenRowText(3, 79, 80), "ab");
  EXPECT_EQ(ScreenRowText(4, 1, 1), "c");
  EXPECT_EQ(CellAttr(1, 4), 0x1F);
}

TEST_F(TextScreenTest, CellsOutsideTheVisiblePageAreLeftOut) {
  SaveScreen(0);
  // Starting at column -3, the letters a to d fall before column 1, so e and f land in columns 1
  // and 2. The next call starts at -1 and puts its z over the e.
  PutText(-3, 1, 0x1F, "abcdef");
  PutChars(-1, 1, "xyz");
  // Row 50 is the last row, so there is no next row to wrap into: t and a fit, the rest is
  // dropped, and the T then replaces the a.
  PutText(79, 50, 0x4C, "tail");
  PutChars(80, 50, "TAIL");
  EXPECT_EQ(ScreenRowText(1, 1, 2), "zf");
  EXPECT_EQ(ScreenRowAttributes(1, 1, 2), "1F 1F");
  EXPECT_EQ(ScreenRowText(50, 79, 80), "tT");
  // Slot 0 still holds the empty page saved before: nothing ran into it.
  RestoreScreen(0);
  EXPECT_EQ(CellAttr(1, 1), 0x00);
  EXPECT_EQ(CellChar(1, 1), 0);
}

TEST_F(TextScreenTest, EmptyTextWritesNothing) {
  PutText(5, 5, 0x1F, "");
  EXPECT_EQ(CellAttr(5, 5), 0);
}

TEST_F(TextScreenTest, PutCharsKeepsEachCellsColour) {
  PutText(1, 1, 0x17, "xx");
  PutText(3, 1, 0x4C, "xx");
  PutChars(1, 1, "abcd");
  EXPECT_EQ(ScreenRowText(1, 1, 4), "abcd");
  EXPECT_EQ(ScreenRowAttributes(1, 1, 4), "17 17 4C 4C");
}

TEST_F(TextScreenTest, FillScreenAt25RowsLeavesRows26To50WhileSaveCopiesAll) {
  PutText(1, 30, 0x4C, "keep");
  // With 25 rows in use the fill stops at row 25, yet the save and restore below carry row 30 as
  // well. A routine that copied just the visible rows would leave "gone" there.
  FillScreen(0x17, ' ');
  EXPECT_EQ(ScreenRowText(30, 1, 4), "keep");
  EXPECT_EQ(CellAttr(80, 25), 0x17);
  SaveScreen(0);
  FillScreen(0x70, '#');
  PutText(1, 30, 0x07, "gone");
  RestoreScreen(0);
  EXPECT_EQ(ScreenRowText(30, 1, 4), "keep");
  EXPECT_EQ(CellAttr(1, 1), 0x17);
}

TEST_F(TextScreenTest, SlotsAboveZeroDoNothing) {
  PutText(1, 1, 0x17, "a");
  SaveScreen(1);
  PutText(1, 1, 0x17, "b");
  // Had slot 1 been stored, this would bring the a back.
  RestoreScreen(1);
  EXPECT_EQ(CellChar(1, 1), 'b');
}

TEST_F(TextScreenTest, AnyRowCountOtherThan25MeansFifty) {
  SetScreenRows(24);
  EXPECT_EQ(ScreenHeight, 50);
  SetBrightBackgrounds();
  SetScreenRows(25);
  // Bright backgrounds were set after the first mode set, so the flag checked next can have been
  // cleared by this second one.
  EXPECT_EQ(ScreenHeight, 25);
  EXPECT_FALSE(VideoState.brightBackgrounds);  // the mode set brings blinking back
}

TEST_F(TextScreenTest, FrameWithTitleShadowAndFill) {
  FillScreen(0x17, '.');
  DrawFrame(21, 5, 58, 14, 0x1F, DoubleFrame, true, true, " Torvelix ", 0x1F);
  EXPECT_EQ(ScreenRowText(5, 21, 24), "╔═══");
  EXPECT_EQ(ScreenRowText(5, 34, 43), " Torvelix ");  // from (21 + 58) / 2 - 10 / 2
  EXPECT_EQ(ScreenRowText(6, 21, 23), "║  ");
  EXPECT_EQ(ScreenRowText(14, 57, 58), "═╝");
  // Shadow: two columns right from the second row, one row below from x1+2.
  EXPECT_EQ(CellAttr(59, 5), 0x17);
  EXPECT_EQ(CellAttr(59, 6), ShadowAttribute);
  EXPECT_EQ(CellAttr(60, 14), ShadowAttribute);
  EXPECT_EQ(CellAttr(22, 15), 0x17);
  EXPECT_EQ(CellAttr(23, 15), ShadowAttribute);
  EXPECT_EQ(CellAttr(60, 15), ShadowAttribute);
  EXPECT_EQ(CellChar(60, 15), '.');  // only attributes change under a shadow
}

TEST_F(TextScreenTest, NarrowAndFlatFrames) {
  // Two columns leave room for the corners and sides alone, with no horizontal line between them.
  // The frame at row 10 is the matching case with two rows and no interior.
  DrawFrame(1, 1, 2, 3, 0x70, SingleFrame, true, false, "", 0);
  EXPECT_EQ(ScreenRowText(1, 1, 2), "┌┐");
  EXPECT_EQ(ScreenRowText(2, 1, 2), "││");
  DrawFrame(10, 10, 14, 11, 0x70, SingleFrame, true, false, "", 0);
  EXPECT_EQ(ScreenRowText(10, 10, 14), "┌───┐");
  EXPECT_EQ(ScreenRowText(11, 10, 14), "└───┘");
}

TEST_F(TextScreenTest, UnfilledFrameKeepsItsInterior) {
  PutText(12, 12, 0x4C, "in");
  // The first flag after the frame style turns the fill off, so text already inside keeps both its
  // character and its colour.
  DrawFrame(10, 10, 20, 14, 0x70, SingleFrame, false, false, "", 0);
  EXPECT_EQ(ScreenRowText(12, 12, 13), "in");
  EXPECT_EQ(CellAttr(12, 12), 0x4C);
}

TEST_F(TextScreenTest, OpenTopFrameAndLongTitle) {
  // The open top has sides and blanks in its first row in place of corners and a line.
  DrawFrame(21, 14, 58, 16, 0x1F, OpenTopFrame, true, false, "", 0);
  EXPECT_EQ(ScreenRowText(14, 21, 23), "║  ");
  EXPECT_EQ(ScreenRowText(14, 57, 58), " ║");
  // A title wider than its frame is neither cut nor moved: 14 characters centred on columns 30 to
  // 36 cover columns 26 to 39.
  DrawFrame(30, 20, 36, 22, 0x1F, SingleFrame, true, false, "  long title  ", 0x20);
  EXPECT_EQ(ScreenRowText(20, 26, 39), "  long title  ");  // from (30 + 36) / 2 - 14 / 2
  EXPECT_EQ(CellAttr(26, 20), 0x20);
}

TEST_F(TextScreenTest, TitleWiderThanTheScreenKeepsToItsRow) {
  std::string title = std::string(60, 'a') + std::string(60, 'b');
  DrawFrame(1, 2, 80, 5, 0x1F, DoubleFrame, true, false, title, 0x20);
  // From column 40 - 60 = -20 on: the cells before column 1 and after 80 are left out.
  EXPECT_EQ(ScreenRowText(2), title.substr(21, 80));
  EXPECT_EQ(CellAttr(80, 2), 0x20);
  EXPECT_EQ(CellAttr(1, 1), 0x00);
  EXPECT_EQ(ScreenRowText(3, 1, 2), "║ ");
}

TEST_F(TextScreenTest, SetForegroundKeepsBackgrounds) {
  PutText(1, 1, 0x17, "ab");
  PutText(3, 1, 0x4C, "cd");
  PutText(5, 1, 0xCF, "ef");  // bit 7: blinking or a bright background
  // The low hex digit is replaced and the high one kept, bit 7 included: CF becomes C3.
  SetForeground(1, 1, 80, 1, 3);
  EXPECT_EQ(ScreenRowAttributes(1, 1, 6), "13 13 43 43 C3 C3");
  EXPECT_EQ(ScreenRowText(1, 1, 6), "abcdef");
}

TEST_F(TextScreenTest, FillBoxSingleRowAndShadowOff) {
  // With the shadow flag off, column 80 and row 23, just outside the box, stay untouched.
  FillBox(42, 3, 79, 22, 0x17, ' ', true, false);
  EXPECT_EQ(CellAttr(42, 3), 0x17);
  EXPECT_EQ(CellAttr(79, 22), 0x17);
  EXPECT_EQ(CellAttr(80, 22), 0x00);
  EXPECT_EQ(CellAttr(42, 23), 0x00);
}

}  // namespace
