/*
 * Runs the Colors pull-down and the colour grid behind it from scripted key presses, then compares
 * the drawn page, the ColourTable entries or the settings file written at exit. ErrorsColourTest
 * builds the scripts that open the grid for the Errors item on a chosen attribute, and HexRow
 * gives the attributes a grid row should show. ColourTable is global, so a test reads it straight
 * after the run that changed it, before another run starts.
 */
#include "menus/colors_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_script.h"
#include "state/settings.h"

namespace {

// "Errors", entry 31, is the last item: Up from the first item wraps to it.
Script ErrorsColourTest(std::initializer_list<KeyCode> keys, uint8_t errorColour = 0x4C,
                        uint8_t syntax = 0) {
  Script script = MenuScript({KeyAltO, KeyUp, KeyEnter},
                             {{"TORVELIX.CFG", SettingsBytes(25, 0, syntax, errorColour)}});
  AddKeys(script, keys);
  return script;
}

// Writes count attributes from first upwards in the form Attributes returns: HexRow(16, 3) gives
// "10 11 12". The values must stay within 0 to 255, because the high digit is used as an index
// without a mask.
std::string HexRow(int first, int count) {
  std::string out;
  const char digits[] = "0123456789ABCDEF";
  for (int i = 0; i < count; ++i) {
    if (i > 0)
      out += ' ';
    out += digits[(first + i) >> 4];
    out += digits[(first + i) & 15];
  }
  return out;
}

TEST(ColorsMenuTest, PullDownListsTheClasses) {
  ScriptResult result = RunScript(MenuScript({KeyAltO}));
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.Text(1, 24, 31), " Colors ");
  // Column 26 holds the "o" of Colors, the letter of Alt+O: it stays red (4) on the green (2) of
  // the open title.
  EXPECT_EQ(result.Attributes(1, 24, 27), "20 20 24 20");
  const std::vector<std::string> rows = {
      "┌───────────────────┐", "│ Comments          │", "│ Strings           │",
      "│ Values            │", "│ Registers         │", "│ Addresses         │",
      "│ ASM Opcodes       │", "├───────────────────┤", "│ Compiler commands │",
      "│ Labels            │", "│ Constants         │", "│ Variables         │",
      "│ [ ] & [,]         │", "│ Errors            │", "└───────────────────┘",
  };
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(result.Text(2 + static_cast<int>(i), 24, 44), rows[i]) << "row " << 2 + i;
}

// Every foreground on every background; the marker takes its cell's colours.
TEST(ColorsMenuTest, ColourTestShowsTheGridWithTheMarkerOnTheGivenAttribute) {
  ScriptResult result = RunScript(ErrorsColourTest({}));
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.Text(4, 51, 70), "┌" + Repeat("─", 18) + "┐");
  EXPECT_EQ(result.Text(13, 51, 70), "│ ┌──────────────┐ │");
  EXPECT_EQ(result.Text(14, 51, 70), "│ │  Color test  │ │");
  EXPECT_EQ(result.Attributes(14, 54, 67), "4C" + Repeat(" 4C", 13));
  EXPECT_EQ(result.Text(16, 51, 70), "└" + Repeat("─", 18) + "┘");
  // The shadow lies one row below the frame and two columns to its right: 51 to 70 becomes 53 to
  // 72, 20 cells.
  EXPECT_EQ(result.Attributes(17, 53, 72), Repeat("08 ", 19) + "08");
  // Rows are backgrounds and columns are foregrounds, so the cell at row 5 + b, column 53 + f has
  // attribute 16 * b + f. The default 4C puts the marker in row 9, column 65, with twelve # before
  // it and three after.
  for (int background = 0; background < 8; ++background) {
    int row = 5 + background;
    std::string expected =
        background == 4 ? Repeat("#", 12) + "◘" + Repeat("#", 3) : Repeat("#", 16);
    EXPECT_EQ(result.Text(row, 53, 68), expected) << "row " << row;
    EXPECT_EQ(result.Attributes(row, 53, 68), HexRow(16 * background, 16)) << "row " << row;
  }
}

