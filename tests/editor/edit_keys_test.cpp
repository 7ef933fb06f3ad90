/*
 * Feeds single keys to the editor's key handler and compares the line store, the cursor and the
 * screen cells with what the key should leave. Most tests walk a table: they write lines, set the
 * scroll and the cursor, press the keys and look at the result. The fixture resets the global
 * state before each test but not between the cases of a table, so a loop has to restore whatever
 * its previous case changed. ScrollOffset must be set before PlaceAt, which derives the cursor row
 * from it. The last tests call the screen move routine directly.
 */
#include "editor/edit_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "edit_fixture.h"
#include "screen_text.h"

namespace {

// One screen cell but several bytes in UTF-8, so widths that include it are counted in cells and
// not by the size of the string.
const std::string DoubleLine = "═";

std::string Repeat(char c, int count) {
  return std::string(count, c);
}

// One key sequence on a single line: where the cursor ends and what the line
// then holds.
struct LineEditCase {
  const char* what;
  std::string text;
  // Columns count from 1. The text has 78, and 79 is the place behind a completely filled line.
  uint8_t column;
  bool overwrite;
  std::vector<KeyCode> keys;
  std::string expected;
  uint8_t expectedColumn;
};

class EditKeysTest : public EditorTest {
 protected:
  static void RunLineEdits(const std::vector<LineEditCase>& cases) {
    for (const LineEditCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ": line \"" << c.text << "\" column "
                                      << int(c.column) << (c.overwrite ? " overwrite" : " insert"));
      SetLines({"above", c.text, "next"}, 2);
      ScrollOffset = 0;
      PlaceAt(3, c.column);
      SessionState.OverwriteMode = c.overwrite;
      for (const KeyCode& key : c.keys)
        Press(key);
      EXPECT_EQ(Line(3), c.expected);
      EXPECT_EQ(int(CursorColumn), int(c.expectedColumn));
      EXPECT_EQ(Line(4), "next");
      EXPECT_EQ(CurrentLine(), 3);
    }
  }
};

const KeyCode X = KeyCode::Char('x');

TEST_F(EditKeysTest, CursorKeysStayOnTheLine) {
  const std::string full78 = Repeat('a', 78);
  // The text ends in column 40, so End goes to 41. The leading blanks show that End looks for the
  // last used column and does not count characters.
  const std::string endsIn40 = Repeat(' ', 10) + Repeat('t', 30);
  RunLineEdits({
      {"Right stops at 77", "", 76, false, {KeyRight, KeyRight}, "", 77},
      {"Left stops at 1", "ab", 1, false, {KeyLeft}, "ab", 1},
      {"Left leaves 78", "", 78, false, {KeyLeft}, "", 77},
      {"Home", "abc", 40, false, {KeyHome}, "abc", 1},
      {"End after the text", endsIn40, 1, false, {KeyEnd}, endsIn40, 41},
      {"End on a blank line", "", 30, false, {KeyEnd}, "", 1},
      {"End with column 78 used", full78, 1, false, {KeyEnd}, full78, 79},
  });
}

