#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_text.h"
#include "script_runner.h"

namespace {

// Thirty messages, message n on line 2n: "2n: Bad rst value.".
std::string ThirtyBadLines() {
  std::string source;
  for (int i = 0; i < 30; ++i)
    source += "nop\r\nrst 07h\r\n";
  return source;
}

std::string MessageText(int message) {
  return std::to_string(2 * message) + ": Bad rst value.";
}

// Compiled as a subroutine, then the keys.
ScriptResult AfterCompiling(const std::string& source, std::initializer_list<KeyCode> keys) {
  Script script = StartedOnHello({{"hello.asm", source}}, {KeyAltC, KeyDown, KeyEnter});
  AddKeys(script, keys);
  return RunScript(script);
}

// Skips the blank in column 7 and reads up to the next one, so " 52:1 " gives "52:1" whatever the
// number of digits.
std::string Indicator(const ScriptResult& result) {
  std::string text = result.Text(24, 7, 16);
  return text.substr(1, text.find(' ', 1) - 1);
}

// Checks all 19 rows of the pane: message top is on row 4 and the chosen one alone has attribute
// 71. A chosen of 0 means no highlight. top may be at most 12, since 12 + 18 is the last message,
// 30.
void ExpectPane(const ScriptResult& result, int top, int chosen) {
  for (int row = 4; row <= 22; ++row) {
    int message = top + row - 4;
    std::string expected = MessageText(message);
    EXPECT_EQ(result.Text(row, 43, 42 + static_cast<int>(expected.size())), expected)
        << "row " << row;
    EXPECT_EQ(result.Attributes(row, 43, 43), message == chosen ? "71" : "1C") << "row " << row;
  }
}

TEST(FollowMessagesTest, KeysScrollTheHighlightOverEveryMessage) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    int top;
    int chosen;
  };
  std::vector<KeyCode> twentyDowns(20, KeyDown);
  // The pane scrolls just far enough to show the choice: message 20 needs top 2, and message 30
  // needs top 12. A page is 19 messages, so PgUp from 30 gives 11, which becomes the top row.
  // Movement stops at both ends and does not wrap.
  const Case cases[] = {
      {"none yet", {}, 1, 0},
      {"Down", {KeyDown}, 1, 1},
      {"Down 20 times", twentyDowns, 2, 20},
      {"End", {KeyEnd}, 12, 30},
      {"End, PgUp", {KeyEnd, KeyPgUp}, 11, 11},
      {"PgDn twice stops at the last", {KeyPgDn, KeyPgDn}, 12, 30},
      {"End, Home", {KeyEnd, KeyHome}, 1, 1},
      {"Up from the first", {KeyDown, KeyUp}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script = StartedOnHello({{"hello.asm", ThirtyBadLines()}}, {KeyAltC, KeyDown, KeyEnter});
    for (const KeyCode& key : c.keys)
      script.keys.push_back(Bios(key));
    ScriptResult result = RunScript(script);
    ASSERT_FALSE(result.ended);
    ExpectPane(result, c.top, c.chosen);
    EXPECT_EQ(result.Text(24, 41, 41), "╚");
  }
}

