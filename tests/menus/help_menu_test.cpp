/*
 * Opens the Help pull-down and its boxes from scripted keys and compares text and attributes at
 * fixed screen positions, then walks the whole menu bar with the arrow keys. The box test is a
 * table run at 25 and at 50 rows, with positions inside a box counted from its top row. Scripts
 * are built up step by step and each RunScript plays one from its first key, so a longer script
 * repeats the earlier keys before its new ones.
 */
#include "menus/help_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_script.h"

namespace {

TEST(HelpMenuTest, PullDownUnderItsTitle) {
  ScriptResult result = RunScript(MenuScript({KeyAltH}));
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.Text(1, 58, 63), " Help ");
  // The middle cell is the "H" of Help, the letter of Alt+H, in red on the open title's green.
  EXPECT_EQ(result.Attributes(1, 58, 60), "20 24 20");
  EXPECT_EQ(result.Text(2, 58, 73), "┌" + Repeat("─", 14) + "┐");
  EXPECT_EQ(result.Text(3, 58, 73), "│ (Index   F1) │");
  EXPECT_EQ(result.Text(4, 58, 73), "│ Extra keys   │");
  EXPECT_EQ(result.Text(5, 58, 73), "├" + Repeat("─", 14) + "┤");
  EXPECT_EQ(result.Text(6, 58, 73), "│ About...     │");
}

// Each box stands at row 7 at 25 rows and at row 18 at 50 rows, and stays
// until Enter or Esc.
TEST(HelpMenuTest, ExtraKeysAndAboutBoxes) {
  struct Line {
    int row;  // below the box's top
    int column;
    std::string text;
    std::string attribute;
  };
  struct Case {
    const char* what;
    std::vector<KeyCode> choose;
    int left, right;
    int rows;     // inside the frame
    int topAt25;  // 11 rows lower at 50 rows
    std::string top;
    std::vector<Line> lines;
  };
  // Entries of blanks with 7F check the gaps between texts: in row 9 "Paste" ends in column 47,
  // column 48 keeps the box's own 7F, and the next text starts in column 49 with 70.
  const Case cases[] = {
      {"Extra keys",
       {KeyDown, KeyEnter},
       16,
       78,
       16,
       3,
       "┌" + Repeat("─", 24) + " Extra keys " + Repeat("─", 25) + "┐",
       {{1, 18, "Help:", "70"},
        {2, 18, "       [F1] Index", "73"},
        {3, 18, "[Ctrl]+[F1] Topic search", "70"},
        {4, 18, " [Alt]+[F1] Previous topic", "70"},
        {5, 18, " [Alt]+[1]  Edit screen", "70"},
        {6, 18, " [Alt]+[2]  Assembler screen", "70"},
        {8, 18, "In help: [PgUp] [PgDn] page, [Home] [End] ends", "70"},
        {1, 47, "[F3] Open   [Alt]+[X] Exit", "70"},
        {2, 47, "[Alt]+[U], [Alt]+[Bksp] Undo", "70"},
        {3, 47, "[Alt]+[E]  Redo", "70"},
        {4, 47, "[Ctrl]+[F] Find [Ctrl]+[L] Next", "70"},
        {5, 47, "[Ctrl]+[R] Replace", "70"},
        {6, 47, "[Shift]+cursor keys Select", "70"},
        {7, 18, "[Ctrl]+[C],[Ctrl]+[Ins] Copy", "70"},
        {7, 47, "[Ctrl]+[X],[Shift]+[Del] Cut", "70"},
        {9, 18, "[Ctrl]+[V],[Shift]+[Ins] Paste", "70"},
        {9, 49, "[Ctrl]+[G] Go to line", "70"},
        {10, 18, "[Alt]+[F8] Next message  [Alt]+[F7] Previous message", "70"},
        {11, 18, "In errors: cursor keys choose, [Enter] goes to its line", "70"},
        {9, 48, " ", "7F"},
        {9, 70, Repeat(" ", 8), "7F"},
        {12, 18, "Run:", "70"},
        {13, 18, "[Ctrl]+[F9] Run", "73"},
        {14, 18, " [Alt]+[3]  Game Boy", "70"},
        {12, 47, "[F9] Go [F5] Pause", "70"},
        {13, 47, "[Ctrl]+[F2] Restart", "70"},
        {14, 47, "[Ctrl]+[F8] Break", "70"},
        {15, 18, "Debug: [F7] Step, [F8] Over, [F4] To cursor", "70"},
        {16, 18, "       [Ctrl]+[F7] Watch memory", "70"}}},
      {"About",
       {KeyUp, KeyEnter},
       25,
       56,
       9,
       7,
       "┌" + Repeat("─", 11) + " About " + Repeat("─", 12) + "┐",
       {{2, 30, "Torvelix", "70"},
        {4, 34, "Version 0.70ß", "70"},
        {6, 28, "(c) 2026 Torvelix authors", "70"},
        {8, 33, "All rights reserved.", "70"},
        // A blank between each line and the right frame.
        {6, 53, "   ", "7F"},
        {8, 53, "   ", "7F"}}},
  };
  for (int rows : {25, 50}) {
    for (const Case& c : cases) {
      // Extra keys starts at row 3 or 14, About at row 7 or 18.
      int t = c.topAt25 + (rows == 50 ? 11 : 0);
      SCOPED_TRACE(testing::Message() << c.what << " at " << rows << " rows");
      Script script = MenuScript({KeyAltH}, {{"TORVELIX.CFG", SettingsBytes(rows, 0, 0)}});
      for (const KeyCode& key : c.choose)
        script.keys.push_back(Bios(key));
      // None of these keys may close the box or open something over it, or the frame checks below
      // fail.
      AddKeys(script, {KeyDown, KeyCode::Char('x'), KeyF1});
      ScriptResult result = RunScript(script);
      ASSERT_FALSE(result.ended);
      EXPECT_EQ(result.Text(t, c.left, c.right), c.top);
      EXPECT_EQ(result.Attributes(t, c.left, c.left), "7F");
      // The bottom frame follows the inner rows, and the shadow lies one row lower, two columns
      // in. For Extra keys at 25 rows that is row 3 + 16 + 1 = 20 for the corner and row 21,
      // column 18 for the shadow.
      EXPECT_EQ(result.Text(t + c.rows + 1, c.left, c.left), "└");
      EXPECT_EQ(result.Attributes(t + c.rows + 2, c.left + 2, c.left + 2), "08");
      for (const Line& line : c.lines) {
        // The width is counted in columns, not bytes: "ß" takes two bytes in UTF-8 but one cell,
        // so "Version 0.70ß" covers 13 columns.
        EXPECT_EQ(result.Text(t + line.row, line.column, line.column + Columns(line.text) - 1),
                  line.text);
        // Only the first cell's attribute is compared, so a colour change inside a line needs an
        // entry of its own.
        EXPECT_EQ(result.Attributes(t + line.row, line.column, line.column), line.attribute);
      }
      // The menu bar shows no title: the pull-down was closed before the box.
      EXPECT_EQ(result.Attributes(1, 58, 60), "70 74 70");

      for (KeyCode close : {KeyEnter, KeyEsc}) {
        // Working on a copy lets the second closing key also start from a script that leaves the
        // box open.
        Script closed = script;
        AddKeys(closed, {close});
        ScriptResult after = RunScript(closed);
        EXPECT_EQ(after.Text(t, c.left, c.left), " ");
        EXPECT_EQ(after.Text(3, 2, 4), "abc");
      }
    }
  }
}