TEST_F(EditKeysTest, TypingInsertsOrOverwrites) {
  // With column 77 used, typing in insert mode is refused and the cursor stays, while overwriting
  // still works because nothing has to move.
  const std::string full77 = Repeat('a', 77);
  // Column 77 is blank here but 78 is used, as a loaded line may have it. Inserting would push the
  // "z" out of the line, so it is refused too.
  const std::string loaded78 = "ab" + Repeat(' ', 75) + "z";
  // The 'x' typed in column 77 moves the cursor to 78. There the 'y', Tab and Delete must change
  // nothing.
  const std::vector<KeyCode> keysAt78 = {X, KeyCode::Char('y'), KeyTab, KeyDelete};
  // FFh and 01h carry a character code but are outside the typed range, whose upper end FEh has
  // its own case. The third key is a scan code without an action in the editor.
  const std::vector<KeyCode> noText = {KeyCode::Char(0xFF), KeyCode::Char(0x01),
                                       KeyCode::Scan(0x3D)};
  RunLineEdits({
      {"insert", "abc", 2, false, {X}, "axbc", 3},
      {"overwrite", "abc", 2, true, {X}, "axc", 3},
      {"overwrite after the text", "ab", 5, true, {X}, "ab  x", 6},
      {"typing in 77 moves to 78", "", 77, false, keysAt78, Repeat(' ', 76) + "x", 78},
      {"insert refused with column 77 used", full77, 1, false, {X}, full77, 1},
      {"overwrite with column 77 used", full77, 1, true, {X}, "x" + full77.substr(1), 2},
      {"insert refused with column 78 used", loaded78, 1, false, {X, KeyTab}, loaded78, 1},
      {"nothing overwritten in 78", Repeat('a', 77), 78, true, {X}, Repeat('a', 77), 78},
      {"nothing typed in 79", Repeat('a', 78), 79, true, {X}, Repeat('a', 78), 79},
      {"highest typed character", "", 1, false, {KeyCode::Char(0xFE)}, "\xFE", 2},
      {"FFh and control characters are no text", "ab", 1, false, noText, "ab", 1},
  });
}

TEST_F(EditKeysTest, TabInsertsUpToFourBlanks) {
  // From column 76 Tab has room for two blanks, in 76 and 77, and the cursor ends in 78. In column
  // 1 two blanks push the 75 characters up to column 77, which refuses the third, so the cursor
  // stops in column 3.
  const std::string text75 = Repeat('t', 75);
  RunLineEdits({
      {"four blanks", "abc", 1, false, {KeyTab}, "    abc", 5},
      {"also in overwrite mode", "abc", 2, true, {KeyTab}, "a    bc", 6},
      {"column 76 gives two", text75, 76, false, {KeyTab}, text75, 78},
      {"until column 77 fills", text75, 1, false, {KeyTab}, "  " + text75, 3},
  });
}

TEST_F(EditKeysTest, DeleteAndBackspaceRemoveOneCharacter) {
  // The "z" in column 78 shows where the end of the line goes: Delete in 76 pulls it to 77. Delete
  // in 78 leaves it alone, while Backspace from 79 removes it and goes to 78.
  const std::string full78 = Repeat('a', 77) + "z";
  RunLineEdits({
      {"Delete", "abcd", 2, false, {KeyDelete}, "acd", 2},
      {"Delete in column 1", "abcd", 1, false, {KeyDelete}, "bcd", 1},
      {"Delete pulls column 78 in", full78, 76, false, {KeyDelete}, Repeat('a', 76) + "z", 76},
      {"Delete at the end joins nothing", "ab", 3, false, {KeyDelete}, "ab", 3},
      {"Delete in 78 does nothing", full78, 78, false, {KeyDelete}, full78, 78},
      {"Backspace", "abcd", 3, false, {KeyBackspace}, "acd", 2},
      {"Backspace in 78", Repeat('a', 77), 78, false, {KeyBackspace}, Repeat('a', 76), 77},
      {"Backspace from 79", full78, 79, false, {KeyBackspace}, Repeat('a', 77), 78},
      {"Backspace in column 1 below a used line", "ab", 1, false, {KeyBackspace}, "ab", 1},
  });
}

TEST_F(EditKeysTest, InsertKeyTogglesOverwriteMode) {
  Press(KeyInsert);
  EXPECT_EQ(SessionState.OverwriteMode, 1);
  Press(KeyInsert);
  EXPECT_EQ(SessionState.OverwriteMode, 0);
}

// Keys that open or close lines: the text around the cursor afterwards.
struct LineMoveCase {
  const char* what;
  int32_t line;
  uint8_t column;
  KeyCode key;
  std::vector<std::string> expected;  // lines 1 to 5
  int32_t expectedLine;
  uint8_t expectedColumn;
};

