/*
 * Plays the sprite example on the built-in core and checks the picture, the status line and the
 * core's memory. A HeadlessBackend takes the place of the terminal and keeps what would have been
 * shown. Frames are entries in the script, not elapsed time, so frame counts and scroll positions
 * can be compared exactly. The core's state outlasts a run, and running a longer script again
 * replays it from its first key.
 */
#include "emulator/game_screen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "emulator/game_boy_core.h"
#include "platform/presenter.h"
#include "run_fixture.h"

namespace {

// Nor an external emulator named.
class GameScreenTest : public BuiltInCoreTest {
 protected:
  // As a member it is in place before the test body starts.
  EnvironmentSetting emulator{"TORVELIX_EMULATOR", std::nullopt};
};

// One cell covers two pixels, one above the other: cell row 3 shows pixel rows 6 and 7. Rows are
// found through the stride, which need not equal the picture's width.
PixelCell CellOfFrame(int column, int row) {
  const uint32_t* frame = CoreFrame();
  int stride = CoreFrameStride();
  return {frame[2 * row * stride + column], frame[(2 * row + 1) * stride + column]};
}

TEST_F(GameScreenTest, WithoutDisplayCtrlF9RunsTheBuiltInCoreAndSaysSo) {
  Script script = StartedOnSprite({KeyCtrlF9});
  AddFrames(script, 30);
  HeadlessBackend backend;
  backend.terminalColumns = 160;
  backend.terminalLines = 74;
  ScriptResult result = RunScript(script, &backend);
  ASSERT_FALSE(result.ended);
  ASSERT_TRUE(backend.showingPixels);
  EXPECT_NE(backend.pixelStatus.find("No display: the built-in core runs it"), std::string::npos)
      << backend.pixelStatus;
  EXPECT_EQ(CoreFrameCount(), 30u);
  // At 160 x 74 every cell shows two pixels of the core's frame, one above the other.
  ASSERT_EQ(backend.pixelCells.size(), 160u * 73u);
  // Counts the differences instead of checking each cell, so a wrong picture gives one failure and
  // not thousands.
  int different = 0;
  for (int row = 0; row < GameBoyHeight / 2; ++row)
    for (int column = 0; column < GameBoyWidth; ++column)
      different += !(backend.pixelCells[row * 160 + column] == CellOfFrame(column, row));
  EXPECT_EQ(different, 0);
  // The example draws: its hearts and sprite bring more than one grey.
  std::set<uint32_t> greys;
  for (const PixelCell& cell : backend.pixelCells)
    greys.insert(cell.upper);
  EXPECT_GE(greys.size(), 3u);
}

TEST_F(GameScreenTest, At80By50EachCellStandsForTwoByTwoPixels) {
  Script script = StartedOnSprite({KeyCtrlF9});
  AddFrames(script, 5);
  HeadlessBackend backend;
  ScriptResult result = RunScript(script, &backend);
  ASSERT_TRUE(backend.showingPixels);
  // At scale 2 the 160 pixels take 80 columns, and the 144 take 36 rows, since a cell is two
  // scaled pixels high. At scale 1 the picture would need 160 columns.
  PixelLayout layout = FitPixelPicture(GameBoyWidth, GameBoyHeight, 80, 50);
  EXPECT_EQ(layout.scale, 2);
  EXPECT_EQ(layout.cellColumns, 80);
  EXPECT_EQ(layout.cellRows, 36);
  EXPECT_EQ(backend.pixelCells.size(), 80u * 49u);
}

// Only the X position may change, so Y is checked against its starting value. Both keys are still
// held during the ten frames, which is enough to move each value by more than 5.
TEST_F(GameScreenTest, ArrowKeysMoveTheSpriteAndXScrolls) {
  Script script = StartedOnSprite({KeyCtrlF9});
  AddFrames(script, 5);
  AddKeys(script, {KeyRight, KeyCode::Char('x')});
  AddFrames(script, 10);
  HeadlessBackend backend;
  RunScript(script, &backend);
  EXPECT_GT(ReadCoreByte(0xFE01), 0x54 + 5);  // sprite 0's X
  EXPECT_EQ(ReadCoreByte(0xFE00), 0x50);      // its Y
  EXPECT_GT(ReadCoreByte(0xFF43), 5);         // the background scrolled
}

// The example scrolls the background a pixel in each frame that A is held.
uint8_t ScrollAfter(const Script& script) {
  HeadlessBackend backend;
  RunScript(script, &backend);
  return ReadCoreByte(0xFF43);
}

// The KeyRelease entry only says that some key was let go; which one is read from the releases
// list, so both must be added together and in order.
void AddReleaseOfX(Script& script) {
  AddKeys(script, {KeyRelease});
  script.releases.push_back(BiosKey{'x', 0});
}

// The scroll position counts the frames for which the button was down. One press holds for 40 of
// the 60 frames. With a second press after 10 frames the hold ends 6 frames later, at 16, instead
// of lasting through all 20.
TEST_F(GameScreenTest, WithoutReleasesAKeyHoldsItsButtonForAWhile) {
  Script script = StartedOnSprite({KeyCtrlF9});
  AddFrames(script, 5);
  AddKeys(script, {KeyCode::Char('x')});
  AddFrames(script, 60);
  EXPECT_EQ(ScrollAfter(script), 40);
  // A repeat holds it only a few frames from then on.
  Script repeated = StartedOnSprite({KeyCtrlF9});
  AddFrames(repeated, 5);
  AddKeys(repeated, {KeyCode::Char('x')});
  AddFrames(repeated, 10);
  AddKeys(repeated, {KeyCode::Char('x')});
  AddFrames(repeated, 20);
  EXPECT_EQ(ScrollAfter(repeated), 16);
}

// The release ends the first press after 3 frames, well short of the 40 it would otherwise last.
// From then on a press has no time limit: 60 more frames give 3 + 60 = 63, and after the next
// release the value stays there.
TEST_F(GameScreenTest, OnceAReleaseIsToldAPressHoldsUntilItsRelease) {
  Script script = StartedOnSprite({KeyCtrlF9});
  AddFrames(script, 5);
  AddKeys(script, {KeyCode::Char('x')});
  AddFrames(script, 3);
  AddReleaseOfX(script);
  AddFrames(script, 10);
  EXPECT_EQ(ScrollAfter(script), 3);
  AddKeys(script, {KeyCode::Char('x')});
  AddFrames(script, 60);
  EXPECT_EQ(ScrollAfter(script), 63);
  AddReleaseOfX(script);
  AddFrames(script, 20);
  EXPECT_EQ(ScrollAfter(script), 63);
}

// The three frames after F5 must not reach the core, so its count stays at 10, and no picture data
// is sent for a frame that has not changed.
TEST_F(GameScreenTest, PausedCoreSendsNothingAndKeepsItsFrame) {
  Script script = StartedOnSprite({KeyCtrlF9});
  AddFrames(script, 10);
  AddKeys(script, {KeyF5});
  AddFrames(script, 3);
  HeadlessBackend backend;
  RunScript(script, &backend);
  EXPECT_EQ(CoreFrameCount(), 10u);
  EXPECT_EQ(backend.pixelBytes, 0u);
  EXPECT_EQ(backend.pixelStatus.substr(0, 7), " Paused");
}

TEST_F(GameScreenTest, EscGoesBackToEditingAndAlt3F9Continue) {
  Script script = StartedOnSprite({KeyCtrlF9});
  AddFrames(script, 4);
  AddKeys(script, {KeyEsc});
  HeadlessBackend backend;
  ScriptResult editing = RunScript(script, &backend);
  EXPECT_FALSE(backend.showingPixels);
  EXPECT_EQ(editing.Text(3, 2, 14), "; SPRITE.ASM ");
  EXPECT_FALSE(CoreRunning());

  // Alt+3 only shows the game again. The core stays paused, so the two frames are not counted, and
  // F9 then takes it from 4 to 7.
  AddKeys(script, {KeyAlt3});
  AddFrames(script, 2);
  RunScript(script, &backend);
  EXPECT_TRUE(backend.showingPixels);
  EXPECT_EQ(CoreFrameCount(), 4u);

  AddKeys(script, {KeyF9});
  AddFrames(script, 3);
  RunScript(script, &backend);
  EXPECT_EQ(CoreFrameCount(), 7u);
}

// No frames follow Ctrl+F2, so the core is seen just as the reset leaves it: no frame drawn and
// the program counter at 0100h, where a cartridge's code is entered.
TEST_F(GameScreenTest, CtrlF2ResetsTheCore) {
  Script script = StartedOnSprite({KeyCtrlF9});
  AddFrames(script, 6);
  AddKeys(script, {KeyCtrlF2});
  HeadlessBackend backend;
  RunScript(script, &backend);
  EXPECT_EQ(CoreFrameCount(), 0u);
  EXPECT_EQ(ReadCoreRegisters().pc, 0x0100);
}

// Without an earlier Ctrl+F9 there is no picture to show, so Alt+3 answers with a message and the
// editor stays.
TEST_F(GameScreenTest, Alt3BeforeAnyRunSaysSo) {
  ScriptResult result = RunScript(StartedOnSprite({KeyAlt3}));
  ASSERT_FALSE(result.ended);
  EXPECT_NE(result.Text(result.rows).find("Nothing runs yet"), std::string::npos);
}

}  // namespace

namespace {

// A build without libmgba (-DTORVELIX_WITHOUT_GAME_BOY_CORE=ON) says so.
TEST(WithoutCoreTest, CtrlF9AndAlt3SayThereIsNoCore) {
  if (GameBoyCoreBuiltIn())
    GTEST_SKIP() << "built with the Game Boy core";
  // With no display named, Ctrl+F9 has to turn to the built-in core, and so reaches the message.
  EnvironmentSetting display{"DISPLAY", std::nullopt};
  EnvironmentSetting wayland{"WAYLAND_DISPLAY", std::nullopt};
  for (const KeyCode& key : {KeyCtrlF9, KeyAlt3, KeyF7}) {
    ScriptResult result = RunScript(StartedOnSprite({key}));
    ASSERT_FALSE(result.ended);
    // Leaves off the first letter, so that the text is found with a capital or a small "b".
    EXPECT_NE(result.Text(result.rows).find("uilt without the Game Boy core"), std::string::npos)
        << result.Text(result.rows);
  }
}

}  // namespace
