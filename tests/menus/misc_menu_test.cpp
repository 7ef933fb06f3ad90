/*
 * Checks the Misc. menu and the font loading behind it at two levels. The MiscMenuTest cases
 * replay key scripts through the whole program, each run from its start, and then compare the
 * resulting screen, row count, character set or written settings file. The FontFileTest cases call
 * LoadFontFile directly against a headless backend that records what was loaded. Settings pass
 * between runs only as TORVELIX.CFG bytes, so a case that needs an option on supplies that file or
 * presses the keys for it.
 */
#include "menus/misc_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "menu_script.h"
#include "platform/files.h"
#include "platform/headless_backend.h"
#include "scratch_directory.h"
#include "state/session.h"

namespace {

// Glyph bytes that differ from one position to the next.
std::string FontBytes(size_t size, uint8_t seed) {
  std::string bytes(size, '\0');
  // The step of 7 makes a wrong offset visible: 16 bytes further on, the value differs by 112.
  // Different seeds differ at each position, so two fonts cannot be confused. Seed 1 begins 01,
  // 08, 0F.
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return bytes;
}

// The caller must supply at least offset + CharacterSetBytes bytes, since nothing here checks the
// length. Bytes beyond that are dropped.
std::vector<uint8_t> Glyphs(const std::string& bytes, size_t offset = 0) {
  return std::vector<uint8_t>(bytes.begin() + offset, bytes.begin() + offset + CharacterSetBytes);
}

// Sixty numbered lines, so the window can be scrolled away from line 1.
std::string NumberedLines() {
  std::string text;
  // Sixty exceeds the 46 lines that fit at 50 rows (screen rows 3 to 48), so the edit window is
  // full in both modes.
  for (int i = 1; i <= 60; ++i)
    text += "; line " + std::to_string(i) + "\r\n";
  return text;
}

TEST(MiscMenuTest, PullDownShowsATickForEachSettingThatIsOn) {
  struct Case {
    uint8_t font, syntax;
    const char* fontRow;
    const char* syntaxRow;
  };
  // Both switches are tried in all four combinations, so a tick tied to the wrong setting shows
  // up. The tick stands one space after its caption, column 26 for the font and 25 for the syntax,
  // and the row stays 21 columns wide.
  const Case cases[] = {
      {0, 0, "│ Use Custom Font   │", "│ Colored syntax    │"},
      {1, 0, "│ Use Custom Font √ │", "│ Colored syntax    │"},
      {0, 1, "│ Use Custom Font   │", "│ Colored syntax √  │"},
      {1, 1, "│ Use Custom Font √ │", "│ Colored syntax √  │"},
  };
  for (const Case& c : cases) {
    // The unary plus promotes uint8_t to int; without it the value would be printed as a
    // character.
    SCOPED_TRACE(testing::Message() << "font " << +c.font << ", syntax " << +c.syntax);
    ScriptResult result =
        RunScript(MenuScript({KeyAltM}, {{"TORVELIX.CFG", SettingsBytes(25, c.font, c.syntax)}}));
    ASSERT_FALSE(result.ended);
    EXPECT_EQ(result.Text(1, 8, 14), " Misc. ");
    // Column 9 holds the M, the one letter here whose attribute differs from its neighbours'.
    EXPECT_EQ(result.Attributes(1, 8, 10), "20 24 20");
    EXPECT_EQ(result.Text(2, 8, 28), "┌" + Repeat("─", 19) + "┐");
    EXPECT_EQ(result.Text(3, 8, 28), "│ Change video mode │");
    EXPECT_EQ(result.Attributes(3, 9, 9), "20");
    EXPECT_EQ(result.Text(4, 8, 28), c.fontRow);
    EXPECT_EQ(result.Text(5, 8, 28), c.syntaxRow);
    EXPECT_EQ(result.Text(6, 8, 28), "└" + Repeat("─", 19) + "┘");
    EXPECT_EQ(result.Text(25), std::string(80, ' '));
  }
}

// The window goes back to line 1, the column stays; the whole desktop is
// drawn at the new height; after Exit the row count is in byte 32.
TEST(MiscMenuTest, ChangeVideoModeSwitchesTo50RowsAndBack) {
  Script fifty =
      MenuScript({KeyPgDn, KeyDown, KeyRight, KeyRight, KeyAltM, KeyEnter}, {}, NumberedLines());
  ScriptResult result = RunScript(fifty);
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.rows, 50);
  EXPECT_EQ(SessionState.ScreenRows, 50);
  EXPECT_EQ(CursorRow, 1);
  EXPECT_EQ(ScrollOffset, 0);
  EXPECT_EQ(CursorColumn, 3);
  EXPECT_EQ(result.Text(3, 2, 10), "; line 1 ");
  EXPECT_EQ(result.Text(48, 2, 10), "; line 46");
  EXPECT_EQ(result.Text(49, 1, 12), "╚═════ 1:3 ═");
  EXPECT_EQ(result.Text(50, 1, 34), "  [F1] Help  [F2] Save  [F3] Open ");
  EXPECT_EQ(result.Attributes(50, 3, 3), "74");

