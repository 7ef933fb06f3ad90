/*
 * Drives the pull-down menu with scripted keys and reads the result back from the cells in
 * TextScreen. The fixture's backend hands out the queued keys, and a menu that asks for more than
 * were queued throws ScriptExhausted. Tests use that exception to stop a menu while it is still
 * waiting and inspect what it has drawn. Where a choice ends the menu, the return value is checked
 * instead.
 */
#include "screen/menus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/headless_backend.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"
#include "screen_text.h"
#include "state/session.h"

namespace {

// A two-character KeyCode holds its scan code second, so it becomes character 0 plus that scan
// code. A one-character code travels with scan code 0.
BiosKey Bios(const KeyCode& key) {
  return key.length == 2 ? BiosKey{0, key.chars[1]} : BiosKey{key.chars[0], 0};
}

class PullDownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(TextScreen, 0, sizeof TextScreen);
    InitScreenToolkit();
    ResetSessionState();
    UseBackend(&backend);
  }
  // The backend is a member of the fixture, so the global pointer to it must be dropped before the
  // fixture is destroyed.
  void TearDown() override { UseBackend(nullptr); }

  void Press(std::initializer_list<KeyCode> keys) {
    for (const KeyCode& key : keys)
      backend.keys.push_back(Bios(key));
  }
  // Runs the pull-down until the keys run out, so the screen shows it waiting.
  void RunUntilWaiting(std::string_view items) {
    EXPECT_THROW(PullDown(10, 3, 0x70, 0x20, items), ScriptExhausted);
  }
  // The row of the box's interior that carries the highlight, or 0.
  int HighlightedRow(int count) {
    // The box starts in row 3 with its frame, so the first item is in row 4 and the result counts
    // from 1. The search stops at the first highlighted row, so a second one below it would go
    // unnoticed here.
    for (int row = 4; row < 4 + count; ++row)
      if (CellAttr(11, row) == 0x20)
        return row - 3;
    return 0;
  }

  HeadlessBackend backend;
};

TEST_F(PullDownTest, YesNoBoxGeometryPaddingAndShadow) {
  FillScreen(0x17, '.');
  Press({KeyEnter});
  // The widest item, Yes, takes 3 columns, plus a blank and a frame side on either hand: 7
  // columns, 37 to 43. The shadow covers columns 44 and 45 from the second row on, and row 18 from
  // column 39 to 45.
  EXPECT_EQ(PullDown(37, 14, 0x70, 0x20, "Yes~No"), 1);
  EXPECT_EQ(ScreenRowText(14, 36, 44), ".┌─────┐.");
  EXPECT_EQ(ScreenRowText(15, 37, 43), "│ Yes │");
  EXPECT_EQ(ScreenRowText(16, 37, 43), "│ No  │");
  EXPECT_EQ(ScreenRowText(17, 37, 43), "└─────┘");
  EXPECT_EQ(ScreenRowAttributes(15, 37, 45), "70 20 20 20 20 20 70 08 08");
  EXPECT_EQ(ScreenRowAttributes(16, 37, 45), "70 70 70 70 70 70 70 08 08");
  EXPECT_EQ(ScreenRowAttributes(14, 43, 45), "70 17 17");
  EXPECT_EQ(ScreenRowAttributes(18, 38, 46), "17 08 08 08 08 08 08 08 17");
}

TEST_F(PullDownTest, SeparatorJoinsTheFrameSides) {
  Press({KeyEsc});
  PullDown(10, 3, 0x70, 0x20, "Open~\xC4~Exit");
  EXPECT_EQ(ScreenRowText(5, 10, 17), "├──────┤");
  EXPECT_EQ(ScreenRowAttributes(5, 10, 17), "70 70 70 70 70 70 70 70");
}

struct ChoiceCase {
  const char* what;
  std::string_view items;
  std::vector<KeyCode> keys;
  uint8_t result;
};