TEST_F(EditKeysTest, LineMovingKeys) {
  // Enter in column 1 puts the blank line above, and the cursor moves down with its text; behind
  // the text the blank line comes below. Splitting "two" in column 2 leaves "t" and "wo". Delete
  // and Backspace remove a line just where it is blank, Delete the cursor's own and Backspace the
  // one above. Ctrl+Y sets the cursor back to column 1.
  const LineMoveCase cases[] = {
      {"Enter in column 1", 2, 1, KeyEnter, {"one", "", "two", "", "three"}, 3, 1},
      {"Enter after the text", 2, 4, KeyEnter, {"one", "two", "", "", "three"}, 3, 1},
      {"Enter splits", 2, 2, KeyEnter, {"one", "t", "wo", "", "three"}, 3, 1},
      {"Enter from 79", 1, 79, KeyEnter, {"one", "", "two", "", "three"}, 2, 1},
      {"Delete removes a blank line", 3, 1, KeyDelete, {"one", "two", "three", "", ""}, 3, 1},
      {"Backspace removes the blank line above",
       4,
       1,
       KeyBackspace,
       {"one", "two", "three", "", ""},
       3,
       1},
      {"Backspace keeps a used line above",
       2,
       1,
       KeyBackspace,
       {"one", "two", "", "three", ""},
       2,
       1},
      {"Backspace on line 1", 1, 1, KeyBackspace, {"one", "two", "", "three", ""}, 1, 1},
      {"Ctrl+Y", 2, 9, KeyCtrlY, {"one", "", "three", "", ""}, 2, 1},
  };
  for (const LineMoveCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.what << ": line " << c.line << " column " << int(c.column));
    // The cases insert and remove lines, so the store must start blank for each one.
    ClearStore();
    SetLines({"one", "two", "", "three"});
    ScrollOffset = 0;
    PlaceAt(c.line, c.column);
    DrawEditWindow();
    Press(c.key);
    EXPECT_EQ(Lines(1, 5), c.expected);
    EXPECT_EQ(CurrentLine(), c.expectedLine);
    EXPECT_EQ(int(CursorColumn), int(c.expectedColumn));
    // The screen is compared with the store over the full 78 columns, so a row that was not moved
    // along with its line shows up.
    for (int row = 1; row <= 5; ++row) {
      std::string shown = Lines(row, row)[0];
      shown.resize(78, ' ');
      EXPECT_EQ(ScreenRowText(row + 2, 2, 79), shown) << "window row " << row;
    }
  }
}

TEST_F(EditKeysTest, LineMovesReachTheEndOfTheStore) {
  SetLines({"first"});
  // Puts one text on the last line of the first store page and one on the first line of the
  // second, so each shift has to carry a line across the page boundary.
  SetLines({"page end", "page start"}, LinesPerPage);
  // The last line stays blank, otherwise Enter would be refused.
  SetLines({"next to last"}, FixtureLines - 1);
  PlaceAt(1, 1);
  Press(KeyEnter);
  EXPECT_EQ(Line(2), "first");
  EXPECT_EQ(Line(LinesPerPage + 1), "page end");
  EXPECT_EQ(Line(LinesPerPage + 2), "page start");
  EXPECT_EQ(Line(FixtureLines), "next to last");
  Press(KeyUp);
  Press(KeyCtrlY);
  Press(KeyCtrlY);
  EXPECT_EQ(Line(LinesPerPage - 1), "page end");
  EXPECT_EQ(Line(FixtureLines - 2), "next to last");
  EXPECT_EQ(Lines(FixtureLines - 1, FixtureLines), (std::vector<std::string>{"", ""}));
}