  // The longer script is run again from the beginning, so this run goes to 50 rows and then back
  // to 25.
  AddKeys(fifty, {KeyAltM, KeyEnter});
  ScriptResult back = RunScript(fifty);
  ASSERT_FALSE(back.ended);
  EXPECT_EQ(back.rows, 25);
  EXPECT_EQ(back.Text(24, 1, 12), "╚═════ 1:3 ═");
  EXPECT_EQ(back.Text(25, 1, 10), "  [F1] Hel");

  Script saved = MenuScript({KeyAltM, KeyEnter});
  AddExit(saved);
  ScriptResult exited = RunScript(saved);
  ASSERT_TRUE(exited.ended);
  EXPECT_EQ(exited.FileBytes("TORVELIX.CFG"), SettingsBytes(50, 0, 0));
}

// Setting 25 rows brings the blinking back, as a mode set does: each switch
// asks for bright backgrounds again, so bit 7 keeps its meaning.
TEST(MiscMenuTest, BrightBackgroundsStayOnAfterEachRowSwitch) {
  Script script = MenuScript({KeyAltM, KeyEnter});
  // Each turn replays one more switch than the last: one gives 50 rows, two give 25, three give
  // 50. The backend is new each time, so a flag left by an earlier run cannot satisfy the check.
  for (int rows : {50, 25, 50}) {
    SCOPED_TRACE(testing::Message() << rows << " rows");
    HeadlessBackend backend;
    ScriptResult result = RunScript(script, &backend);
    ASSERT_FALSE(result.ended);
    EXPECT_EQ(result.rows, rows);
    EXPECT_TRUE(backend.lastPicture.brightBackgrounds);
    AddKeys(script, {KeyAltM, KeyEnter});
  }
}

TEST(MiscMenuTest, SwitchesAreWrittenAtExitAndReadAtTheNextStart) {
  // Up from the first item wraps to the last, Colored syntax. This relies on the menu reopening at
  // its first item: from the second, Up would reach Change video mode and the saved row count
  // would not be 25.
  Script toggled = MenuScript({KeyAltM, KeyDown, KeyEnter, KeyAltM, KeyUp, KeyEnter});
  AddExit(toggled);
  ScriptResult first = RunScript(toggled);
  ASSERT_TRUE(first.ended);
  std::string written = first.FileBytes("TORVELIX.CFG");
  EXPECT_EQ(written, SettingsBytes(25, 1, 1));

  ScriptResult next = RunScript(MenuScript({KeyAltM}, {{"TORVELIX.CFG", written}}));
  EXPECT_EQ(next.Text(4, 8, 28), "│ Use Custom Font √ │");
  EXPECT_EQ(next.Text(5, 8, 28), "│ Colored syntax √  │");
}

// "abc" and "xyz" are no words of the language: coloured, they show in the
// error colour. The cursor's line is drawn after every key anyway; the line
// below it shows whether the whole window was drawn again.
TEST(MiscMenuTest, ColoredSyntaxRedrawsTheEditWindowAtOnce) {
  const std::string source = "abc\r\nxyz\r\n";
  ScriptResult on = RunScript(MenuScript({KeyAltM, KeyUp, KeyEnter}, {}, source));
  ASSERT_FALSE(on.ended);
  EXPECT_EQ(on.Attributes(3, 2, 4), "4C 4C 4C");
  EXPECT_EQ(on.Attributes(4, 2, 4), "4C 4C 4C");
  ScriptResult off = RunScript(
      MenuScript({KeyAltM, KeyUp, KeyEnter}, {{"TORVELIX.CFG", SettingsBytes(25, 0, 1)}}, source));
  EXPECT_EQ(off.Attributes(3, 2, 4), "17 17 17");
  EXPECT_EQ(off.Attributes(4, 2, 4), "17 17 17");
}