TEST_F(PullDownTest, KeysChooseItems) {
  // Results count from 1 and include separators, so B in a list of A, separator, B is item 3.
  const ChoiceCase cases[] = {
      {"Enter on the first item", "A~B~C", {KeyEnter}, 1},
      {"Up wraps to the last", "A~B~C", {KeyUp, KeyEnter}, 3},
      {"Down wraps to the first", "A~B~C", {KeyDown, KeyDown, KeyDown, KeyEnter}, 1},
      {"Down steps over a separator", "A~\xC4~B", {KeyDown, KeyEnter}, 3},
      {"Up steps over a separator", "A~\xC4~B", {KeyDown, KeyUp, KeyEnter}, 1},
      {"Esc after moving", "A~B~C", {KeyDown, KeyDown, KeyEsc}, MenuCancelled},
      {"Left", "A~B", {KeyDown, KeyLeft}, MenuLeft},
      {"Right", "A~B", {KeyRight}, MenuRight},
      {"letters, Home, End and F1 are ignored",
       "Abc~Bcd",
       {KeyCode::Char('B'), KeyHome, KeyEnd, KeyF1, KeyCode::Char(' '), KeyEnter},
       1},
      {"an empty item is selectable", "A~~B", {KeyDown, KeyEnter}, 2},
      {"a one-item list", "Only", {KeyUp, KeyDown, KeyUp, KeyEnter}, 1},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    backend.keys.clear();
    for (const KeyCode& key : c.keys)
      backend.keys.push_back(Bios(key));
    EXPECT_EQ(PullDown(10, 3, 0x70, 0x20, c.items), c.result);
    // A menu that returned before its last key would leave keys behind and spoil the next case.
    EXPECT_TRUE(backend.keys.empty());
  }
}

TEST_F(PullDownTest, OnlyTheCurrentItemIsHighlighted) {
  Press({KeyUp});
  RunUntilWaiting("A~B~C");
  EXPECT_EQ(HighlightedRow(3), 3);
  EXPECT_EQ(ScreenRowAttributes(4, 11, 13), "70 70 70");
  EXPECT_EQ(ScreenRowAttributes(6, 11, 13), "20 20 20");
  // The first run used up its key, and the new pull-down starts on item 1 again. Down then skips
  // the separator in row 5 and lands in row 6.
  Press({KeyDown});
  RunUntilWaiting("A~\xC4~B");
  EXPECT_EQ(HighlightedRow(3), 3);
  EXPECT_EQ(CellAttr(11, 4), 0x70);
}

TEST_F(PullDownTest, MenuProtocolHighlightsTheTitleAndRestoresTheScreen) {
  FillScreen(0x17, ' ');
  PutText(1, 25, 0x73, "hints");
  // The exception leaves the menu before it restores anything, so the highlighted title and the
  // blanked hint row can still be read.
  EXPECT_THROW(RunMenuPullDown(15, " Compile ", 16, "X"), ScriptExhausted);
  EXPECT_EQ(ScreenRowText(1, 15, 23), " Compile ");
  EXPECT_EQ(ScreenRowAttributes(1, 15, 17), "20 24 20");
  EXPECT_EQ(ScreenRowText(25, 1, 5), "     ");
  EXPECT_EQ(CellAttr(80, 25), 0x70);
}

TEST_F(PullDownTest, MenuProtocolPutsTheScreenBack) {
  FillScreen(0x17, ' ');
  PutText(1, 25, 0x73, "hints");
  Press({KeyDown, KeyRight});
  // Right leaves with MenuRight even though Down had moved to the second item.
  EXPECT_EQ(RunMenuPullDown(15, " Compile ", 16, "X~Y"), MenuRight);
  EXPECT_EQ(ScreenRowText(25, 1, 5), "hints");
  EXPECT_EQ(CellAttr(16, 1), 0x17);
  EXPECT_EQ(CellChar(16, 3), ' ');
}

}  // namespace