TEST_F(EditKeysTest, EnterNeedsABlankLineBelowTheCursorsLine) {
  struct FullCase {
    const char* what;
    int32_t line;
  };
  const FullCase cases[] = {{"last line holds text", 5}, {"cursor on the last line", FixtureLines}};
  for (const FullCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Also removes the "end" of the first case. In the second case the last line must be blank, so
    // that the cursor's place is the sole reason for the refusal.
    ClearStore();
    SetLines({"five"}, 5);
    if (c.line == 5)
      SetLines({"end"}, FixtureLines);
    ScrollOffset = FixtureLines - H();
    if (c.line < ScrollOffset)
      ScrollOffset = 0;
    // Column 3 is inside "five", so an Enter that was not refused would split it into "fi" and
    // "ve".
    PlaceAt(c.line, 3);
    Press(KeyEnter);
    EXPECT_EQ(Line(5), "five");
    EXPECT_EQ(Line(6), "");
    EXPECT_EQ(CurrentLine(), c.line);
    EXPECT_EQ(int(CursorColumn), 3);
  }
}

TEST_F(EditKeysTest, EnterOnTheLastWindowRowScrolls) {
  SetLines({"top"});
  SetLines({"bottom"}, H());
  // Enter in column 1 pushes "bottom" to line H() + 1, one below the window. The window must
  // follow by one line, which keeps the cursor on the last row.
  PlaceAt(H(), 1);
  Press(KeyEnter);
  EXPECT_EQ(ScrollOffset, 1);
  EXPECT_EQ(CursorRow, H());
  EXPECT_EQ(Line(H() + 1), "bottom");
  EXPECT_EQ(ScreenRowText(H() + 2, 2, 7), "bottom");
  EXPECT_EQ(ScreenRowText(H() + 1, 2, 7), "      ");
}

TEST_F(EditKeysTest, BackspaceOnTheTopRowScrollsToTheBlankLineAbove) {
  SetLines({"above", "", "text"}, 9);
  ScrollOffset = 10;
  PlaceAt(11, 1);
  Press(KeyBackspace);
  EXPECT_EQ(ScrollOffset, 9);
  EXPECT_EQ(CursorRow, 1);
  EXPECT_EQ(Lines(9, 11), (std::vector<std::string>{"above", "text", ""}));
  EXPECT_EQ(ScreenRowText(3, 2, 6), "text ");
}

TEST_F(EditKeysTest, CtrlYOnTheLastLineBlanksIt) {
  SetLines({"end"}, FixtureLines);
  Press(KeyCtrlPgDn);
  CursorColumn = 3;
  // There is no line below to move up, so the line is blanked and the cursor returns to column 1.
  Press(KeyCtrlY);
  EXPECT_EQ(Line(FixtureLines), "");
  EXPECT_EQ(int(CursorColumn), 1);
}

// The window and the cursor row after one key, from a given window.
struct ScrollCase {
  const char* what;
  uint8_t rows;
  int32_t scroll;
  int32_t row;
  KeyCode key;
  int32_t expectedScroll;
  int32_t expectedRow;
};

