/*
 * Drives the debugger with scripted keys and frames on the sprite example, then checks where the
 * program stopped. The core's registers and the line marks outlast a run, so the tests read them
 * after RunScript, next to the screen it returns. Many tests begin with StoppedAtFrame and add
 * their own keys; the last one runs tiny programs that crash or halt.
 */
#include "emulator/debugger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "emulator/game_boy_core.h"
#include "emulator/game_screen.h"
#include "run_fixture.h"
#include "state/session.h"
#include "store/line_marks.h"

namespace {

// Lines of examples/sprite.asm.
constexpr int FrameLabelLine = 91;    // Frame:
// These numbers follow the example's text: a line added or removed above one of them there has to
// be carried over here.
constexpr int WaitCallLine = 92;      // call @WaitForVBlank
constexpr int PadCallLine = 93;       // call @ReadPad
constexpr int SpriteStoreLine = 113;  // mov [FE00h],A after NotDown:
constexpr int WaitFirstLine = 126;    // mov A,[FF44h], the first of WaitForVBlank
// The address of the first instruction behind the label. The expected register row below repeats
// it as "PC=01A1", so the two must change together.
constexpr uint16_t FrameAddress = 0x01A1;

class DebuggerTest : public BuiltInCoreTest {};

void GoToLine(Script& script, int line) {
  AddKeys(script, {KeyCtrlPgUp});
  for (int i = 1; i < line; ++i)
    AddKeys(script, {KeyDown});
}

// The example stopped at the breakpoint on its Frame label, 50 rows.
Script StoppedAtFrame() {
  Script script = StartedOnSprite();
  AddKeys(script, {KeyAltM, KeyEnter});
  GoToLine(script, FrameLabelLine);
  // The breakpoint has to be set before F9 starts the program; the three frames give it time to
  // get there.
  AddKeys(script, {KeyCtrlF8, KeyF9});
  AddFrames(script, 3);
  return script;
}

int ScreenRowOfLine(int line) {
  return line - ScrollOffset + 2;
}

std::string Hex(uint16_t value) {
  // Four digits and the closing zero.
  char text[5];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

TEST_F(DebuggerTest, BreakpointOnALabelStopsAtItsAddressAndShowsTheRegisters) {
  ScriptResult result = RunScript(StoppedAtFrame());
  ASSERT_FALSE(result.ended);
  CoreRegisters registers = ReadCoreRegisters();
  EXPECT_EQ(registers.pc, FrameAddress);
  EXPECT_EQ(LineMarks.executionLine, WaitCallLine);
  EXPECT_EQ(result.Attributes(ScreenRowOfLine(WaitCallLine), 2, 2), "30");
  EXPECT_EQ(result.Attributes(ScreenRowOfLine(FrameLabelLine), 2, 2), "4F");
  std::string page = PageText(result);
  EXPECT_NE(page.find("Breakpoint: line 92"), std::string::npos) << page;
  std::string registerRow = " AF=" + Hex(registers.af) + "  BC=" + Hex(registers.bc) +
                            "  DE=" + Hex(registers.de) + "  HL=" + Hex(registers.hl) +
                            "  SP=" + Hex(registers.sp) + "  PC=01A1";
  EXPECT_NE(page.find(registerRow), std::string::npos) << page;
  EXPECT_NE(page.find("Cycles " + std::to_string(registers.cycles)), std::string::npos);
}

TEST_F(DebuggerTest, StepsIntoOverAndToTheCursor) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    int frames;
    int line;
  };
  const Case cases[] = {
      {"F7 x3 goes into the call", {KeyF7, KeyF7, KeyF7}, 0, WaitFirstLine + 2},
      {"F8 runs the call", {KeyF8}, 2, PadCallLine},
      {"F4 runs to the cursor", {KeyCtrlPgUp}, 2, SpriteStoreLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script script = StoppedAtFrame();
    for (const KeyCode& key : c.keys)
      script.keys.push_back(Bios(key));
    // Ctrl+PgUp as the first key marks the F4 case, which must bring the cursor to its target line
    // before F4 is pressed.
    if (c.keys[0] == KeyCtrlPgUp) {
      GoToLine(script, SpriteStoreLine);
      AddKeys(script, {KeyF4});
    }
    AddFrames(script, c.frames);
    ScriptResult result = RunScript(script);
    EXPECT_EQ(LineMarks.executionLine, c.line);
    EXPECT_EQ(result.Attributes(ScreenRowOfLine(c.line), 2, 2), "30");
  }
}

// F7 while the game is on screen has to do three things at once: stop the core, leave the picture
// and mark the line reached.
TEST_F(DebuggerTest, F7OnTheGameScreenShowsTheStepInTheText) {
  Script script = StartedOnSprite({KeyCtrlF9});
  AddFrames(script, 3);
  AddKeys(script, {KeyF7});
  HeadlessBackend backend;
  ScriptResult result = RunScript(script, &backend);
  EXPECT_FALSE(backend.showingPixels);
  EXPECT_FALSE(CoreRunning());
  EXPECT_NE(LineMarks.executionLine, 0);
  EXPECT_NE(result.Text(result.rows).find("Step: line "), std::string::npos);
}

TEST_F(DebuggerTest, At25RowsThePaneStandsBesideThePicture) {
  Script script = StartedOnSprite({KeyCtrlF9});
  AddFrames(script, 3);
  // F7 goes back to the text, so Alt+3 is needed to show the picture again, now with the registers
  // beside it.
  AddKeys(script, {KeyF7, KeyAlt3});
  HeadlessBackend backend;
  backend.terminalLines = 25;
  RunScript(script, &backend);
  ASSERT_TRUE(backend.showingPixels);
  CoreRegisters registers = ReadCoreRegisters();
  ASSERT_GE(backend.pixelSide.size(), 5u);
  EXPECT_EQ(backend.pixelSide[4], " SP=" + Hex(registers.sp) + "  PC=" + Hex(registers.pc));
  // The picture keeps the rest: 54 columns at three pixels a cell.
  EXPECT_EQ(backend.pixelCells.size(), 54u * 24u);
}

TEST_F(DebuggerTest, BreakpointsMoveWithTheirLinesAndGoWithThem) {
  Script script = StartedOnSprite();
  GoToLine(script, WaitCallLine);
  AddKeys(script, {KeyCtrlF8});
  GoToLine(script, 10);
  AddKeys(script, {KeyHome, KeyEnter});
  RunScript(script);
  ASSERT_EQ(LineMarks.count, 1);
  EXPECT_EQ(LineMarks.breakpoints[0], WaitCallLine + 1);

  GoToLine(script, WaitCallLine + 1);
  AddKeys(script, {KeyCtrlY});
  RunScript(script);
  EXPECT_EQ(LineMarks.count, 0);
}

// One typed blank is enough to part the text from the compiled program. F7 must then refuse, and
// the program counter must stay where the breakpoint left it.
TEST_F(DebuggerTest, AChangedTextMustBeCompiledFirst) {
  Script script = StoppedAtFrame();
  AddKeys(script, {KeyCode::Char(' '), KeyF7});
  ScriptResult result = RunScript(script);
  EXPECT_EQ(ReadCoreRegisters().pc, FrameAddress);
  EXPECT_NE(result.Text(result.rows).find("Compile first"), std::string::npos);
}

// After a change, the Compile menu's cartridge takes the core's image's
// place, paused at its start, as Ctrl+F9 would; a subroutine does not.
TEST_F(DebuggerTest, ACompileFromTheMenuBringsTheCoreInStep) {
  struct Case {
    const char* what;
    std::vector<KeyCode> choose;
    bool inStep;
  };
  const Case cases[] = {
      {"Compile as GamePak", {KeyEnter}, true},
      {"Compile as subroutine", {KeyDown, KeyEnter}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script script = StoppedAtFrame();
    GoToLine(script, 1);
    AddKeys(script, {KeyCode::Char(' '), KeyAltC});
    for (const KeyCode& key : c.choose)
      script.keys.push_back(Bios(key));
    AddKeys(script, {KeyAlt1, KeyF7});
    ScriptResult result = RunScript(script);
    std::string status = result.Text(result.rows);
    EXPECT_FALSE(CoreRunning());
    if (c.inStep) {
      EXPECT_NE(status.find("Step: line "), std::string::npos) << status;
      EXPECT_LT(ReadCoreRegisters().pc, FrameAddress);
      EXPECT_NE(LineMarks.executionLine, 0);
    } else {
      EXPECT_NE(status.find("Compile first"), std::string::npos) << status;
      EXPECT_EQ(ReadCoreRegisters().pc, FrameAddress);
      EXPECT_EQ(LineMarks.executionLine, 0);
    }
  }
}

TEST_F(DebuggerTest, ALineWithoutCodeTakesNoBreakpoint) {
  Script script = StoppedAtFrame();
  GoToLine(script, 1);
  AddKeys(script, {KeyCtrlF8});
  ScriptResult result = RunScript(script);
  EXPECT_FALSE(IsBreakpointLine(1));
  EXPECT_NE(result.Text(result.rows).find("No code on this line"), std::string::npos);
}

TEST_F(DebuggerTest, WatchShowsSixteenBytesAtALabel) {
  Script script = StoppedAtFrame();
  AddKeys(script, {KeyCtrlF7});
  AddText(script, "@Tiles");
  AddKeys(script, {KeyEnter});
  ScriptResult result = RunScript(script);
  std::string tiles = ExampleFile("TILES.BIN");
  // The address belongs to the example as it stands, like the line numbers at the top; the bytes
  // are taken from the tile file that the label stands for.
  std::string expected = " Watch @Tiles = 0228h:";
  for (int i = 0; i < 16; ++i) {
    char byte[4];
    // The cast keeps a byte of 80h or more from being widened with its sign, which would print
    // more than two digits.
    std::snprintf(byte, sizeof byte, " %02X", static_cast<uint8_t>(tiles[i]));
    expected += byte;
  }
  EXPECT_NE(PageText(result).find(expected), std::string::npos) << PageText(result);
}

}  // namespace

namespace {

TEST_F(DebuggerTest, ACrashOrAHaltForGoodStopsWithTheReason) {
  struct Case {
    std::string code;
    std::string shown;
  };
  const Case cases[] = {
      // A data line's bytes are its line's as much as an instruction's.
      {"        .db D3h\r\n", "Undefined opcode D3h at line 3"},
      {"        .db 10h\r\n", "stop at line 3"},
      {"        di\r\n        halt\r\n", "Halted for good at line 4"},
      {"Spin:\r\n        .db EDh\r\n", "Undefined opcode EDh at line 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Script script;
    script.arguments = {"crash"};
    script.files = {{"crash.asm", "        .org 0100h\r\n        nop\r\n" + c.code}};
    AddKeys(script, {KeyEnter, KeyCtrlF9});
    AddFrames(script, 2);
    ScriptResult result = RunScript(script);
    EXPECT_FALSE(CoreRunning());
    EXPECT_NE(result.Text(result.rows).find(c.shown), std::string::npos)
        << result.Text(result.rows);
  }
}

}  // namespace
