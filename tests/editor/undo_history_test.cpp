// Undo and redo of every kind of change, the joining of typed characters,
// the history's limit and the text-changed flag.
#include "editor/undo_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_fixture.h"
#include "script_runner.h"

namespace {

class UndoTest : public EditorTest {};

struct Place {
  int32_t line;
  uint8_t column;
};

// The cursor is part of each step: undo must put it where it was before the change, and redo where
// the change left it.
TEST_F(UndoTest, EveryChangeIsUndoneAndRedoneWithTheCursorWhereItWas) {
  struct Case {
    const char* what;
    Place start;
    std::vector<KeyCode> keys;
    std::vector<std::string> after;
  };
  const std::vector<std::string> before = {"ld A,B", "", "jmp @x"};
  const Case cases[] = {
      {"typed word", {1, 1}, {KeyCode::Char('o'), KeyCode::Char('k')}, {"okld A,B", "", "jmp @x"}},
      {"Delete", {1, 3}, {KeyDelete}, {"ldA,B", "", "jmp @x"}},
      {"Delete of a blank line", {2, 1}, {KeyDelete}, {"ld A,B", "jmp @x", ""}},
      {"Backspace", {1, 3}, {KeyBackspace}, {"l A,B", "", "jmp @x"}},
      {"Backspace over a blank line", {3, 1}, {KeyBackspace}, {"ld A,B", "jmp @x", ""}},
      {"Enter", {1, 3}, {KeyEnter}, {"ld", " A,B", ""}},
      {"Tab", {1, 1}, {KeyTab}, {"    ld A,B", "", "jmp @x"}},
      {"Ctrl+Y", {1, 5}, {KeyCtrlY}, {"", "jmp @x", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the steps of the case before, so that Alt+U can reach only this case's change.
    ForgetHistory();
    SetLines({"ld A,B", "", "jmp @x"});
    PlaceAt(c.start.line, c.start.column);
    for (const KeyCode& key : c.keys)
      Press(key);
    ASSERT_EQ(Lines(1, 3), c.after);
    Place changed{CurrentLine(), CursorColumn};
    // Moves away from the change, so that a cursor merely left alone by undo or redo would fail
    // the checks.
    PlaceAt(5, 9);
    Press(KeyAltU);
    EXPECT_EQ(Lines(1, 3), before);
    EXPECT_EQ(CurrentLine(), c.start.line);
    EXPECT_EQ(CursorColumn, c.start.column);
    Press(KeyAltE);
    EXPECT_EQ(Lines(1, 3), c.after);
    EXPECT_EQ(CurrentLine(), changed.line);
    EXPECT_EQ(CursorColumn, changed.column);
    // Alt+Backspace is a second key for undo and must do the same as Alt+U.
    Press(KeyAltBackspace);
    EXPECT_EQ(Lines(1, 3), before);
  }
}

// Left and Right stay on the line, so "ab" and "c" join into one step. Down and Up end it, which
// makes "d" a step of its own; Backspace is the third step and "e" the fourth. Undoing them in
// turn shows "abc", "abcd", "abc" and the empty line.
TEST_F(UndoTest, TypingIsOneStepUntilTheCursorLeavesTheLineOrAnotherChangeComes) {
  Type("ab");
  Press({KeyLeft, KeyRight});
  Type("c");
  Press({KeyDown, KeyUp});
  Type("d");
  Press(KeyBackspace);
  Type("e");
  EXPECT_EQ(Line(1), "abce");
  const std::vector<std::string> undone = {"abc", "abcd", "abc", ""};
  for (const std::string& expected : undone) {
    Press(KeyAltU);
    EXPECT_EQ(Line(1), expected);
  }
  // Undone steps still count, since redo needs them.
  EXPECT_EQ(HistoryStepCount(), 4);
}

// Insert switches to typing over, so "xy" replaces "ab". The step must hold the characters that
// were lost, not just the number typed.
TEST_F(UndoTest, OverwrittenCharactersAreUndoneToo) {
  SetLines({"abc"});
  Press(KeyInsert);
  Type("xy");
  EXPECT_EQ(Line(1), "xyc");
  Press(KeyAltU);
  EXPECT_EQ(Line(1), "abc");
}

// "x" and Enter are two steps, both undone. Typing "y" then discards them, so Alt+E finds nothing
// to redo and one step is left.
TEST_F(UndoTest, ANewChangeAfterUndoDropsTheRedoSteps) {
  Type("x");
  Press({KeyEnter, KeyAltU, KeyAltU});
  Type("y");
  Press(KeyAltE);
  EXPECT_EQ(Lines(1, 2), (std::vector<std::string>{"y", ""}));
  EXPECT_EQ(HistoryStepCount(), 1);
}

TEST_F(UndoTest, UndoPastTheOldestStepAndRedoPastTheNewestChangeNothing) {
  SetLines({"abc"});
  // Cleared by hand, so that an undo or redo with nothing to do would be seen if it set the flag.
  SessionState.TextChanged = 0;
  Press({KeyAltU, KeyAltE});
  EXPECT_EQ(Line(1), "abc");
  EXPECT_EQ(SessionState.TextChanged, 0);
  Type("x");
  Press({KeyAltU, KeyAltU});
  EXPECT_EQ(Line(1), "abc");
  Press({KeyAltE, KeyAltE});
  EXPECT_EQ(Line(1), "xabc");
}

// Each step types over column 1 of line 1 or 2 in turn, so no two join.
TEST_F(UndoTest, TheHistoryKeepsTheLastThousandSteps) {
  Press(KeyInsert);
  // Five more than the history holds, so the five oldest steps must be dropped.
  const int steps = HistorySteps + 5;
  for (int i = 0; i < steps; ++i) {
    PlaceAt(1 + i % 2, 1);
    // The letter changes every two steps, so each step writes another letter than the one already
    // on its line.
    Press(KeyCode::Char(static_cast<uint8_t>('a' + (i / 2) % 2)));
  }
  EXPECT_EQ(HistoryStepCount(), HistorySteps);
  // Presses undo once more than there are steps; the last press must change nothing.
  for (int i = 0; i <= HistorySteps; ++i)
    Press(KeyAltU);
  // Steps 0 to 4 (a, a, b, b, a) stay in the text.
  EXPECT_EQ(Lines(1, 2), (std::vector<std::string>{"a", "b"}));
}

// Steps of 20,000 line changes each: the history keeps what fits in 16 MB,
// dropping the oldest.
TEST_F(UndoTest, TheHistoryKeepsNoMoreThanSixteenMegabytes) {
  const SourceLine changed = MakeLine("changed");
  constexpr int ChangesPerStep = 20000;
  // Feeds the history directly instead of through keys. Eight steps would take about 26 MB, so the
  // oldest must go.
  for (int step = 0; step < 8; ++step) {
    BeginStep(CursorPlace{});
    for (int i = 0; i < ChangesPerStep; ++i)
      RecordLineWrite(1 + i % FixtureLines, BlankLine, changed);
    EndStep(CursorPlace{}, false);
  }
  // Each step holds the before and after texts of its lines, about 3.3 MB.
  EXPECT_GE(HistoryStepCount(), 3);
  EXPECT_LE(HistoryStepCount(), 4);
}

TEST_F(UndoTest, UndoOfAScrolledChangeBringsItsLineIntoTheWindow) {
  PlaceAt(60, 4);
  ScrollOffset = 50;
  CursorRow = 10;
  Type("q");
  Press(KeyCtrlPgUp);
  Press(KeyAltU);
  EXPECT_EQ(CurrentLine(), 60);
  EXPECT_EQ(ScrollOffset, 50);
}

// The first undo takes back only "y", although both letters were typed in a row: the saved state
// in between keeps them from joining. The flag is 0 only at that state, so a further undo sets it
// and a redo clears it again.
TEST_F(UndoTest, TheTextChangedFlagFollowsTheSavedText) {
  Type("x");
  SessionState.TextChanged = 0;  // as a save leaves it
  Type("y");
  Press(KeyAltU);
  EXPECT_EQ(Line(1), "x");
  EXPECT_EQ(SessionState.TextChanged, 0);
  Press(KeyAltU);
  EXPECT_EQ(SessionState.TextChanged, 1);
  Press(KeyAltE);
  EXPECT_EQ(SessionState.TextChanged, 0);
  Press(KeyAltE);
  EXPECT_EQ(SessionState.TextChanged, 1);
}

// After Open or New the earlier typing must be out of reach, or Alt+U would change a text it does
// not belong to. With "Open after a save" the file already holds "xabc", and that must remain.
TEST(UndoProgramTest, OpenAndNewStartTheHistoryAfresh) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    std::string line;
  };
  const Case cases[] = {
      {"Open after a save", {KeyCode::Char('x'), KeyF2, KeyF3, KeyAltU}, "xabc"},
      {"Open discarding", {KeyCode::Char('x'), KeyF3, KeyDown, KeyEnter, KeyAltU}, "abc"},
      {"New", {KeyCode::Char('x'), KeyAltF, KeyEnter, KeyEnter, KeyAltU}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script script = StartedOnHello({{"hello.asm", "abc\r\n"}});
    for (const KeyCode& key : c.keys)
      script.keys.push_back(Bios(key));
    ScriptResult result = RunScript(script);
    // The text window is 78 columns wide, 2 to 79, so the expected line is padded to that width.
    EXPECT_EQ(result.Text(3, 2, 79), c.line + std::string(78 - c.line.size(), ' '));
    AddKeys(script, {KeyAltX});
    EXPECT_TRUE(RunScript(script).ended) << "Exit asked: the undo changed the text";
  }
}

// One undo after the save returns to the saved "xabc", and Alt+X ends the program. A second undo
// goes behind the save to "abc", which differs from the file, so Alt+X must ask.
TEST(UndoProgramTest, UndoBackToTheSavedTextLetsExitGoWithoutAsking) {
  Script back = StartedOnHello({{"hello.asm", "abc\r\n"}},
                               {KeyCode::Char('x'), KeyF2, KeyCode::Char('y'), KeyAltU, KeyAltX});
  EXPECT_TRUE(RunScript(back).ended);
  Script past =
      StartedOnHello({{"hello.asm", "abc\r\n"}},
                     {KeyCode::Char('x'), KeyF2, KeyCode::Char('y'), KeyAltU, KeyAltU, KeyAltX});
  ScriptResult asked = RunScript(past);
  ASSERT_FALSE(asked.ended);
  EXPECT_EQ(asked.Text(10, 21, 50), "HELLO.ASM has unsaved changes.");
}

}  // namespace