TEST_F(EditKeysTest, WindowMovingKeys) {
  // The scroll offsets that put the store's last line on the last window row: 1680 - 21 = 1659
  // with 25 rows and 1680 - 46 = 1634 with 50.
  const int32_t last25 = FixtureLines - 21;
  const int32_t last50 = FixtureLines - 46;
  // A page step is H() - 1 lines, 20 or 45. The two ends differ: PgUp from scroll 20 arrives
  // exactly at 0 and still moves the cursor to row 1, while PgDn from 1639 arrives exactly at 1659
  // and keeps row 7. From 1640 the step would pass the end, so the cursor goes to the last row.
  const ScrollCase cases[] = {
      {"Up inside", 25, 5, 4, KeyUp, 5, 3},
      {"Up on line 1", 25, 0, 1, KeyUp, 0, 1},
      {"Up scrolls", 25, 5, 1, KeyUp, 4, 1},
      {"Down inside", 25, 5, 20, KeyDown, 5, 21},
      {"Down scrolls", 50, 5, 46, KeyDown, 6, 46},
      {"Down on line N", 25, last25, 21, KeyDown, last25, 21},
      {"PgUp near the top", 25, 19, 7, KeyPgUp, 0, 1},
      {"PgUp by H - 1", 25, 100, 7, KeyPgUp, 80, 7},
      {"PgUp by H - 1 at 50 rows", 50, 46, 7, KeyPgUp, 1, 7},
      {"PgUp exactly H - 1 above", 25, 20, 7, KeyPgUp, 0, 1},
      {"PgDn by H - 1", 25, 100, 7, KeyPgDn, 120, 7},
      {"PgDn last full page", 25, FixtureLines - 41, 7, KeyPgDn, FixtureLines - 21, 7},
      {"PgDn near the end", 25, FixtureLines - 40, 7, KeyPgDn, last25, 21},
      {"PgDn near the end at 50 rows", 50, last50 - 3, 7, KeyPgDn, last50, 46},
      {"Ctrl+Home", 25, 9, 7, KeyCtrlHome, 9, 1},
      {"Ctrl+End", 50, 9, 7, KeyCtrlEnd, 9, 46},
      {"Ctrl+PgUp", 25, 9, 7, KeyCtrlPgUp, 0, 1},
      {"Ctrl+PgDn", 50, 9, 7, KeyCtrlPgDn, last50, 46},
  };
  for (int32_t n = 1; n <= FixtureLines; ++n)
    WriteLine(n, MakeLine("line " + std::to_string(n)));
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << ": rows " << int(c.rows) << " scroll " << c.scroll
                                    << " row " << c.row);
    // Refills the screen with the untouched marker and sets the height that H() and the window
    // use, so it has to come before the drawing.
    UseRows(c.rows);
    ScrollOffset = c.scroll;
    CursorRow = c.row;
    DrawEditWindow();
    Press(c.key);
    EXPECT_EQ(ScrollOffset, c.expectedScroll);
    EXPECT_EQ(CursorRow, c.expectedRow);
    for (int row = 1; row <= H(); ++row) {
      std::string shown = "line " + std::to_string(ScrollOffset + row);
      ASSERT_EQ(ScreenRowText(row + 2, 2, 1 + shown.size() + 1), shown + " ") << "row " << row;
    }
    // The frame around the window keeps its cells.
    for (int y = 1; y <= c.rows; ++y) {
      ASSERT_EQ(CellChar(1, y), UntouchedChar) << "row " << y;
      ASSERT_EQ(CellChar(80, y), UntouchedChar) << "row " << y;
    }
    // Row 2 is the top border and the row before the last is the bottom one. They are checked at
    // their ends, clear of the string indicator that starts in column 20 of the bottom border.
    for (int x : {2, 79}) {
      EXPECT_EQ(CellChar(x, 2), UntouchedChar) << "top border, column " << x;
      EXPECT_EQ(CellChar(x, c.rows - 1), UntouchedChar) << "bottom border, column " << x;
    }
  }
}

// A scroll moves the cells already shown: a mark on the screen that no
// redraw would produce travels with its row.
TEST_F(EditKeysTest, OneLineScrollMovesTheShownCells) {
  struct MoveCase {
    KeyCode key;
    int32_t row;
    int markRow;
    int expectedMarkRow;
  };
  // The cursor is on the window's edge, so the key scrolls: Down moves the shown rows up, from 5
  // to 4, and Up moves them down, from 5 to 6.
  const MoveCase cases[] = {{KeyDown, 21, 5, 4}, {KeyUp, 1, 5, 6}};
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "cursor row " << c.row);
    UseRows(25);
    ScrollOffset = 10;
    CursorRow = c.row;
    DrawEditWindow();
    // The mark goes on after the drawing and is not in the store. Its attribute 07h lies below
    // 40h, where the fixture's colour entries start.
    PutText(40, c.markRow, 0x07, "*");
    Press(c.key);
    EXPECT_EQ(ScreenRowText(c.expectedMarkRow, 40, 40), "*");
    EXPECT_EQ(CellAttr(40, c.expectedMarkRow), 0x07);
  }
}