TEST(ColorsMenuTest, MarkerMovesWithinTheGridAndEnterOrEscDecides) {
  struct Case {
    const char* what;
    uint8_t given;
    std::vector<KeyCode> keys;
    uint8_t chosen;
  };
  // The grid has no cell for bit 7: CC starts on 4C, and only Enter writes that shorter value,
  // while Esc leaves the table's byte alone. The case of single steps runs 4C, 4D, 3D, 2D, 2C, 2B.
  const Case cases[] = {
      {"Enter at once drops bit 7", 0xCC, {KeyEnter}, 0x4C},
      {"Esc after moving keeps bit 7", 0xCC, {KeyRight, KeyDown, KeyEsc}, 0xCC},
      {"each arrow moves one cell",
       0x4C,
       {KeyRight, KeyUp, KeyUp, KeyLeft, KeyLeft, KeyEnter},
       0x2B},
      {"Left stops at foreground 0", 0x31, {KeyLeft, KeyLeft, KeyEnter}, 0x30},
      {"Right stops at foreground 15", 0x3E, {KeyRight, KeyRight, KeyEnter}, 0x3F},
      {"Up stops at background 0", 0x17, {KeyUp, KeyUp, KeyEnter}, 0x07},
      {"Down stops at background 7", 0x67, {KeyDown, KeyDown, KeyEnter}, 0x77},
      {"background 15 starts on 7", 0xF1, {KeyDown, KeyEnter}, 0x71},
      {"other keys change nothing", 0x4C, {KeyHome, KeyPgDn, KeyCode::Char('x'), KeyEnter}, 0x4C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script script = ErrorsColourTest({}, c.given);
    for (const KeyCode& key : c.keys)
      script.keys.push_back(Bios(key));
    ScriptResult result = RunScript(script);
    ASSERT_FALSE(result.ended);
    EXPECT_EQ(ColourTable[31], c.chosen);
    // The frame's top left corner stood here; blanks show that the grid closed, after Esc as after
    // Enter.
    EXPECT_EQ(result.Text(4, 51, 52), "  ");
  }
}

// The table's entries by item, from "Comments" down; the separator is stepped over.
TEST(ColorsMenuTest, EachItemSetsItsOwnEntry) {
  // Menu order is not table order: the eighth item, Labels, sets entry 5, and Variables at 10 is
  // followed by 30 and 31.
  const int entries[] = {0, 1, 2, 3, 4, 6, 7, 5, 9, 10, 30, 31};
  for (int item = 0; item < 12; ++item) {
    SCOPED_TRACE(testing::Message() << "item " << item + 1);
    Script script = MenuScript({KeyAltO});
    for (int step = 0; step < item; ++step)
      AddKeys(script, {KeyDown});
    // Background 1 up to 0, foreground from whatever up by one where possible.
    AddKeys(script, {KeyEnter, KeyUp, KeyLeft, KeyEnter});
    ScriptResult result = RunScript(script);
    ASSERT_FALSE(result.ended);
    for (int entry = 0; entry < 32; ++entry) {
      uint8_t expected = DefaultColours[entry];
      if (entry == entries[item]) {
        // The same keys give a different byte for each default: 1E would become 0D, and a half
        // that is already 0 stays 0 because the grid stops there.
        int foreground = expected & 15;
        int background = (expected >> 4) & 7;
        expected = static_cast<uint8_t>((foreground > 0 ? foreground - 1 : 0) +
                                        16 * (background > 0 ? background - 1 : 0));
      }
      EXPECT_EQ(ColourTable[entry], expected) << "entry " << entry;
    }
  }
}

// With coloured syntax on, the unknown words "abc" and "xyz" take the new
// error colour as soon as the dialog closes (the line below the cursor is
// drawn only when the whole window is), and Exit stores it at offset 31.
TEST(ColorsMenuTest, ChosenColourShowsAtOnceAndIsSavedAtExit) {
  Script script = MenuScript({KeyAltO, KeyUp, KeyEnter, KeyRight, KeyEnter},
                             {{"TORVELIX.CFG", SettingsBytes(25, 0, 1, 0x4C)}}, "abc\r\nxyz\r\n");
  ScriptResult shown = RunScript(script);
  ASSERT_FALSE(shown.ended);
  EXPECT_EQ(shown.Attributes(3, 2, 4), "4D 4D 4D");
  EXPECT_EQ(shown.Attributes(4, 2, 4), "4D 4D 4D");
  EXPECT_EQ(shown.Text(4, 51, 70), Repeat(" ", 20));

  // The same keys run again, now followed by the exit. The whole file is compared, so no setting
  // but the error colour may differ.
  AddExit(script);
  ScriptResult exited = RunScript(script);
  ASSERT_TRUE(exited.ended);
  EXPECT_EQ(exited.FileBytes("TORVELIX.CFG"), SettingsBytes(25, 0, 1, 0x4D));
}

}  // namespace
