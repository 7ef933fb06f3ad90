// Exit and Open with unsaved text ask first; F3 and Alt+X do what the File
// menu's hints promise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "script_runner.h"

namespace {

// Typed at the start of the text it makes xabc out of abc, the unsaved change the questions depend
// on.
const KeyCode TypedX = KeyCode::Char('x');

Script Edited(std::initializer_list<KeyCode> keys) {
  return StartedOnHello({{"hello.asm", "abc\r\n"}}, keys);
}

// The answer goes after the keys the script already has, so call order is key order.
void AddAnswer(Script& script, const std::vector<KeyCode>& answer) {
  for (const KeyCode& key : answer)
    script.keys.push_back(Bios(key));
}

TEST(UnsavedTextTest, TheBoxNamesTheFileAndOffersSaveDiscardCancel) {
  // Three ways to the same box; in the File menu Up wraps from New, the first item, to Exit, the
  // last.
  for (auto keys : {std::vector<KeyCode>{KeyAltX}, {KeyF3}, {KeyAltF, KeyUp, KeyEnter}}) {
    Script script = Edited({TypedX});
    AddAnswer(script, keys);
    ScriptResult result = RunScript(script);
    ASSERT_FALSE(result.ended);
    EXPECT_EQ(result.Text(8, 19, 19), "┌");
    EXPECT_EQ(result.Text(10, 21, 50), "HELLO.ASM has unsaved changes.");
    EXPECT_EQ(result.Text(15, 37, 47), "│ Save    │");
    EXPECT_EQ(result.Text(16, 37, 47), "│ Discard │");
    EXPECT_EQ(result.Text(17, 37, 47), "│ Cancel  │");
    EXPECT_EQ(result.Attributes(15, 38, 38), "20");
  }
}

TEST(UnsavedTextTest, ExitAnswers) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    bool ended;
    std::string file;
  };
  // Save is highlighted first, so Enter alone saves, Down reaches Discard and Up wraps to Cancel.
  // In the last two cases F2 or undo settles the change before Alt+X, and then no question may
  // come.
  const Case cases[] = {
      {"Save writes, then ends", {KeyAltX, KeyEnter}, true, "xabc\r\n"},
      {"Discard ends without saving", {KeyAltX, KeyDown, KeyEnter}, true, "abc\r\n"},
      {"Cancel stays", {KeyAltX, KeyUp, KeyEnter}, false, "abc\r\n"},
      {"Esc stays", {KeyAltX, KeyEsc}, false, "abc\r\n"},
      {"Right stays", {KeyAltX, KeyRight}, false, "abc\r\n"},
      {"the menu's Exit asks the same", {KeyAltF, KeyUp, KeyEnter, KeyEnter}, true, "xabc\r\n"},
      {"after a save Exit ends at once", {KeyF2, KeyAltX}, true, "xabc\r\n"},
      {"an undone edit leaves nothing to ask", {KeyAltU, KeyAltX}, true, "abc\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script script = Edited({TypedX});
    AddAnswer(script, c.keys);
    ScriptResult result = RunScript(script);
    EXPECT_EQ(result.ended, c.ended);
    EXPECT_EQ(result.FileBytes("hello.asm"), c.file);
    // When the program stays, the text must still hold the x and the box must be gone from row 10.
    if (!c.ended) {
      EXPECT_EQ(result.Text(3, 2, 5), "xabc");
      EXPECT_EQ(result.Text(10, 21, 30), std::string(10, ' '));
    }
  }
}

TEST(UnsavedTextTest, OpenAnswers) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    std::string shown;
    std::string file;
  };
  const Case cases[] = {
      {"F3 Save writes, then reloads", {KeyF3, KeyEnter}, "xabc", "xabc\r\n"},
      {"F3 Discard reloads the file", {KeyF3, KeyDown, KeyEnter}, "abca", "abc\r\n"},
      {"F3 Cancel keeps the text", {KeyF3, KeyUp, KeyEnter}, "xabc", "abc\r\n"},
      {"the menu's Open asks the same",
       {KeyAltF, KeyDown, KeyEnter, KeyDown, KeyEnter},
       "abca",
       "abc\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script script = Edited({TypedX});
    AddAnswer(script, c.keys);
    // A typed letter shows where the cursor went: a reload puts it on line 1, column 1.
    AddKeys(script, {KeyEnd, KeyCode::Char('a')});
    ScriptResult result = RunScript(script);
    ASSERT_FALSE(result.ended);
    std::string expected = c.shown == "xabc" ? "xabca" : c.shown;
    EXPECT_EQ(result.Text(3, 2, 1 + expected.size()), expected);
    EXPECT_EQ(result.FileBytes("hello.asm"), c.file);
  }
}

// Every write fails from the key given on, as on a full disk.
class FullDiskBackend : public HeadlessBackend {
 public:
  explicit FullDiskBackend(int fromKey) : fromKey(fromKey) {}
  BiosKey ReadKey(const ScreenPicture& picture) override {
    // The fault is armed before the key is handed over, so a write made in answer to that very key
    // already fails. Counting from the writes so far plus one makes the next write the first to
    // fail.
    if (keysRead == fromKey)
      InjectFileFault(FileCall::Write, FileFaults.counts[static_cast<int>(FileCall::Write)] + 1,
                      ENOSPC, 1000);
    return HeadlessBackend::ReadKey(picture);
  }
  int fromKey;
};

TEST(UnsavedTextTest, AFailedSaveKeepsTheProgramAndTheText) {
  for (KeyCode key : {KeyAltX, KeyF3}) {
    Script script = Edited({TypedX, key, KeyEnter});
    // Enter for the memory dialog and x come first, so key 2, counted from 0, is Alt+X or F3.
    FullDiskBackend backend(2);
    ScriptResult asked = RunScript(script, &backend);
    ASSERT_FALSE(asked.ended);
    bool told = false;
    for (int row = 2; row < 25; ++row)
      told = told || asked.Text(row).find("Press Enter to continue.") != std::string::npos;
    EXPECT_TRUE(told) << "the failed save is shown";
    // The first run stops at the message. The second repeats it with one more Enter to dismiss the
    // message, on a new backend because the first has already counted its keys.
    AddKeys(script, {KeyEnter});
    FullDiskBackend again(2);
    ScriptResult result = RunScript(script, &again);
    ASSERT_FALSE(result.ended);
    EXPECT_EQ(result.Text(3, 2, 5), "xabc");
    EXPECT_EQ(result.FileBytes("hello.asm"), "abc\r\n");
  }
}

TEST(UnsavedTextTest, WithoutChangesBothKeysActAtOnceOnEitherScreen) {
  for (KeyCode screen : {KeyAlt1, KeyAlt2}) {
    ScriptResult exited = RunScript(Edited({screen, KeyAltX}));
    EXPECT_TRUE(exited.ended);
    ScriptResult opened = RunScript(Edited({screen, KeyF3}));
    ASSERT_FALSE(opened.ended);
    // The box would put the file's name in these cells.
    EXPECT_EQ(opened.Text(10, 21, 30), std::string(10, ' '));
  }
}

}  // namespace
