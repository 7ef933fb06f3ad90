/*
 * Drives the Compile menu through whole program runs and checks the screen and the files that come
 * out. CompileScript opens a small hello.asm and plays the keys; tests that need another source
 * replace script.files before RunScript. Most scripts stop while the program still waits for a
 * key, so the page shows the menu, the Information box or the assembler screen as it stood then.
 * The last group checks the memory map and the boot logo warning below the compilation steps.
 */
#include "ui/compile_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "example_files.h"
#include "screen_text.h"
#include "script_runner.h"

namespace {

// hello.asm goes in front of the extra files. Its single comment line emits no code of its own,
// which keeps the expected figures small.
Script CompileScript(std::initializer_list<KeyCode> keys, std::vector<ScriptFile> extra = {}) {
  extra.insert(extra.begin(), {"hello.asm", "; nothing here\r\n"});
  return StartedOnHello(std::move(extra), keys);
}

TEST(CompileMenuTest, PullDownUnderItsTitle) {
  ScriptResult result = RunScript(CompileScript({KeyAltC}));
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.Text(1, 15, 23), " Compile ");
  // Columns 15 to 17 hold a blank, the C and the o of the title; the C alone has the attribute of
  // the shortcut letter.
  EXPECT_EQ(result.Attributes(1, 15, 17), "20 24 20");
  // "Compile as subroutine" has 21 characters: the box is 23 columns inside.
  EXPECT_EQ(result.Text(2, 15, 39), "┌" + Repeat("─", 23) + "┐");
  EXPECT_EQ(result.Text(3, 15, 39), "│ Compile as GamePak    │");
  EXPECT_EQ(result.Text(4, 15, 39), "│ Compile as subroutine │");
  EXPECT_EQ(result.Text(5, 15, 39), "├" + Repeat("─", 23) + "┤");
  EXPECT_EQ(result.Text(6, 15, 39), "│ Information...        │");
}

TEST(CompileMenuTest, CompilingShowsTheAssemblerScreenUntilAlt1) {
  ScriptResult compiled = RunScript(CompileScript({KeyAltC, KeyEnter}));
  ASSERT_FALSE(compiled.ended);
  EXPECT_EQ(compiled.Text(2, 10, 29), " Compilation status ");
  EXPECT_EQ(compiled.Text(4, 3, 17), "Cleaning ROM...");

  // Down picks the second item, so the two runs together cover both ways of compiling.
  ScriptResult back = RunScript(CompileScript({KeyAltC, KeyDown, KeyEnter, KeyAlt1}));
  ASSERT_FALSE(back.ended);
  EXPECT_EQ(back.Text(3, 2, 15), "; nothing here");
}

TEST(CompileMenuTest, InformationBeforeAnyCompilation) {
  // Up from the first item wraps to the last, which is Information.
  ScriptResult result = RunScript(CompileScript({KeyAltC, KeyUp, KeyEnter}));
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.Text(6, 11, 69),
            "╔" + Repeat("═", 22) + " Information " + Repeat("═", 22) + "╗");
  const std::vector<std::string> left = {
      "─────────── Program ───────────", "Source compiled :      0 lines",
      "Code size       : xxxxxx bytes",  "Labels          :      0",
      "Constants       :      0",        "Variables       :      0",
      "CheckSum        :   0000h",       "Complement      :     00h",
  };
  for (size_t i = 0; i < left.size(); ++i) {
    int row = 8 + static_cast<int>(i);
    // The text starts in column 14, so its last column is 13 plus its width. Columns counts cells
    // and not bytes, which matters for the line characters in the first entry.
    EXPECT_EQ(result.Text(row, 14, 13 + Columns(left[i])), left[i]) << "row " << row;
  }
  EXPECT_EQ(result.Text(9, 48, 65), "Version   :    4.0");
  EXPECT_EQ(result.Text(10, 48, 65), "PageSeg   :  D000h");
  // The script's default of 512 EMS pages at 16K each gives 8192K, and 8192K less the 2448K in use
  // leaves 5744K.
  EXPECT_EQ(result.Text(11, 48, 65), "Total     :  8192K");
  EXPECT_EQ(result.Text(12, 48, 65), "TorVelix  :  2448K");
  EXPECT_EQ(result.Text(13, 48, 65), "Free      :  5744K");
  EXPECT_EQ(result.Attributes(13, 14, 15), "73 73");
  EXPECT_EQ(result.Attributes(12, 14, 15), "70 70");
}

