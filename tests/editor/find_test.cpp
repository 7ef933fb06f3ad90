// Find (Ctrl+F, Ctrl+L) and replace (Ctrl+R) through the whole program.
#include "editor/find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_runner.h"

namespace {

const std::string Source = "line one\r\nline two\r\nLine three\r\n\r\nline five two\r\n";

Script OnSource(std::initializer_list<KeyCode> keys, const std::string& source = Source) {
  return StartedOnHello({{"hello.asm", source}}, keys);
}

void Type(Script& script, std::string_view text) {
  AddText(script, text);
}

// Cuts the status row at the first space after column 8, which leaves the cursor's place as
// "line:column", for example "2:6".
std::string Indicator(const ScriptResult& result) {
  std::string shown = result.Text(24, 8, 20);
  return shown.substr(0, shown.find(' '));
}

std::string Trimmed(const ScriptResult& result, int line) {
  std::string shown = result.Text(line + 2, 2, 79);
  return shown.substr(0, shown.find_last_not_of(' ') + 1);
}

TEST(FindTest, TheDialogAsksForTheTextAndWhetherCaseMatters) {
  Script script = OnSource({KeyCtrlF});
  Type(script, "two");
  ScriptResult result = RunScript(script);
  ASSERT_FALSE(result.ended);
  EXPECT_NE(result.Text(8).find(" Find "), std::string::npos);
  EXPECT_EQ(result.Text(9, 15, 19), "Find:");
  // The three blanks after the word show that the field holds nothing but what was typed.
  EXPECT_EQ(result.Text(9, 32, 37), "two   ");
  EXPECT_EQ(result.Text(10, 15, 34), "Case must match: [ ]");
}

TEST(FindTest, EnterFindsForwardFromTheCursorWrappingOnceWithANote) {
  struct Case {
    const char* what;
    std::vector<KeyCode> before;
    std::string text;
    std::vector<KeyCode> options;
    std::string place;
    std::string note;
  };
  const Case cases[] = {
      {"at the cursor", {}, "line", {}, "1:1", ""},
      {"later on the cursor's line", {KeyDown}, "two", {}, "2:6", ""},
      {"case need not match", {KeyDown}, "LINE", {}, "2:1", ""},
      {"case must match", {KeyDown}, "Line", {KeyTab, KeyCode::Char(' ')}, "3:1", ""},
      {"wrapping",
       {KeyDown, KeyDown, KeyDown, KeyDown, KeyEnd},
       "one",
       {},
       "1:6",
       "Search went on from line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script script = OnSource({});
    for (const KeyCode& key : c.before)
      script.keys.push_back(Bios(key));
    AddKeys(script, {KeyCtrlF});
    Type(script, c.text);
    for (const KeyCode& key : c.options)
      script.keys.push_back(Bios(key));
    AddKeys(script, {KeyEnter});
    ScriptResult result = RunScript(script);
    ASSERT_FALSE(result.ended);
    EXPECT_EQ(Indicator(result), c.place);
    EXPECT_EQ(result.Text(9, 15, 19), "     ") << "the dialog has closed";
    std::string note = result.Text(25, 38, 80);
    // Compares only as many characters as the expected note has, so the padding behind it does not
    // matter.
    EXPECT_EQ(note.substr(0, c.note.size()), c.note);
  }
}

TEST(FindTest, NotFoundTheDialogSaysSoAndTheCursorStays) {
  Script script = OnSource({KeyDown, KeyCtrlF});
  Type(script, "LINE");
  AddKeys(script, {KeyTab, KeyCode::Char(' '), KeyEnter});
  ScriptResult asked = RunScript(script);
  EXPECT_EQ(asked.Text(12, 15, 24), "Not found.");
  AddKeys(script, {KeyEsc});
  ScriptResult closed = RunScript(script);
  EXPECT_EQ(Indicator(closed), "2:1");
  EXPECT_EQ(closed.Text(12, 15, 24), "          ");
}

// Ctrl+F lands on 2:6. The first repeat starts after that match and finds 5:11, the second wraps
// to 2:6 and the third is at 5:11 again. A repeat that began at the cursor itself would stay on
// 2:6.
TEST(FindTest, CtrlLRepeatsTheLastSearchFromAfterTheCursor) {
  Script script = OnSource({KeyCtrlF});
  Type(script, "two");
  AddKeys(script, {KeyEnter});
  std::vector<std::string> places;
  for (int i = 0; i < 3; ++i) {
    AddKeys(script, {KeyCtrlL});
    // The script keeps its keys between runs, so every pass replays the search from the start with
    // one more Ctrl+L at the end.
    places.push_back(Indicator(RunScript(script)));
  }
  EXPECT_EQ(places, (std::vector<std::string>{"5:11", "2:6", "5:11"}));
}

TEST(FindTest, AMatchOutsideTheWindowIsBroughtIntoIt) {
  std::string source(200, '\n');
  source += "target\n";
  Script script = OnSource({KeyCtrlF}, source);
  Type(script, "target");
  AddKeys(script, {KeyEnter});
  ScriptResult result = RunScript(script);
  EXPECT_EQ(Indicator(result), "201:1");
  EXPECT_EQ(result.Text(3, 2, 7), "target");
}

TEST(ReplaceTest, EachMatchIsAskedForInTurn) {
  struct Case {
    const char* what;
    std::vector<KeyCode> answers;
    std::vector<std::string> lines;  // 1, 2, 3, 5
    std::string note;
  };
  const Case cases[] = {
      {"yes, no, all",
       {KeyCode::Char('y'), KeyCode::Char('n'), KeyCode::Char('A')},
       {"row one", "line two", "row three", "row five two"},
       "3 replaced, 0 skipped"},
      {"Esc stops",
       {KeyCode::Char('Y'), KeyEsc},
       {"row one", "line two", "Line three", "line five two"},
       "1 replaced, 0 skipped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script script = OnSource({KeyCtrlR});
    Type(script, "line");
    // Tab goes from the search text to the replacement.
    AddKeys(script, {KeyTab});
    Type(script, "row");
    AddKeys(script, {KeyEnter});
    for (const KeyCode& key : c.answers)
      script.keys.push_back(Bios(key));
    ScriptResult result = RunScript(script);
    ASSERT_FALSE(result.ended);
    EXPECT_EQ((std::vector<std::string>{Trimmed(result, 1), Trimmed(result, 2), Trimmed(result, 3),
                                        Trimmed(result, 5)}),
              c.lines);
    // The last column is inclusive, so 38 to 37 + size covers exactly the note's length.
    EXPECT_EQ(result.Text(25, 38, 37 + c.note.size()), c.note);
  }
}

TEST(ReplaceTest, TheQuestionShowsTheMatchAndAReplaceAllIsOneUndoStep) {
  Script script = OnSource({KeyDown, KeyCtrlR});
  Type(script, "two");
  AddKeys(script, {KeyTab});
  Type(script, "2");
  AddKeys(script, {KeyEnter});
  ScriptResult asked = RunScript(script);
  EXPECT_EQ(asked.Text(25, 38, 66), "Replace? Yes / No / All / Esc");
  EXPECT_NE(asked.Attributes(4, 7, 7), asked.Attributes(4, 6, 6));
  AddKeys(script, {KeyCode::Char('a')});
  ScriptResult replaced = RunScript(script);
  EXPECT_EQ(Trimmed(replaced, 2), "line 2");
  EXPECT_EQ(Trimmed(replaced, 5), "line five 2");
  AddKeys(script, {KeyAltU});
  ScriptResult undone = RunScript(script);
  EXPECT_EQ(Trimmed(undone, 2), "line two");
  EXPECT_EQ(Trimmed(undone, 5), "line five two");
}

TEST(ReplaceTest, AReplacementThatWouldOverflowTheLineIsSkippedAndCounted) {
  std::string full = std::string(74, 'x') + " ab";
  Script script = OnSource({KeyCtrlR}, "ab\r\n" + full + "\r\n");
  Type(script, "ab");
  AddKeys(script, {KeyTab});
  Type(script, "abcd");
  AddKeys(script, {KeyEnter, KeyCode::Char('a')});
  ScriptResult result = RunScript(script);
  EXPECT_EQ(Trimmed(result, 1), "abcd");
  EXPECT_EQ(Trimmed(result, 2), full);
  EXPECT_EQ(result.Text(25, 38, 74), "1 replaced, 1 skipped (line too long)");
}

}  // namespace
