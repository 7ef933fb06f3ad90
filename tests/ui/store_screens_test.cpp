#include "ui/store_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../store/store_fixture.h"
#include "screen_text.h"

namespace {

class StoreScreensTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    MakeStore(8);
    UseSource("HELLO");
  }

  static void DrawSomething() {
    FillScreen(0x1E, 0xB0);
    PutText(1, 1, 0x70, " File  Misc.  Compile ");
  }
};

// The bar as '#' for a filled cell and '.' for an empty one.
std::string BarCells(int row) {
  std::string cells;
  for (int x = 59; x <= 79; ++x) {
    EXPECT_EQ(CellChar(x, row), 0x10);
    cells += CellAttr(x, row) == 0x7F ? '#' : CellAttr(x, row) == 0x70 ? '.' : '?';
  }
  return cells;
}

TEST_F(StoreScreensTest, ProgressBarFillsACellPerTenLinesAndStartsAgain) {
  struct Case {
    int32_t lines;  // -1: before the file is open
    int filled;
  };
  const Case cases[] = {{-1, 0},   {0, 1},   {9, 1},   {10, 2},  {200, 21},
                        {209, 21}, {210, 1}, {220, 2}, {420, 1}, {630, 1}};
  // The line count follows the name: a short one leaves the bar uncovered,
  // wherever the scratch directory lies.
  BaseName = "HELLO";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "after line " << c.lines);
    BeginProgress("Loading ");
    if (c.lines >= 0)
      StartProgressBar();
    for (int32_t n = 1; n <= c.lines; ++n)
      CountProgressLine(n);
    EXPECT_EQ(BarCells(25), std::string(c.filled, '#') + std::string(21 - c.filled, '.'));
    RestoreScreen(0);
  }
}

TEST_F(StoreScreensTest, ProgressTitleAndCount) {
  struct Case {
    std::string title;
    std::string baseName;
    uint8_t rows;
    int32_t lines;
    std::string text;  // columns 1 to 58
  };
  const Case cases[] = {
      {"Loading ", "HELLO", 25, 1, " Loading HELLO.ASM (1 lines)"},
      {"Saving ", "HELLO", 50, 1, " Saving HELLO.ASM (1 lines)"},
      {"Loading ", "examples/HI", 25, 53760, " Loading examples/HI.ASM (53760 lines)"},
      {"Saving ", "A", 25, 12, " Saving A.ASM (12 lines)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + c.baseName);
    BaseName = c.baseName;
    SessionState.ScreenRows = c.rows;
    SetScreenRows(c.rows);
    BeginProgress(c.title);
    StartProgressBar();
    for (int32_t n = 1; n <= c.lines; ++n)
      CountProgressLine(n);
    EXPECT_EQ(ScreenRowText(c.rows, 1, 58), c.text + std::string(58 - c.text.size(), ' '));
    for (int x = 1; x <= 58; ++x)
      EXPECT_EQ(CellAttr(x, c.rows), 0x70) << "column " << x;
    EXPECT_EQ(CellAttr(80, c.rows), 0x70);
    RestoreScreen(0);
  }
}

// A name longer than the row must not run on into the next row or, at 50
// rows, into the save slot that holds the screen to restore.
TEST_F(StoreScreensTest, LongNamesStayOnTheBottomRow) {
  BaseName = std::string(120, 'N');
  SessionState.ScreenRows = 50;
  SetScreenRows(50);
  DrawSomething();
  std::vector<uint8_t> before(TextScreen, TextScreen + PageBytes);
  BeginProgress("Loading ");
  StartProgressBar();
  CountProgressLine(1);
  EXPECT_EQ(ScreenRowText(50, 1, 10), " Loading N");
  RestoreScreen(0);
  EXPECT_EQ(std::vector<uint8_t>(TextScreen, TextScreen + PageBytes), before);
}

}  // namespace