TEST(HelpMenuTest, IndexDoesNothing) {
  // Enter straight after Alt+H takes the first item. Comparing whole pages means that the
  // pull-down must be gone and that nothing else may have changed, the status line included.
  ScriptResult before = RunScript(MenuScript({}));
  ScriptResult index = RunScript(MenuScript({KeyAltH, KeyEnter}));
  ASSERT_FALSE(index.ended);
  EXPECT_EQ(index.page, before.page);
}

// Right from any pull-down opens the next menu of the bar, Left the one
// before; File and Help are neighbours across the ends.
TEST(MenuBarTest, LeftAndRightWalkTheWholeBar) {
  struct Title {
    int column;
    const char* text;
  };
  const Title titles[] = {
      {2, " File "}, {8, " Misc. "}, {15, " Compile "}, {24, " Colors "}, {58, " Help "}};
  for (KeyCode direction : {KeyRight, KeyLeft}) {
    Script script = MenuScript({KeyAltF});
    for (int step = 0; step <= 5; ++step) {
      // Right gives 0, 1, 2, 3, 4, 0 and Left 0, 4, 3, 2, 1, 0. The outer % 5 turns the 5 that
      // comes out at steps 0 and 5 back into 0.
      int shown = direction == KeyRight ? step % 5 : (5 - step % 5) % 5;
      SCOPED_TRACE(testing::Message()
                   << (direction == KeyRight ? "Right" : "Left") << " step " << step);
      ScriptResult result = RunScript(script);
      ASSERT_FALSE(result.ended);
      const Title& title = titles[shown];
      EXPECT_EQ(result.Text(1, title.column, title.column + Columns(title.text) - 1), title.text);
      EXPECT_EQ(result.Attributes(1, title.column, title.column), "20");
      // Added after the checks, so step 0 tests Alt+F alone and step 5 the return to File.
      AddKeys(script, {direction});
    }
  }
}

}  // namespace