// Down and q come before the closing key and must leave the box open, or the final Enter or Esc
// would reach the editor. The last run ends on F1 and finds the box still there.
TEST(CompileMenuTest, InformationWaitsForEnterOrEsc) {
  for (KeyCode close : {KeyEnter, KeyEsc}) {
    ScriptResult result =
        RunScript(CompileScript({KeyAltC, KeyUp, KeyEnter, KeyDown, KeyCode::Char('q'), close}));
    ASSERT_FALSE(result.ended);
    EXPECT_EQ(result.Text(9, 14, 20), "       ");
    EXPECT_EQ(result.Text(3, 2, 15), "; nothing here");
    EXPECT_EQ(result.Text(25, 3, 6), "[F1]");
  }
  ScriptResult open = RunScript(CompileScript({KeyAltC, KeyUp, KeyEnter, KeyDown, KeyF1}));
  EXPECT_EQ(open.Text(9, 14, 28), "Source compiled");
}

// A HELLO.GB of 32768 bytes already on disk must not count as compiled code. After compiling, nop
// gives one byte and .db two, so both the file and the box say 3.
TEST(CompileMenuTest, InformationCountsEmittedBytesNotTheFileSize) {
  ScriptResult before = RunScript(
      CompileScript({KeyAltC, KeyUp, KeyEnter}, {{"HELLO.GB", std::string(32768, '\0')}}));
  EXPECT_EQ(before.Text(10, 14, 43), "Code size       : xxxxxx bytes");

  Script script = CompileScript({KeyAltC, KeyDown, KeyEnter, KeyAltC, KeyUp, KeyEnter});
  script.files = {{"hello.asm", "nop\r\n.db 01h,02h\r\n"}};
  ScriptResult after = RunScript(script);
  EXPECT_EQ(after.FileBytes("HELLO.BIN").size(), 3u);
  EXPECT_EQ(after.Text(10, 14, 43), "Code size       :      3 bytes");
}

}  // namespace

namespace {

// The three bytes of code are the checksums themselves. The complement starts at 0 and loses each
// of the 25 header bytes 0134h to 014Ch plus one; with zero bytes that is -25, or E7h. The
// checksum adds up the image without its own two bytes, where E7h is the one byte that is not
// zero, so it is 00E7h.
TEST(CompileMenuTest, GamePakOfAnEmptySourceFillsTheChecksumsShownByInformation) {
  ScriptResult result = RunScript(CompileScript({KeyAltC, KeyEnter, KeyAltC, KeyUp, KeyEnter}));
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.FileBytes("HELLO.GB").size(), 32768u);
  EXPECT_EQ(result.Text(9, 14, 43), "Source compiled :      1 lines");
  EXPECT_EQ(result.Text(10, 14, 43), "Code size       :      3 bytes");
  EXPECT_EQ(result.Text(14, 14, 38), "CheckSum        :   00E7h");
  EXPECT_EQ(result.Text(15, 14, 38), "Complement      :     E7h");
  EXPECT_EQ(result.Attributes(15, 36, 37), "73 73");

  // Esc uncovers the assembler screen again: the status text returns on a row the box had covered.
  ScriptResult closed =
      RunScript(CompileScript({KeyAltC, KeyEnter, KeyAltC, KeyUp, KeyEnter, KeyEsc}));
  EXPECT_EQ(closed.Text(15, 3, 21), "Compile successful.");
  EXPECT_EQ(closed.Text(11, 48, 65), std::string(18, ' '));
}

