// A hang-up or termination with unsaved changes keeps the text in a new
// file beside the source; without changes the signal ends the program.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "../menus/menu_script.h"
#include "script_runner.h"

namespace {

const KeyCode KeyAltEnter = KeyCode::Scan(0x1C);

// hello.asm loaded, the memory dialog's proposal accepted, then the keys,
// then the signal.
Script SignalScript(int signal, const std::vector<KeyCode>& keys,
                    std::vector<ScriptFile> files = {{"HELLO.ASM", "abc   \r\n\r\nlast\r\n"}}) {
  Script script = StartedOnHello(std::move(files));
  for (const KeyCode& key : keys)
    script.keys.push_back(Bios(key));
  script.endSignal = signal;
  return script;
}

struct Ending {
  ScriptResult result;
  std::string errors;
};

Ending RunCapturingErrors(const Script& script) {
  testing::internal::CaptureStderr();
  ScriptResult result = RunScript(script);
  return {result, testing::internal::GetCapturedStderr()};
}

// In the editor's wait for a key and in a modal one (the File pull-down).
TEST(EmergencySaveTest, ChangesGoIntoANewFileBesideTheSourceAsASaveWritesThem) {
  struct Case {
    int signal;
    std::vector<KeyCode> keys;
  };
  const Case cases[] = {
      {SIGHUP, {KeyCode::Char('x'), KeyDown}},
      {SIGTERM, {KeyCode::Char('x'), KeyDown}},
      {SIGHUP, {KeyCode::Char('x'), KeyAltF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "signal " << c.signal << ", keys " << c.keys.size());
    Ending ending = RunCapturingErrors(SignalScript(c.signal, c.keys));
    ASSERT_TRUE(ending.result.ended);
    EXPECT_NE(ending.result.exitCode, 0);
    EXPECT_TRUE(ending.result.closed);
    EXPECT_EQ(ending.result.FileBytes("HELLO.ASM.save"), "xabc\r\n\r\nlast\r\n");
    EXPECT_EQ(ending.result.FileBytes("HELLO.ASM"), "abc   \r\n\r\nlast\r\n");
    EXPECT_NE(ending.errors.find("HELLO.ASM.save"), std::string::npos) << ending.errors;
    EXPECT_EQ(ending.result.FileBytes("TORVELIX.CFG").size(), 35u);
  }
}

// The settings are written as at a regular exit, with or without changes to
// the text: Colored syntax switched on in the Misc. menu survives.
TEST(EmergencySaveTest, SettingsAreKeptWhenTheProgramIsEndedFromOutside) {
  for (int signal : {SIGHUP, SIGTERM}) {
    for (bool typed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "signal " << signal << (typed ? ", text changed" : ""));
      std::vector<KeyCode> keys = {KeyAltM, KeyUp, KeyEnter};
      if (typed)
        keys.push_back(KeyCode::Char('x'));
      Ending ending = RunCapturingErrors(SignalScript(signal, keys));
      EXPECT_EQ(ending.result.FileBytes("TORVELIX.CFG"), SettingsBytes(25, 0, 1));
    }
  }
}

TEST(EmergencySaveTest, AnExistingCopyIsNeverOverwritten) {
  Ending ending = RunCapturingErrors(SignalScript(
      SIGHUP, {KeyCode::Char('y')},
      {{"HELLO.ASM", "abc\r\n"}, {"HELLO.ASM.save", "older"}, {"HELLO.ASM.save.1", "old"}}));
  ASSERT_TRUE(ending.result.ended);
  EXPECT_EQ(ending.result.FileBytes("HELLO.ASM.save"), "older");
  EXPECT_EQ(ending.result.FileBytes("HELLO.ASM.save.1"), "old");
  EXPECT_EQ(ending.result.FileBytes("HELLO.ASM.save.2"), "yabc\r\n");
  EXPECT_NE(ending.errors.find("HELLO.ASM.save.2"), std::string::npos) << ending.errors;
}

// A source name of 251 characters leaves no room for ".save" in a name.
TEST(EmergencySaveTest, ACopyThatCannotBeWrittenIsReportedAndTheProgramStillEnds) {
  const std::string base(247, 'A');
  Script script = SignalScript(SIGTERM, {KeyCode::Char('z')}, {{base + ".ASM", "abc\r\n"}});
  script.arguments = {base};
  Ending ending = RunCapturingErrors(script);
  ASSERT_TRUE(ending.result.ended);
  EXPECT_NE(ending.result.exitCode, 0);
  EXPECT_TRUE(ending.result.closed);
  EXPECT_NE(ending.errors.find("cannot write"), std::string::npos) << ending.errors;
  EXPECT_EQ(ending.result.FileBytes(base + ".ASM"), "abc\r\n");
}

// Nothing to keep: the text as loaded, saved, made new or reloaded, or an
// edit key that changed nothing.
TEST(EmergencySaveTest, WithoutChangesTheSignalEndsTheProgramAndNoFileIsMade) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
  };
  const Case cases[] = {
      {"no key", {}},
      {"a key that moves the cursor", {KeyDown, KeyEnd}},
      {"Backspace in line 1, column 1", {KeyBackspace}},
      {"Alt+Enter", {KeyAltEnter}},
      {"an edit saved with F2", {KeyCode::Char('x'), KeyF2}},
      {"an edit, then File New", {KeyCode::Char('x'), KeyAltF, KeyEnter, KeyEnter}},
      {"an edit, then File Open, discarding it",
       {KeyCode::Char('x'), KeyAltF, KeyDown, KeyEnter, KeyDown, KeyEnter}},
      {"an edit undone", {KeyCode::Char('x'), KeyAltU}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ending ending = RunCapturingErrors(SignalScript(SIGTERM, c.keys));
    EXPECT_FALSE(ending.result.ended);
    EXPECT_EQ(ending.result.endedBySignal, SIGTERM);
    EXPECT_EQ(ending.result.FileBytes("HELLO.ASM.save"), "<missing>");
    EXPECT_EQ(ending.result.FileBytes("NONAME00.ASM.save"), "<missing>");
    EXPECT_EQ(ending.errors, "");
  }
}

TEST(EmergencySaveTest, AfterNewTheCopyTakesTheNewName) {
  Ending ending =
      RunCapturingErrors(SignalScript(SIGHUP, {KeyAltF, KeyEnter, KeyEnter, KeyCode::Char('n')}));
  ASSERT_TRUE(ending.result.ended);
  EXPECT_EQ(ending.result.FileBytes("NONAME00.ASM.save"), "n\r\n");
  EXPECT_EQ(ending.result.FileBytes("HELLO.ASM.save"), "<missing>");
}

}  // namespace