TEST(FollowMessagesTest, APressOfTheMouseChoosesTheMessageUnderIt) {
  struct Case {
    const char* name;
    MouseReport mouse;
    int chosen;
  };
  // Message 1 is on row 4, so row 6 is message 3 and row 22 is message 19. The other cases must
  // leave the pane without a highlight.
  const Case cases[] = {
      {"on the pane's third row", {MouseReport::Kind::Press, 50, 6}, 3},
      {"on its last row", {MouseReport::Kind::Press, 79, 22}, 19},
      {"a release is no press", {MouseReport::Kind::Release, 50, 6}, 0},
      {"on the status pane", {MouseReport::Kind::Press, 20, 6}, 0},
      {"on the frame below the pane", {MouseReport::Kind::Press, 50, 24}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script = StartedOnHello({{"hello.asm", ThirtyBadLines()}}, {KeyAltC, KeyDown, KeyEnter});
    // The KeyMouse key tells the program that a report is waiting; the report itself comes from
    // the mice queue, so both are needed.
    script.keys.push_back(Bios(KeyMouse));
    script.mice.push_back(c.mouse);
    ScriptResult result = RunScript(script);
    ASSERT_FALSE(result.ended);
    ExpectPane(result, 1, c.chosen);
  }
}

TEST(FollowMessagesTest, EnterShowsTheChosenMessagesLine) {
  ScriptResult result =
      AfterCompiling(ThirtyBadLines(), {KeyEnd, KeyUp, KeyUp, KeyUp, KeyUp, KeyEnter});
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(Indicator(result), "52:1");
  EXPECT_EQ(result.Text(3, 2, 8), "rst 07h");
  EXPECT_EQ(result.Text(25, 3, 20), MessageText(26));

  ScriptResult first = AfterCompiling(ThirtyBadLines(), {KeyEnter});
  EXPECT_EQ(Indicator(first), "2:1");
  ScriptResult typed = AfterCompiling(ThirtyBadLines(), {KeyEnter, KeyCode::Char('x')});
  EXPECT_EQ(typed.Text(25, 3, 6), "[F1]");
  EXPECT_EQ(typed.Text(4, 1, 5), "║xrst");
}

// Returns to the editor before walking. With both counts at zero it is just the compiled text with
// the cursor at the start.
Script WalkScript(int forward, int back) {
  Script script =
      StartedOnHello({{"hello.asm", ThirtyBadLines()}}, {KeyAltC, KeyDown, KeyEnter, KeyAlt1});
  for (int i = 0; i < forward; ++i)
    script.keys.push_back(Bios(KeyAltF8));
  for (int i = 0; i < back; ++i)
    script.keys.push_back(Bios(KeyAltF7));
  return script;
}

TEST(FollowMessagesTest, AltF8AndAltF7WalkTheMessagesInOrderAndBack) {
  for (int n = 1; n <= 30; ++n) {
    ScriptResult forward = RunScript(WalkScript(n, 0));
    EXPECT_EQ(Indicator(forward), std::to_string(2 * n) + ":1") << n << " forward";
    EXPECT_EQ(forward.Text(25, 3, 2 + static_cast<int>(MessageText(n).size())), MessageText(n));
    ScriptResult back = RunScript(WalkScript(30, n));
    // Going back starts from message 30, so n steps reach 30 - n; the thirtieth step has nowhere
    // to go and stays on message 1.
    int reached = std::max(30 - n, 1);
    EXPECT_EQ(Indicator(back), std::to_string(2 * reached) + ":1") << n << " back";
  }
  ScriptResult pastLast = RunScript(WalkScript(31, 0));
  EXPECT_EQ(Indicator(pastLast), "60:1");
  ScriptResult fromNone = RunScript(WalkScript(0, 1));
  EXPECT_EQ(Indicator(fromNone), "60:1");
}

TEST(FollowMessagesTest, MessagesMoveWithTheLinesOpenedOrClosedAboveThem) {
  struct Case {
    const char* name;
    std::vector<KeyCode> edit;  // at line 1, column 1
    std::string first;          // where Alt+F8 then goes
    std::string second;
  };
  const Case cases[] = {
      {"a line opened above", {KeyEnter}, "3:1", "5:1"},
      {"a line closed above", {KeyCtrlY}, "1:1", "3:1"},
      {"a changed line", {KeyCode::Char('x')}, "2:1", "4:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script = WalkScript(0, 0);
    for (const KeyCode& key : c.edit)
      script.keys.push_back(Bios(key));
    AddKeys(script, {KeyAltF8});
    ScriptResult first = RunScript(script);
    EXPECT_EQ(Indicator(first), c.first);
    AddKeys(script, {KeyAltF8});
    ScriptResult second = RunScript(script);
    EXPECT_EQ(Indicator(second), c.second);
    // These lines are all on the first screenful, so line n is on row n + 2; the check shows that
    // the jump lands on the bad rst and not just on the expected number.
    EXPECT_EQ(second.Text(3 + std::stoi(c.second) - 1, 2, 8), "rst 07h");
  }
}

TEST(FollowMessagesTest, WithoutMessagesAltF8AndAltF7LeaveTheCursor) {
  ScriptResult result = AfterCompiling("nop\r\nnop\r\n", {KeyAlt1, KeyAltF8, KeyAltF7});
  EXPECT_EQ(Indicator(result), "1:1");
  EXPECT_EQ(result.Text(25, 3, 6), "[F1]");
}

TEST(FollowMessagesTest, CtrlGGoesToALineOrSaysWhyNot) {
  struct Case {
    const char* typed;
    std::string indicator;
    std::string problem;  // shown in the dialog, which stays open
  };
  const Case cases[] = {
      {"52", "52:1", ""},
      {"60", "60:1", ""},
      {"61", "", "No such line: the text has lines 1 to 60"},
      {"0", "", "No such line: the text has lines 1 to 60"},
      {"4x", "", "Not a line number: type digits only"},
      {"", "", "Not a line number: type digits only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Script script = StartedOnHello({{"hello.asm", ThirtyBadLines()}}, {KeyDown, KeyCtrlG});
    AddText(script, c.typed);
    AddKeys(script, {KeyEnter});
    ScriptResult result = RunScript(script);
    ASSERT_FALSE(result.ended);
    if (c.problem.empty()) {
      EXPECT_EQ(Indicator(result), c.indicator);
      EXPECT_EQ(result.Text(3, 2, 8), "rst 07h");
      continue;
    }
    EXPECT_EQ(result.Text(11, 15, 14 + static_cast<int>(c.problem.size())), c.problem);
    // The second run replays everything and then closes the dialog, to show that the refused
    // number moved neither cursor nor text.
    AddKeys(script, {KeyEsc});
    ScriptResult closed = RunScript(script);
    EXPECT_EQ(Indicator(closed), "2:1");
    EXPECT_EQ(closed.Text(4, 2, 8), "rst 07h");
  }
}

}  // namespace