// The messages are drawn again after Alt+1 and Alt+2, but the status texts are not, so row 4 of
// the left pane is blank. A failed compilation writes no output file.
TEST(CompileMenuTest, MessagesOfAFailedCompilationStayAcrossScreenSwitches) {
  Script script = CompileScript({KeyAltC, KeyDown, KeyEnter, KeyAlt1, KeyAlt2});
  script.files = {{"hello.asm", "rst 07h\r\n"}};
  ScriptResult result = RunScript(script);
  ASSERT_FALSE(result.ended);
  EXPECT_NE(result.Text(4, 43, 79), std::string(37, ' '));
  EXPECT_EQ(result.Attributes(4, 43, 43), "1C");
  EXPECT_EQ(result.Text(4, 3, 17), std::string(15, ' '));
  EXPECT_EQ(result.FileBytes("HELLO.BIN"), "<missing>");
}

}  // namespace

namespace {

// The example with its line ends as the editor keeps them on disk.
std::string HelloSource() {
  return WithCrlf(ExampleFile("hello.asm"));
}

// Replaces the files CompileScript put in, so that only the given source is opened as hello.asm,
// with the tiles beside it.
ScriptResult CompiledGamePak(const std::string& source) {
  Script script = CompileScript({KeyAltC, KeyEnter});
  script.files = {{"hello.asm", source}, {"TILES.BIN", ExampleFile("TILES.BIN")}};
  return RunScript(script);
}

TEST(CompileMenuTest, AGoodCompilationMapsTheImageUnderDone) {
  // Each half has 16384 bytes. The lower one loses 0100h and the checksum bytes 014Dh to 014Fh,
  // which leaves 16380; the upper one loses 4000h, which leaves 16383. The longest free run below
  // is 0150h to 3FFFh, 16048 bytes, so the one from 4001h wins.
  ScriptResult result = CompiledGamePak(".org 0100h\r\nnop\r\n.org 4000h\r\nnop\r\n");
  ASSERT_EQ(result.Text(19, 3, 7), "Done.");
  // Used: 0100h, the three checksum bytes and 4000h.
  const std::vector<std::string> map = {
      "Used            : 5 bytes",
      "Free 0000h-3FFFh: 16380 bytes",
      "Free 4000h-7FFFh: 16383 bytes",
      "Largest free run: 4001h-7FFFh",
  };
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(result.Text(20 + i, 3, 2 + Columns(map[i])), map[i]) << "row " << 20 + i;
  EXPECT_EQ(result.Text(24, 1, 1), "╚");
  EXPECT_EQ(result.Text(18, 3, 32), "Warning: no boot logo at 0104h");
  EXPECT_EQ(result.Attributes(18, 3, 3), "1E");
}

TEST(CompileMenuTest, TheLogoWarningComesExactlyWhenALogoByteDiffers) {
  std::string hello = HelloSource();
  ScriptResult good = CompiledGamePak(hello);
  ASSERT_EQ(good.Text(19, 3, 7), "Done.");
  EXPECT_EQ(good.Text(18, 3, 39), std::string(37, ' '));

  // The two pairs are the first and the last two bytes of the logo, so a comparison that starts
  // late or stops early is noticed.
  for (const char* logoByte : {"CEh,EDh", "33h,3Eh"}) {
    SCOPED_TRACE(logoByte);
    std::string changed = hello;
    size_t at = changed.find(logoByte);
    ASSERT_NE(at, std::string::npos);
    // Changes one digit, so the source still compiles: CEh becomes FEh at offset 0, and 3Eh
    // becomes 3Fh at offset 5.
    changed[at + (changed[at] == 'C' ? 0 : 5)] = 'F';
    ScriptResult bad = CompiledGamePak(changed);
    ASSERT_EQ(bad.Text(19, 3, 7), "Done.");
    EXPECT_EQ(bad.Text(18, 3, 32), "Warning: no boot logo at 0104h");
  }
}

// Row 18 is checked too: without an image there is no logo warning either.
TEST(CompileMenuTest, AFailedCompilationShowsNoMap) {
  ScriptResult result = CompiledGamePak("rst 07h\r\n");
  EXPECT_EQ(result.Text(20, 3, 39), std::string(37, ' '));
  EXPECT_EQ(result.Text(18, 3, 39), std::string(37, ' '));
}

}  // namespace
