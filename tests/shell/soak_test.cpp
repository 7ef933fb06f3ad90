// A long run of random keys through the real main loop, over the edit and
// assembler screens, the File and Compile menus and their dialogs (Exit
// left out): after every key the cursor and the window stay in their
// ranges, the edit screen shows the stored lines in an unbroken frame; at
// the end F2 saves and a reload gives back the store as it was.
//
// TORVELIX_SOAK_KEYS (default 10000) and TORVELIX_SOAK_SEED (default 1)
// choose the run; a failure names the seed and the last keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor/edit_window.h"
#include "platform/headless_backend.h"
#include "scratch_directory.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"
#include "script_runner.h"
#include "state/session.h"
#include "store/line_store.h"
#include "store/source_file.h"

namespace {

uint64_t EnvironmentNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr ? std::strtoull(text, nullptr, 10) : fallback;
}

constexpr uint8_t TopLeft = 0xC9, TopRight = 0xBB, BottomLeft = 0xC8, BottomRight = 0xBC;
constexpr uint8_t Side = 0xBA;

uint8_t CharAt(int x, int y) {
  return TextScreen[CellOffset(x, y)];
}

// The keys the program knows, each once, so a uniform choice reaches menus
// and editing alike; typed characters are added by the generator.
const KeyCode NamedKeys[] = {
    KeyEnter,    KeyEsc,    KeyBackspace, KeyTab,    KeyCtrlY, KeyUp,       KeyDown,    KeyLeft,
    KeyRight,    KeyHome,   KeyEnd,       KeyPgUp,   KeyPgDn,  KeyCtrlHome, KeyCtrlEnd, KeyCtrlPgUp,
    KeyCtrlPgDn, KeyInsert, KeyDelete,    KeyCtrlF1, KeyAltF1, KeyF1,       KeyF2,      KeyAltF,
    KeyAltM,     KeyAltC,   KeyAltO,      KeyAltH,   KeyAlt1,  KeyAlt2,
};

class SoakBackend : public HeadlessBackend {
 public:
  SoakBackend(uint64_t seed, uint64_t keyCount) : random(seed), total(keyCount) {}

  BiosKey ReadKey(const ScreenPicture& picture) override {
    if (!keys.empty())  // the memory dialog's Enter
      return HeadlessBackend::ReadKey(picture);
    lastPicture = picture;
    CheckAfterKey(picture);
    if (HasFailure() || ended)
      throw ScriptExhausted{};
    BiosKey key = NextKey();
    Remember(key);
    previousScreen = SessionState.ActiveScreen;
    ++given;
    return key;
  }

  bool HasFailure() const { return !failure.empty(); }

  std::string failure;
  std::vector<SourceLine> saved;  // the store when the final F2 was handled
  bool ended = false;

 private:
  // The final keys close whatever is open, then save.
  static constexpr int ClosingEscapes = 6;

  BiosKey NextKey() {
    if (given < total)
      return AvoidExit(RepeatedOrRandomKey());
    if (given < total + ClosingEscapes)
      return Bios(KeyEsc);
    if (given == total + ClosingEscapes)
      return Bios(KeyF2);
    ended = true;
    for (int32_t line = 1; line <= LineCapacity; ++line)
      saved.push_back(ReadLine(line));
    throw ScriptExhausted{};
  }

  // One key in eight is held for up to 99 repeats, which takes the cursor
  // to the edges of the line, the window and the store.
  BiosKey RepeatedOrRandomKey() {
    if (repeatsLeft > 0) {
      --repeatsLeft;
      return repeatedKey;
    }
    BiosKey key = RandomKey();
    if (random() % 8 == 0) {
      repeatedKey = key;
      repeatsLeft = random() % 100;
    }
    return key;
  }

