// The mouse through the whole program: the edit window, the menu bar and
// the pull-downs.
#include "editor/mouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_runner.h"

namespace {

using Kind = MouseReport::Kind;

const std::string Source = "line one\r\nline two\r\nline three\r\n";

// Each mouse report needs a KeyMouse among the keys, and the reports wait in their own list in the
// same order. The two lists must therefore grow together. The keys in "after" follow all the
// reports.
Script WithMouse(std::initializer_list<MouseReport> mice,
                 std::initializer_list<KeyCode> after = {}) {
  Script script = StartedOnHello({{"hello.asm", Source}});
  for (const MouseReport& mouse : mice) {
    script.keys.push_back(Bios(KeyMouse));
    script.mice.push_back(mouse);
  }
  for (const KeyCode& key : after)
    script.keys.push_back(Bios(key));
  return script;
}

std::string Indicator(const ScriptResult& result) {
  std::string shown = result.Text(24, 8, 20);
  return shown.substr(0, shown.find(' '));
}

// Reports give the screen column first, then the row. Text starts at column 2 and row 3, so a
// press at 10, 4 is place 2:9. Column 1 lies left of the text and leaves the cursor at 1:1.
TEST(MouseTest, APressPutsTheCursorThereAndADragSelects) {
  struct Case {
    const char* what;
    std::vector<MouseReport> mice;
    std::string place;
    std::string copied;
  };
  const Case cases[] = {
      {"a press", {{Kind::Press, 10, 4}}, "2:9", ""},
      {"a press outside the window", {{Kind::Press, 1, 4}}, "1:1", ""},
      {"a drag along a line",
       {{Kind::Press, 2, 3}, {Kind::Drag, 6, 3}, {Kind::Release, 6, 3}},
       "1:5",
       "line"},
      {"a drag over lines",
       {{Kind::Press, 4, 3}, {Kind::Drag, 4, 5}},
       "3:3",
       "line one\nline two\n"},
      {"a right button does nothing", {{Kind::Other, 10, 4}}, "1:1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script script = StartedOnHello({{"hello.asm", Source}});
    for (const MouseReport& mouse : c.mice) {
      script.keys.push_back(Bios(KeyMouse));
      script.mice.push_back(mouse);
    }
    AddKeys(script, {KeyCtrlC});
    ScriptResult result = RunScript(script);
    ASSERT_FALSE(result.ended);
    EXPECT_EQ(Indicator(result), c.place);
    EXPECT_EQ(result.clipboardOffers,
              c.copied.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.copied});
  }
}

TEST(MouseTest, TheWheelScrollsThreeLines) {
  ScriptResult down = RunScript(WithMouse({{Kind::WheelDown, 10, 10}}));
  // The source has three lines, so after one notch the top row shows what follows them, a blank
  // line.
  EXPECT_EQ(down.Text(3, 2, 5), "    ");
  ScriptResult back = RunScript(WithMouse({{Kind::WheelDown, 10, 10}, {Kind::WheelUp, 10, 10}}));
  EXPECT_EQ(back.Text(3, 2, 9), "line one");
  // At the top of the text the wheel has nowhere to go and the view stays.
  ScriptResult top = RunScript(WithMouse({{Kind::WheelUp, 10, 10}}));
  EXPECT_EQ(top.Text(3, 2, 9), "line one");
}

TEST(MouseTest, MenuTitlesAndItemsAnswerPresses) {
  ScriptResult opened = RunScript(WithMouse({{Kind::Press, 4, 1}}));
  EXPECT_EQ(opened.Text(10, 2, 23), "│ Exit       (Alt+X) │");
  ScriptResult help = RunScript(WithMouse({{Kind::Press, 60, 1}}));
  EXPECT_EQ(help.Attributes(1, 59, 59), "24");
  // The second press hits row 10, where the opened menu shows Exit.
  ScriptResult exited = RunScript(WithMouse({{Kind::Press, 4, 1}, {Kind::Press, 6, 10}}));
  EXPECT_TRUE(exited.ended);
  ScriptResult closed = RunScript(WithMouse({{Kind::Press, 4, 1}, {Kind::Press, 60, 15}}));
  ASSERT_FALSE(closed.ended);
  EXPECT_EQ(closed.Text(10, 2, 5), "    ");
  EXPECT_EQ(Indicator(closed), "1:1") << "the press that closed the menu moved nothing";
  // Row 7 is the menu's separator, so the press there chooses nothing; Esc follows and the program
  // is still running.
  ScriptResult separator =
      RunScript(WithMouse({{Kind::Press, 4, 1}, {Kind::Press, 6, 7}}, {KeyEsc}));
  EXPECT_FALSE(separator.ended);
}

}  // namespace