TEST(MiscMenuTest, CustomFontFollowsTheRowCountAndTheSwitch) {
  // The extra 100 bytes check that a longer file is accepted and only its first CharacterSetBytes
  // are used.
  std::string font25 = FontBytes(CharacterSetBytes + 100, 1);
  std::string font50 = FontBytes(CharacterSetBytes, 2);
  std::vector<ScriptFile> fonts = {{"FONT25.FNT", font25}, {"FONT50.FNT", font50}};
  std::vector<ScriptFile> fontOn = fonts;
  fontOn.push_back({"TORVELIX.CFG", SettingsBytes(25, 1, 0)});

  ScriptResult atStart = RunScript(MenuScript({}, fontOn));
  EXPECT_EQ(atStart.characterSet, Glyphs(font25));

  ScriptResult at50 = RunScript(MenuScript({KeyAltM, KeyEnter}, fontOn));
  EXPECT_EQ(at50.rows, 50);
  EXPECT_EQ(at50.characterSet, Glyphs(font50));

  ScriptResult switchedOn = RunScript(MenuScript({KeyAltM, KeyDown, KeyEnter}, fonts));
  EXPECT_EQ(switchedOn.characterSet, Glyphs(font25));

  ScriptResult switchedOff = RunScript(MenuScript({KeyAltM, KeyDown, KeyEnter}, fontOn));
  // An empty characterSet in the result means the built-in set is in use.
  EXPECT_TRUE(switchedOff.characterSet.empty());
  EXPECT_EQ(switchedOff.rows, 25);
  EXPECT_EQ(switchedOff.Text(25, 1, 10), "  [F1] Hel");

  // Without FONT50.FNT the 50-row mode keeps the built-in set, silently.
  std::vector<ScriptFile> only25 = {{"FONT25.FNT", font25},
                                    {"TORVELIX.CFG", SettingsBytes(25, 1, 0)}};
  ScriptResult missing50 = RunScript(MenuScript({KeyAltM, KeyEnter}, only25));
  EXPECT_EQ(missing50.rows, 50);
  EXPECT_TRUE(missing50.characterSet.empty());
  EXPECT_EQ(missing50.Text(3, 2, 4), "abc");
}

class FontFileTest : public ::testing::Test {
 protected:
  // The backend is a member of the fixture, so TearDown has to unregister it before the fixture is
  // destroyed.
  void SetUp() override { UseBackend(&backend); }
  void TearDown() override { UseBackend(nullptr); }

  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = (scratch.path() / name).string();
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  ScratchDirectory scratch{"torvelix-font"};
  HeadlessBackend backend;
};

// A file that cannot give 4096 glyph bytes from the offset leaves the
// current character set as it was and says nothing.
TEST_F(FontFileTest, OnlyAWholeCharacterSetIsLoaded) {
  std::string exact = FontBytes(CharacterSetBytes, 3);
  std::string longer = FontBytes(CharacterSetBytes + 16, 4);
  std::string directory = (scratch.path() / "DIR.FNT").string();
  std::filesystem::create_directory(directory);
  std::string fifo = (scratch.path() / "FIFO.FNT").string();
  // Nobody ever writes to this FIFO, so a plain blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string path;
    int32_t offset;
    bool loads;
    std::string expected;  // the glyph bytes when loaded
  };
  // The longer file has 4112 bytes: offset 16 leaves exactly 4096, offset 17 leaves 4095, one too
  // few.
  const Case cases[] = {
      {"exactly 4096 bytes", Write("EXACT.FNT", exact), 0, true, exact},
      {"longer, offset 16", Write("LONG.FNT", longer), 16, true, longer.substr(16)},
      {"one byte short", Write("SHORT.FNT", exact.substr(0, CharacterSetBytes - 1)), 0, false, ""},
      {"short after the offset", Write("LONG2.FNT", longer), 17, false, ""},
      {"empty", Write("EMPTY.FNT", ""), 0, false, ""},
      {"missing", (scratch.path() / "NONE.FNT").string(), 0, false, ""},
      {"a directory", directory, 0, false, ""},
      {"a FIFO (would block)", fifo, 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one backend, so both records are cleared; otherwise an earlier load would
    // count for a case that must load nothing.
    backend.customCharacterSet = false;
    backend.characterSetLoads = 0;
    LoadFontFile(c.path, c.offset);
    EXPECT_EQ(backend.characterSetLoads, c.loads ? 1 : 0);
    EXPECT_EQ(backend.customCharacterSet, c.loads);
    if (c.loads) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(backend.characterSet), CharacterSetBytes),
                c.expected);
    }
  }
}

// Whichever call fails, the character set stays as it was.
TEST_F(FontFileTest, AFailedOpenReadOrCloseLoadsNothing) {
  std::string path = Write("FONT.FNT", FontBytes(CharacterSetBytes, 6));
  // In the Close turn the glyphs have already been read in full, so passing requires that they be
  // handed to the backend only after the close succeeds.
  for (FileCall call : {FileCall::Open, FileCall::Read, FileCall::Close}) {
    SCOPED_TRACE(static_cast<int>(call));
    ResetFileFaults();
    InjectFileFault(call, 1, EIO);
    backend.characterSetLoads = 0;
    LoadFontFile(path, 0);
    // Proves that the fault was really met; otherwise a load abandoned earlier for another reason
    // would pass too.
    EXPECT_EQ(FileFaults.injected, 1);
    EXPECT_EQ(backend.characterSetLoads, 0);
  }
  // Fault state outlives the test. The checks in the loop are non-fatal, so this reset is reached
  // even when one fails.
  ResetFileFaults();
}

// A read-only font file is read: nothing is written to it.
TEST_F(FontFileTest, ReadOnlyFileIsLoaded) {
  std::string path = Write("RO.FNT", FontBytes(CharacterSetBytes, 5));
  // Replaces all permission bits, so for an ordinary user an open that also asks for write access
  // fails.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  LoadFontFile(path, 0);
  EXPECT_EQ(backend.characterSetLoads, 1);
}

}  // namespace