  BiosKey RandomKey() {
    uint64_t pick = random() % 100;
    if (pick < 45)  // mostly text, with some of code page 437's upper half
      return BiosKey{
          static_cast<uint8_t>(random() % 8 == 0 ? 0x80 + random() % 0x7F : 0x20 + random() % 0x5F),
          0};
    if (pick < 48)  // back to the edit screen more often than one named key in 30
      return Bios(KeyAlt1);
    if (pick < 97)
      return Bios(NamedKeys[random() % std::size(NamedKeys)]);
    return BiosKey{static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
  }

  // Enter on the File menu's highlighted Exit would end the run: Esc instead.
  static BiosKey AvoidExit(BiosKey key) {
    constexpr int ExitRow = 10;
    bool exitHighlighted = CharAt(4, ExitRow) == 'E' && CharAt(5, ExitRow) == 'x' &&
                           TextScreen[CellOffset(4, ExitRow) + 1] == 0x20;
    if (exitHighlighted && key.character == 13)
      return Bios(KeyEsc);
    return key;
  }

  void Fail(const std::string& what) {
    std::ostringstream text;
    text << what << " after key " << given << "; the last keys (character/scan):";
    for (const BiosKey& key : lastKeys)
      text << ' ' << int{key.character} << '/' << int{key.scan};
    failure = text.str();
  }

  void Remember(const BiosKey& key) {
    lastKeys.push_back(key);
    if (lastKeys.size() > 16)
      lastKeys.pop_front();
  }

  void CheckAfterKey(const ScreenPicture& picture) {
    int32_t height = WindowHeight();
    if (CursorColumn < 1 || CursorColumn > 79)
      return Fail("cursor column " + std::to_string(CursorColumn));
    if (CursorRow < 1 || CursorRow > height)
      return Fail("cursor row " + std::to_string(CursorRow));
    if (ScrollOffset < 0 || ScrollOffset + height > LineCapacity)
      return Fail("window from line " + std::to_string(ScrollOffset + 1));
    bool waitingInEditScreen = SessionState.ActiveScreen == 1 && picture.cursorShape != 0 &&
                               picture.cursorColumn == CursorColumn + 1 &&
                               picture.cursorRow == CursorRow + 2;
    if (waitingInEditScreen)
      CheckEditScreen(height);
    if (SessionState.ActiveScreen == 2 && previousScreen == 1 && lastKeys.size() > 0 &&
        lastKeys.back().scan == Bios(KeyAlt2).scan && lastKeys.back().character == 0)
      CheckAssemblerFrames();
  }

  void CheckEditScreen(int32_t height) {
    int bottom = height + 3;
    if (CharAt(1, 2) != TopLeft || CharAt(80, 2) != TopRight || CharAt(1, bottom) != BottomLeft ||
        CharAt(80, bottom) != BottomRight)
      return Fail("edit frame corner");
    for (int32_t row = 1; row <= height; ++row) {
      if (CharAt(1, row + 2) != Side || CharAt(80, row + 2) != Side)
        return Fail("edit frame side on window row " + std::to_string(row));
      SourceLine line = ReadLine(ScrollOffset + row);
      for (int column = 1; column <= LineWidth; ++column)
        if (CharAt(column + 1, row + 2) != line[column - 1])
          return Fail("window row " + std::to_string(row) + " differs from its line");
    }
  }

  void CheckAssemblerFrames() {
    int bottom = SessionState.ScreenRows - 1;
    for (int left : {1, 41})
      if (CharAt(left, 2) != TopLeft || CharAt(left + 39, 2) != TopRight ||
          CharAt(left, bottom) != BottomLeft || CharAt(left + 39, bottom) != BottomRight)
        return Fail("assembler frame corner");
  }

  std::mt19937_64 random;
  uint64_t total;
  uint64_t given = 0;
  uint8_t previousScreen = 1;
  std::deque<BiosKey> lastKeys;
  BiosKey repeatedKey;
  uint64_t repeatsLeft = 0;
};

TEST(Soak, RandomKeysKeepEveryScreenSoundAndTheSaveReloads) {
  uint64_t seed = EnvironmentNumber("TORVELIX_SOAK_SEED", 1);
  uint64_t keyCount = EnvironmentNumber("TORVELIX_SOAK_KEYS", 10000);
  Script script;
  script.arguments = {"soak"};
  script.files = {{"soak.asm", "Start:  mov A,3Eh       ; a line\r\n        jmp @Start\r\n"}};
  script.emsPages = 8;  // the smallest store, 1680 lines: its last one is in reach
  AddKeys(script, {KeyEnter});
  SoakBackend backend(seed, keyCount);
  ScriptResult result = RunScript(script, &backend);
  SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(keyCount) + " keys");
  ASSERT_FALSE(backend.HasFailure()) << backend.failure;
  ASSERT_TRUE(backend.ended) << "the run stopped before its last key";

  std::string file = result.FileBytes(std::filesystem::path(SourcePath).filename());
  std::istringstream lines(file);
  for (std::string line; std::getline(lines, line, '\n');)
    EXPECT_LE(line.size(), LineWidth + 1u) << "a saved line longer than 78 columns";
  {
    DirectoryChange intoTheRun(result.directory);
    ClearStore();
    LoadSourceQuietly();
  }
  ASSERT_FALSE(LoadReport.failed) << LoadReport.failure;
  for (int32_t line = 1; line <= LineCapacity; ++line)
    ASSERT_EQ(LineText(ReadLine(line)), LineText(backend.saved[line - 1])) << "line " << line;
}

}  // namespace