TEST_F(EditKeysTest, ClosingStepsRedrawTheCursorsRow) {
  SetLines({"old"}, 4);
  PlaceAt(4, 1);
  DrawEditWindow();
  // Changes two lines behind the screen's back. A key without an action must still bring the
  // cursor's row up to date, while the row below keeps its old blank cells.
  SetLines({"new"}, 4);
  SetLines({"other"}, 5);
  Press(KeyCode::Scan(0x3D));
  EXPECT_EQ(ScreenRowText(6, 2, 6), "new  ");
  EXPECT_EQ(ScreenRowText(7, 2, 6), "     ");
}

TEST_F(EditKeysTest, StringIndicatorInTheBottomBorder) {
  struct IndicatorCase {
    const char* what;
    uint8_t rows;
    uint8_t coloured;
    std::string line;
    uint8_t staleHasString;
    uint8_t staleLength;
    std::string expected;
    // The width in screen cells: " String = 3 " takes 12 and one border character makes 13, while
    // a length of two digits fills 14.
    int cells;
  };
  const std::string border = [] {
    std::string text;
    for (int i = 0; i < 14; ++i)
      text += DoubleLine;
    return text;
  }();
  // Coloured drawing analyses the cursor's row anew, so the stale values of the "nop" case are
  // replaced. Plain drawing does not, so the indicator follows the values left in SessionState:
  // "nop" still shows 12, and the line that does hold a string shows the bare border.
  const IndicatorCase cases[] = {
      {"string", 25, 1, ".dt \"abc\"", 0, 0, " String = 3 " + DoubleLine, 13},
      {"no string", 50, 1, "nop", 1, 9, border, 14},
      {"long string at 50 rows", 50, 1, ".dt \"" + Repeat('s', 70) + "\"", 0, 0,
       " String = 70 " + DoubleLine, 14},
      {"plain keeps an earlier analysis", 25, 0, "nop", 1, 12, " String = 12 " + DoubleLine, 14},
      {"plain, earlier line without string", 25, 0, ".dt \"a\"", 0, 12, border, 14},
  };
  for (const IndicatorCase& c : cases) {
    SCOPED_TRACE(c.what);
    UseRows(c.rows);
    SessionState.ColouredSyntax = c.coloured;
    SessionState.HasString = c.staleHasString;
    SessionState.StringLength = c.staleLength;
    SetLines({c.line});
    PlaceAt(1, 1);
    Press(KeyHome);
    EXPECT_EQ(ScreenRowText(c.rows - 1, 20, 19 + c.cells), c.expected);
    EXPECT_EQ(CellAttr(20, c.rows - 1), 0x1F);
    EXPECT_EQ(CellAttr(19 + c.cells, c.rows - 1), 0x1F);
    // The indicator must not write beyond its own cells.
    EXPECT_EQ(CellChar(20 + c.cells, c.rows - 1), UntouchedChar);
  }
}

TEST_F(EditKeysTest, NoIndicatorOnTheAssemblerScreen) {
  SessionState.ActiveScreen = 2;
  Press(KeyHome);
  EXPECT_EQ(CellChar(20, 24), UntouchedChar);
}

TEST_F(EditKeysTest, CtrlF1LooksUpTheBlankDelimitedWord) {
  struct TopicCase {
    std::string line;
    uint8_t column;
    std::string expected;
  };
  const std::string full78 = Repeat('w', 78);
  // In the first line "A,[HL]" takes columns 6 to 11, so both its ends are tried; "@far_end"
  // likewise reaches to column 78. On a blank or in column 79 there is no word and the topic stays
  // as it was.
  const TopicCase cases[] = {
      {"  ld A,[HL] ; x", 6, "A,[HL]"},
      {"  ld A,[HL] ; x", 11, "A,[HL]"},
      {"loop: jmp @loop", 1, "loop:"},
      {Repeat(' ', 70) + "@far_end", 75, "@far_end"},
      {Repeat(' ', 70) + "@far_end", 78, "@far_end"},
      {full78, 40, full78},
      {"  ld A,[HL]", 3, "ld"},
      {"  ld A,[HL]", 5, "nothing"},
      {full78, 79, "nothing"},
  };
  for (const TopicCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "line \"" << c.line << "\" column " << int(c.column));
    HelpTopic = "nothing";
    SetLines({c.line});
    PlaceAt(1, c.column);
    Press(KeyCtrlF1);
    EXPECT_EQ(HelpTopic, c.expected);
    EXPECT_EQ(int(CursorColumn), int(c.column));
  }
}

