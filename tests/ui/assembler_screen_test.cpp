/*
 * Checks the assembler screen by calling its drawing and key functions directly and reading the
 * cells of TextScreen. The fixture gives each test a zeroed screen, a fresh session and an empty
 * EditorCompilation. Messages are then added to the compilation or steps sent to a
 * StatusPaneReport, and the tests compare text and attributes at fixed positions. Error messages
 * start at row 4, column 43, and status texts at column 3.
 */
#include "ui/assembler_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "assembler/emission.h"
#include "screen/text_screen.h"
#include "screen_text.h"
#include "state/session.h"
#include "ui/compile_menu.h"

namespace {

class AssemblerScreenTest : public ::testing::Test {
 protected:
  // Also called by hand inside a test, so it must bring everything back from whatever state an
  // earlier case left.
  void SetUp() override {
    std::memset(TextScreen, 0, sizeof TextScreen);
    InitScreenToolkit();
    ResetSessionState();
    ClearCompilation(EditorCompilation);
    ResetCompileViews();
    SessionState.ActiveScreen = 2;
  }

  static void AddNumberedMessages(int count) {
    for (int i = 1; i <= count; ++i)
      AddMessage("Message " + std::to_string(i));
  }
  // The message rows that show text, top to bottom.
  static std::vector<int> RowsWithMessages(int lastRow) {
    std::vector<int> rows;
    // Starts one row above the first message row and looks at the pane's first text column, so a
    // message drawn too high is found as well.
    for (int row = 3; row <= lastRow; ++row)
      if (CellChar(43, row) != ' ')
        rows.push_back(row);
    return rows;
  }
};

TEST_F(AssemblerScreenTest, MessagesFillTheErrorPaneFromRowFourAsFarAsItReaches) {
  struct Case {
    uint8_t rows;
    int messages;
    int shown;
  };
  // With 25 rows the pane shows rows 4 to 22, which is 19 messages, so 30 are cut off. With 50
  // rows it reaches row 47 and holds exactly 44.
  const Case cases[] = {{25, 30, 19}, {50, 30, 30}, {50, 44, 44}, {25, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.messages << " messages at " << int(c.rows) << " rows");
    // All cases share one fixture object, so the messages of the previous case have to be cleared
    // here.
    SetUp();
    SessionState.ScreenRows = c.rows;
    SetScreenRows(c.rows);
    AddNumberedMessages(c.messages);
    DrawActiveScreen();
    std::vector<int> rows = RowsWithMessages(c.rows - 2);
    ASSERT_EQ(static_cast<int>(rows.size()), c.shown);
    EXPECT_EQ(rows.front(), 4);
    EXPECT_EQ(rows.back(), 3 + c.shown);
    EXPECT_EQ(ScreenRowText(3 + c.shown, 43, 52),
              ("Message " + std::to_string(c.shown) + "  ").substr(0, 10));
    EXPECT_EQ(ScreenRowAttributes(4, 42, 44), "17 1C 1C");
    EXPECT_EQ(ScreenRowText(c.rows - 1, 41, 41), "╚");
  }
}

// From column 43, 37 characters end at column 79 and leave the frame whole, while 38 characters
// cover the frame cell in column 80.
TEST_F(AssemblerScreenTest, LongestMessagesReachTheFrame) {
  AddMessage(std::string(37, 'a'));
  AddMessage(std::string(38, 'b'));
  DrawActiveScreen();
  EXPECT_EQ(ScreenRowText(4, 78, 80), "aa║");
  EXPECT_EQ(ScreenRowText(5, 78, 80), "bbb");
  EXPECT_EQ(CellAttr(80, 5), 0x1C);
}

// The key handler returns text only when the newly chosen message does not fit. The first message
// has exactly 38 characters and gives an empty string; the second is cut on the screen and
// returned whole.
TEST_F(AssemblerScreenTest, AChosenMessageLongerThanThePaneIsSaidWhole) {
  std::string longest(38, 'a');
  std::string longer = std::string(38, 'b') + " and more";
  AddMessage(longest);
  AddMessage(longer);
  EXPECT_EQ(AssemblerScreenKey(KeyDown), "");
  EXPECT_EQ(AssemblerScreenKey(KeyDown), longer);
  EXPECT_EQ(ScreenRowText(5, 43, 80), std::string(38, 'b'));
  EXPECT_EQ(AssemblerScreenKey(KeyCode::Char('q')), "");
}

TEST_F(AssemblerScreenTest, NoMessagesLeaveThePaneAsDrawn) {
  PutText(43, 4, 0x4C, "old");
  ShowMessages(EditorCompilation);
  EXPECT_EQ(ScreenRowText(4, 43, 45), "old");
  ClearErrorPane();
  EXPECT_EQ(ScreenRowText(4, 43, 45), "   ");
  // Row 23 is the last row cleared and column 79 the last column. Column 80 keeps the zero
  // attribute from SetUp, which shows that the clearing stops before it.
  EXPECT_EQ(ScreenRowAttributes(3, 42, 79), ScreenRowAttributes(23, 42, 79));
  EXPECT_EQ(CellAttr(79, 23), 0x17);
  EXPECT_EQ(CellAttr(80, 23), 0x00);
}

TEST_F(AssemblerScreenTest, LineNumbersCoverTheCountRowsZero) {
  ShowStatusText(7, "Line :    0 of   12");
  // The number is written four wide over columns 10 to 13, so the blanks before the 5 take the new
  // attribute too, while columns 9 and 14 keep theirs.
  ShowStatusLineNumber(7, 5, ShortJumpAttribute);
  EXPECT_EQ(ScreenRowText(7, 3, 21), "Line :    5 of   12");
  EXPECT_EQ(ScreenRowAttributes(7, 9, 14), "1F 13 13 13 13 1F");
}

// Each status text two rows below the last; a step's title, then its line
// count on the next row, where the line reached is written over the zero;
// the short-jump step in its own colour.
TEST_F(AssemblerScreenTest, StatusPaneReportPutsEachStepOnItsRows) {
  // The steps land on rows 4, 6 with 7, 9 with 10, and 12: a step with a line count takes two
  // rows, and one blank row follows each entry.
  StatusPaneReport report;
  report.Status("Cleaning ROM...");
  report.Begin("Compiling...", 12);
  EXPECT_EQ(ScreenRowText(7, 3, 21), "Line :    0 of   12");
  report.Progress(5);
  EXPECT_EQ(ScreenRowText(7, 3, 21), "Line :    5 of   12");
  report.End(12);
  report.Begin(ShortJumpTitle, 300);
  report.End(300);
  report.Status("Compile successful.");
  EXPECT_EQ(ScreenRowText(4, 3, 17), "Cleaning ROM...");
  EXPECT_EQ(ScreenRowText(6, 3, 14), "Compiling...");
  EXPECT_EQ(ScreenRowText(7, 3, 21), "Line :   12 of   12");
  EXPECT_EQ(ScreenRowText(9, 3, 31), "Optimizing for short jumps...");
  EXPECT_EQ(ScreenRowText(10, 3, 21), "Line :  300 of  300");
  EXPECT_EQ(ScreenRowAttributes(9, 3, 4), "13 13");
  EXPECT_EQ(ScreenRowAttributes(10, 3, 4), "13 13");
  EXPECT_EQ(ScreenRowAttributes(7, 3, 4), "1F 1F");
  EXPECT_EQ(ScreenRowText(12, 3, 21), "Compile successful.");
}

}  // namespace
