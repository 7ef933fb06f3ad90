// A recovery copy left by an interrupted save, found at start-up: the user
// chooses between it and the file, and nothing goes without that choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "scratch_directory.h"
#include "script_runner.h"

namespace {

const std::string FileText = "abc\r\n";
const std::string CopyText = "the whole new text\r\n";

Script WithRecoveryCopy(const std::string& copyText, std::initializer_list<KeyCode> keys) {
  Script script = StartedOnHello({{"hello.asm", FileText}}, keys);
  script.recoveryCopies = {{"hello.asm", copyText}};
  return script;
}

// The run's state directory is its folder "state".
std::string CopyOf(const ScriptResult& result) {
  EnvironmentSetting stateHome("XDG_STATE_HOME", (result.directory / "state").string());
  return RecoveryCopyPath((result.directory / "hello.asm").string());
}

bool ScreenShows(const ScriptResult& result, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (result.Text(row).find(text) != std::string::npos)
      return true;
  }
  return false;
}

TEST(RecoveryTest, TheCopyIsAnnouncedWithItsPath) {
  ScriptResult result = RunScript(WithRecoveryCopy(CopyText, {}));
  ASSERT_FALSE(result.ended);
  EXPECT_TRUE(ScreenShows(result, "A save of hello.asm was interrupted: its full text is in"));
  EXPECT_TRUE(ScreenShows(result, CopyOf(result).substr(0, 70)));
  EXPECT_TRUE(std::filesystem::exists(CopyOf(result)));
}

// Enter takes the copy's text as a change to save; the copy stays until
// the save has written it.
TEST(RecoveryTest, EnterLoadsTheCopyAndASaveRemovesIt) {
  ScriptResult result = RunScript(WithRecoveryCopy(CopyText, {KeyEnter}));
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.Text(3, 2, 19), "the whole new text");
  EXPECT_EQ(result.FileBytes("hello.asm"), FileText);
  EXPECT_TRUE(std::filesystem::exists(CopyOf(result)));

  result = RunScript(WithRecoveryCopy(CopyText, {KeyEnter, KeyF2}));
  EXPECT_EQ(result.FileBytes("hello.asm"), CopyText);
  EXPECT_FALSE(std::filesystem::exists(CopyOf(result)));
}

TEST(RecoveryTest, EscKeepsTheFileAndRemovesTheCopy) {
  ScriptResult result = RunScript(WithRecoveryCopy(CopyText, {KeyEsc}));
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.Text(3, 2, 4), "abc");
  EXPECT_FALSE(ScreenShows(result, "was interrupted"));
  EXPECT_EQ(result.FileBytes("hello.asm"), FileText);
  EXPECT_FALSE(std::filesystem::exists(CopyOf(result)));
}

// The save got as far as the file itself: nothing to choose between.
TEST(RecoveryTest, ACopyThatMatchesTheFileGoesWithoutABox) {
  ScriptResult result = RunScript(WithRecoveryCopy(FileText, {}));
  ASSERT_FALSE(result.ended);
  EXPECT_FALSE(ScreenShows(result, "was interrupted"));
  EXPECT_FALSE(std::filesystem::exists(CopyOf(result)));
}

}  // namespace
