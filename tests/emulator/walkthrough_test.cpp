// The README's walk-through of running and debugging, key by key.
#include <gtest/gtest.h>

#include <string>

#include "emulator/game_boy_core.h"
#include "emulator/game_screen.h"
#include "run_fixture.h"
#include "store/line_marks.h"

namespace {

class WalkthroughTest : public BuiltInCoreTest {
 protected:
  // Runs the keys so far and keeps the result.
  ScriptResult& Run() {
    result = RunScript(script, &backend);
    return result;
  }
  bool Shows(const std::string& text) { return PageText(result).find(text) != std::string::npos; }

  Script script = StartedOnSprite();  // step 1
  HeadlessBackend backend;
  ScriptResult result;
};

TEST_F(WalkthroughTest, FromRunningToSteppingAndBack) {
  // 2. Ctrl+F9 runs it in the built-in core.
  AddKeys(script, {KeyCtrlF9});
  AddFrames(script, 20);
  Run();
  ASSERT_TRUE(backend.showingPixels);
  EXPECT_TRUE(CoreRunning());

  // 3. Right and X move the smiley and scroll; F5 pauses, Esc edits.
  for (int i = 0; i < 3; ++i) {
    AddKeys(script, {KeyRight, KeyCode::Char('x')});
    AddFrames(script, 5);
  }
  AddKeys(script, {KeyF5});
  Run();
  EXPECT_GT(ReadCoreByte(0xFE01), 0x54);
  EXPECT_GT(ReadCoreByte(0xFF43), 0);
  EXPECT_FALSE(CoreRunning());
  AddKeys(script, {KeyEsc});
  Run();
  EXPECT_FALSE(backend.showingPixels);

  // 4. 50 rows, line 91, a breakpoint.
  AddKeys(script, {KeyAltM, KeyEnter, KeyCtrlPgUp});
  for (int line = 1; line < 91; ++line)
    AddKeys(script, {KeyDown});
  Run();
  ASSERT_EQ(result.rows, 50);
  EXPECT_TRUE(Shows(" 91:1 "));
  AddKeys(script, {KeyCtrlF8});
  Run();
  EXPECT_TRUE(IsBreakpointLine(91));

  // 5. F9 stops on line 92 with PC at Frame.
  AddKeys(script, {KeyF9});
  AddFrames(script, 2);
  Run();
  EXPECT_EQ(LineMarks.executionLine, 92);
  EXPECT_EQ(ReadCoreRegisters().pc, 0x01A1);
  EXPECT_TRUE(Shows("PC=01A1"));
  EXPECT_TRUE(Shows("Breakpoint: line 92"));

  // 6. F7 into WaitForVBlank, F8 twice over its plain lines.
  AddKeys(script, {KeyF7});
  Run();
  EXPECT_EQ(LineMarks.executionLine, 126);
  AddKeys(script, {KeyF8, KeyF8});
  Run();
  EXPECT_EQ(LineMarks.executionLine, 128);

  // 7. The breakpoint off, F9 runs on, Esc edits again.
  AddKeys(script, {KeyCtrlPgUp});
  for (int line = 1; line < 91; ++line)
    AddKeys(script, {KeyDown});
  AddKeys(script, {KeyCtrlF8, KeyF9});
  AddFrames(script, 5);
  Run();
  EXPECT_FALSE(IsBreakpointLine(91));
  EXPECT_TRUE(backend.showingPixels);
  EXPECT_TRUE(CoreRunning());
  AddKeys(script, {KeyEsc});
  Run();
  EXPECT_FALSE(backend.showingPixels);
  EXPECT_FALSE(CoreRunning());
}

}  // namespace