TEST_F(EditKeysTest, MoveScreenRegionCopiesFromASnapshot) {
  // The character tells the row and the attribute the column, so a moved cell shows where it came
  // from. The digits repeat after 40 rows, but neighbouring rows still differ.
  for (int y = 1; y <= PageRows; ++y) {
    for (int x = 1; x <= ScreenColumns; ++x) {
      TextScreen[CellOffset(x, y)] = static_cast<uint8_t>('0' + y % 40);
      TextScreen[CellOffset(x, y) + 1] = static_cast<uint8_t>(x);
    }
  }
  auto rowDigit = [](int y) { return static_cast<uint8_t>('0' + y % 40); };
  // Source and target overlap in all but one row. Copying in place from the top would spread row 3
  // over the whole target, so the result must be as if the source had been saved first.
  MoveScreenRegion(2, 3, 79, 47, 2, 4);
  for (int y = 4; y <= 48; ++y) {
    ASSERT_EQ(CellChar(2, y), rowDigit(y - 1)) << "row " << y;
    ASSERT_EQ(CellChar(79, y), rowDigit(y - 1)) << "row " << y;
    ASSERT_EQ(CellAttr(79, y), 79) << "row " << y;
    ASSERT_EQ(CellChar(1, y), rowDigit(y)) << "row " << y;
    ASSERT_EQ(CellChar(80, y), rowDigit(y)) << "row " << y;
  }
  EXPECT_EQ(CellChar(2, 3), rowDigit(3));
  // The opposite direction, where copying from the bottom up would go wrong; it brings the rows
  // back to their places.
  MoveScreenRegion(2, 4, 79, 48, 2, 3);
  for (int y = 3; y <= 47; ++y)
    ASSERT_EQ(CellChar(40, y), rowDigit(y)) << "row " << y;
  MoveScreenRegion(1, 1, 80, 1, 1, 50);
  EXPECT_EQ(CellChar(80, 50), rowDigit(1));
}

TEST_F(EditKeysTest, MoveScreenRegionOutsideThePageMovesNothing) {
  struct OutsideCase {
    uint8_t x1, y1, x2, y2, dx, dy;
  };
  // In turn: the target ends on row 51, the target ends in column 81, the source starts on row 0,
  // the corners are swapped, the source ends in column 81, the source ends on row 51.
  const OutsideCase cases[] = {
      {1, 1, 80, 50, 1, 2}, {2, 1, 80, 2, 3, 1}, {1, 0, 5, 5, 1, 1},
      {5, 5, 4, 5, 1, 1},   {1, 1, 81, 1, 1, 2}, {1, 49, 5, 51, 1, 1},
  };
  // A pattern of 251 values does not line up with the screen rows, so a shifted row or cell would
  // differ from the copy.
  for (int i = 0; i < PageBytes; ++i)
    TextScreen[i] = static_cast<uint8_t>(i % 251);
  std::vector<uint8_t> before(TextScreen, TextScreen + sizeof TextScreen);
  for (const OutsideCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.x1) << "," << int(c.y1) << " " << int(c.x2) << ","
                                    << int(c.y2) << " to " << int(c.dx) << "," << int(c.dy));
    MoveScreenRegion(c.x1, c.y1, c.x2, c.y2, c.dx, c.dy);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), TextScreen));
  }
}

}  // namespace
