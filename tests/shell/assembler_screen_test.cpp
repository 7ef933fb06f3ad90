/*
 * Checks the assembler's error pane and status texts in the screen cells. Messages are queued with
 * AddMessage and appear once DrawActiveScreen draws the screen chosen by ActiveScreen. The pane's
 * size follows the row count, which the tests set both in the session and in the toolkit. Status
 * texts also go to a global echo hook, which is reset after each test.
 */
#include "assembler/assembler_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assembler/emission.h"
#include "screen/text_screen.h"
#include "screen_text.h"
#include "state/session.h"

namespace {

class AssemblerScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(TextScreen, 0, sizeof TextScreen);
    InitScreenToolkit();
    ResetSessionState();
    ClearImageAndMessages();
    SessionState.ActiveScreen = 2;
  }
  void TearDown() override { StatusTextEcho = nullptr; }

  static void AddNumberedMessages(int count) {
    for (int i = 1; i <= count; ++i)
      AddMessage("Message " + std::to_string(i));
  }
  // The message rows that show text, top to bottom.
  static std::vector<int> RowsWithMessages(int lastRow) {
    std::vector<int> rows;
    // The scan starts one row above the first message, so text that slipped up into row 3 would be
    // caught.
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
  // The pane shows at most six fewer messages than the screen has rows: 25 rows hold 19, in rows 4
  // to 22, and 50 rows hold 44.
  const Case cases[] = {{25, 30, 19}, {50, 30, 30}, {50, 44, 44}, {25, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.messages << " messages at " << int(c.rows) << " rows");
    // Called again by hand because gtest runs it once per test, and the previous case's messages
    // and cells must go.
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

TEST_F(AssemblerScreenTest, LongestMessagesReachTheFrame) {
  // Text starts in column 43, so 37 characters end in column 79 beside the frame, and a 38th
  // overwrites the frame in column 80.
  AddMessage(std::string(37, 'a'));
  AddMessage(std::string(38, 'b'));
  DrawActiveScreen();
  EXPECT_EQ(ScreenRowText(4, 78, 80), "aa║");
  EXPECT_EQ(ScreenRowText(5, 78, 80), "bbb");
  EXPECT_EQ(CellAttr(80, 5), 0x1C);
}

TEST_F(AssemblerScreenTest, NoMessagesLeaveThePaneAsDrawn) {
  PutText(43, 4, 0x4C, "old");
  // With no messages nothing is drawn, not even blanks, so old text stays until ClearErrorPane
  // wipes it.
  ShowMessages();
  EXPECT_EQ(ScreenRowText(4, 43, 45), "old");
  ClearErrorPane();
  EXPECT_EQ(ScreenRowText(4, 43, 45), "   ");
  EXPECT_EQ(ScreenRowAttributes(3, 42, 79), ScreenRowAttributes(23, 42, 79));
  EXPECT_EQ(CellAttr(79, 23), 0x17);
  EXPECT_EQ(CellAttr(80, 23), 0x00);
}

TEST_F(AssemblerScreenTest, StatusTextsAndLineNumbersAreEchoed) {
  // The lambda captures nothing and can reach this list only because it is static. It therefore
  // also has to be emptied first.
  static std::vector<std::string> echoed;
  echoed.clear();
  StatusTextEcho = [](std::string_view text) { echoed.emplace_back(text); };
  ShowStatusText(7, "Line :    0 of   12");
  // The number is rewritten in place, right-aligned in columns 10 to 13, and is not echoed.
  ShowStatusLineNumber(7, 5, ShortJumpAttribute);
  EXPECT_EQ(ScreenRowText(7, 3, 21), "Line :    5 of   12");
  EXPECT_EQ(ScreenRowAttributes(7, 9, 14), "1F 13 13 13 13 1F");
  EXPECT_EQ(echoed, std::vector<std::string>{"Line :    0 of   12"});
}

}  // namespace
