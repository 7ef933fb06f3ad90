/*
 * Drives the whole program with scripted keys, files and arguments, then checks the screen, the
 * console lines, the exit code and the files it leaves. A test builds a Script, mostly through
 * EditScript, hands it to RunScript and reads the ScriptResult. When the program still wants a key
 * after the script's last one, the run stops with ended false and the screen as it stood; a run
 * that leaves the program has ended true and its output in console. Rows and columns count from 1,
 * with the menu bar on row 1.
 */
#include "shell/program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_text.h"
#include "script_runner.h"
#include "store/ems.h"

namespace {

const std::vector<std::string> UsageText = {
    "Usage:",
    "TorVelix filename",
    "",
    "Where filename is the name of the .ASM file you want to edit.",
    "(But without the .ASM extension)",
    "Please note that the file must already exist (Yeah I know it's stupid).",
    "",
    "Why is it so stupid? 'cause I haven't finished my files-menu",
    "routines yet... But I'm working on them! (Should be ready for v0.69ß)",
};

// A negative count turns into a huge size_t and std::string throws, so callers must keep their
// widths within the field.
std::string Blanks(int count) {
  return std::string(count, ' ');
}

const std::string Indicator = " 1:1 ════";

// The program started on hello.asm; the memory dialog's proposal accepted.
Script EditScript(std::initializer_list<KeyCode> keys,
                  std::vector<ScriptFile> files = {{"hello.asm", "abc\r\n"}}) {
  return StartedOnHello(std::move(files), keys);
}

// The first text row is columns 2 to 79 of row 3, 78 cells between the frame sides: "abc" is
// followed by 75 blanks. firstLine must be plain ASCII of at most 78 characters, since size()
// counts bytes. The ASSERT leaves this helper only; the calling test goes on.
void ExpectWaitingWithText(const ScriptResult& result, std::string_view firstLine) {
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.Text(3, 2, 79), std::string(firstLine) + Blanks(78 - firstLine.size()));
}

TEST(ProgramTest, WrongCommandLineShowsUsageAfterTheDialogAndFreesTheMemory) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
  };
  // hello.asm exists in each case, so the last one shows that the name with its extension typed is
  // refused like a missing file.
  const Case cases[] = {
      {"no argument", {}},
      {"two arguments", {"hello", "more"}},
      {"no such file", {"missing"}},
      {"the extension typed", {"hello.asm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script script;
    script.arguments = c.arguments;
    script.files = {{"hello.asm", "abc\r\n"}};
    // This Enter answers the memory dialog, which comes before the arguments are judged; without
    // it the run would stop there with ended false.
    AddKeys(script, {KeyEnter});
    ScriptResult result = RunScript(script);
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.closed);
    EXPECT_EQ(result.console, UsageText);
    // Asked after the run: the pages taken for the text must be free again on this way out too.
    EXPECT_EQ(EmsGetFreePages(), 512);
    EXPECT_EQ(result.FileBytes("TORVELIX.CFG"), "<missing>");
  }
}

// The file was found but cannot be opened for reading and writing: the
// usage text, then the file's name and the system's reason.
TEST(ProgramTest, RefusedSourceIsNamedAfterTheUsage) {
  struct Case {
    const char* what;
    std::vector<ScriptFile> files;
    std::string line;  // after the usage text; empty for none
  };
  // A file placed below hello.asm makes that name a directory, which is found but cannot be opened
  // for writing. In the second case nothing is found, so no reason line follows the usage.
  const Case cases[] = {
      {"a directory", {{"hello.asm/inside", ""}}, "hello.asm: Is a directory"},
      {"no such file", {{"other.asm", ""}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptResult result = RunScript(StartedOnHello(c.files));
    ASSERT_TRUE(result.ended);
    std::vector<std::string> expected = UsageText;
    if (!c.line.empty())
      expected.push_back(c.line);
    EXPECT_EQ(result.console, expected);
  }
}

// The warning stands over the text it speaks of, not over an empty window.
TEST(ProgramTest, StartUpCutWarningComesAfterTheWindow) {
  // The second line has 80 characters, two over the limit, and no line end.
  ScriptResult result =
      RunScript(EditScript({}, {{"hello.asm", "abc\r\n" + std::string(80, 'x')}}));
  ExpectWaitingWithText(result, "abc");
  bool warned = false;
  for (int row = 2; row <= 24; ++row)
    warned |= result.Text(row).find("1 line longer than 78 characters was cut to 78.") !=
              std::string::npos;
  EXPECT_TRUE(warned);
}

TEST(ProgramTest, LowerCaseArgumentFindsTheFileAndTitlesTheFrame) {
  Script script = EditScript({}, {{"dir/hello.asm", "mov A,B\r\n"}});
  script.arguments = {"dir/hello"};
  ScriptResult result = RunScript(script);
  ExpectWaitingWithText(result, "mov A,B");
  // " dir/HELLO.ASM " is 15 characters, centred on the frame from 1 to 80.
  EXPECT_EQ(result.Text(2), "╔" + Repeat("═", 31) + " dir/HELLO.ASM " + Repeat("═", 32) + "╗");
  // The title starts at column 33, after the corner and 31 bars; these are its first three cells.
  EXPECT_EQ(result.Attributes(2, 33, 35), "1F 1F 1F");
}

TEST(ProgramTest, DesktopAndIndicatorAfterStartUp) {
  ScriptResult result = RunScript(EditScript({}));
  ExpectWaitingWithText(result, "abc");
  EXPECT_EQ(result.Text(1), "  File  Misc.  Compile  Colors" + Blanks(28) + "Help" + Blanks(18));
  EXPECT_EQ(result.Text(25), "  [F1] Help  [F2] Save  [F3] Open" + Blanks(47));
  // F1 and F2 have keys behind them; F3 is only a hint.
  EXPECT_EQ(result.Attributes(25, 3, 33),
            "74 74 74 74 70 70 70 70 70 70 70 74 74 74 74 70 70 70 70 70 70 70 73 73 73 73 70 "
            "73 73 73 73");
  EXPECT_EQ(result.Text(24, 1, 16), "╚═════" + Indicator + "═");
  EXPECT_EQ(result.Attributes(24, 7, 15), "1F 1F 1F 1F 1F 1F 1F 1F 1F");
  EXPECT_EQ(result.Text(23), "║" + Blanks(78) + "║");
}

TEST(ProgramTest, ExitPrintsTheBannerWritesTheSettingsAndNotTheSource) {
  Script script = EditScript({KeyCode::Char('x')});
  AddExit(script);
  // The typed x is unsaved, so Exit asks: Down moves from Save to Discard and Enter takes it. That
  // is why hello.asm still holds abc at the end.
  AddKeys(script, {KeyDown, KeyEnter});
  ScriptResult result = RunScript(script);
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(result.closed);
  ASSERT_EQ(result.console.size(), 4u);
  EXPECT_EQ(result.console[0].rfind("Torvelix v0.70ß,", 0), 0u) << result.console[0];
  EXPECT_EQ(result.console[1], std::string(62, '~'));
  EXPECT_EQ(result.console[2], "");
  EXPECT_EQ(result.console[3], "All settings have been saved.");
  std::string settings = result.FileBytes("TORVELIX.CFG");
  // 32 colour entries plus one byte each for rows, font and syntax colouring.
  ASSERT_EQ(settings.size(), 35u);
  EXPECT_EQ(settings.substr(0, 11),
            std::string("\x17\x07\x1D\x1D\x1D\x19\x1F\x1F\x00\x7F\x7F", 11));
  // The tail from offset 30: colour entries 30 and 31, then 0x19 for 25 rows, font 0 and syntax 0.
  // The length 5 is passed because a plain literal would end at its first zero byte.
  EXPECT_EQ(settings.substr(30), std::string("\x1F\x4C\x19\x00\x00", 5));
  EXPECT_EQ(result.FileBytes("hello.asm"), "abc\r\n");
  EXPECT_EQ(EmsGetFreePages(), 512);
  EXPECT_EQ(result.Text(1), Blanks(80));
  EXPECT_EQ(result.Attributes(1, 1, 1), "07");
}

TEST(ProgramTest, FailedSettingsWriteIsReported) {
  Script script = EditScript({});
  // A file below this name makes TORVELIX.CFG a directory, so writing the settings fails. The exit
  // code stays 0, and the fourth console line must carry some reason after its fixed start.
  script.files.push_back({"TORVELIX.CFG/inside", ""});
  AddExit(script);
  ScriptResult result = RunScript(script);
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  ASSERT_EQ(result.console.size(), 4u);
  const std::string start = "The settings could not be saved: ";
  EXPECT_EQ(result.console[3].rfind(start, 0), 0u) << result.console[3];
  EXPECT_GT(result.console[3].size(), start.size());
}

TEST(ProgramTest, F2SavesOnEitherScreen) {
  ScriptResult edit = RunScript(EditScript({KeyCode::Char('x'), KeyF2}));
  EXPECT_EQ(edit.FileBytes("hello.asm"), "xabc\r\n");
  ScriptResult assembler = RunScript(EditScript({KeyCode::Char('y'), KeyAlt2, KeyF2}));
  EXPECT_EQ(assembler.FileBytes("hello.asm"), "yabc\r\n");
}

TEST(ProgramTest, AssemblerScreenShowsEmptyPanesAndIgnoresEditingKeys) {
  ScriptResult shown = RunScript(EditScript({KeyAlt2}));
  ASSERT_FALSE(shown.ended);
  EXPECT_EQ(shown.Text(2),
            "╔════════ Compilation status ══════════╗"
            "╔════════ Compilation errors ══════════╗");
  for (int row = 3; row <= 23; ++row)
    EXPECT_EQ(shown.Text(row), "║" + Blanks(38) + "║║" + Blanks(38) + "║") << "row " << row;
  EXPECT_EQ(shown.Text(24), "╚" + Repeat("═", 38) + "╝╚" + Repeat("═", 38) + "╝");
  EXPECT_EQ(shown.Attributes(12, 1, 2), "1F 1F");
  EXPECT_EQ(shown.Attributes(12, 79, 80), "1F 1F");

  // Right, Down, x, Enter and Delete are pressed on the assembler screen. If the editor took one
  // of them, the text, the row below it or the cursor indicator would differ from the start.
  ScriptResult back = RunScript(
      EditScript({KeyAlt2, KeyRight, KeyDown, KeyCode::Char('x'), KeyEnter, KeyDelete, KeyAlt1}));
  ExpectWaitingWithText(back, "abc");
  EXPECT_EQ(back.Text(2, 35, 45), " HELLO.ASM ");
  EXPECT_EQ(back.Text(4), "║" + Blanks(78) + "║");
  EXPECT_EQ(back.Text(24, 7, 15), Indicator);
}

TEST(ProgramTest, FiftyRowsFromTheSettingsFile) {
  // A complete settings file: 32 colour bytes, then 0x32 for 50 rows, font 0 and syntax 0.
  std::string settings(32, '\x17');
  settings += std::string("\x32\x00\x00", 3);
  ScriptResult result =
      RunScript(EditScript({}, {{"hello.asm", "abc\r\n"}, {"TORVELIX.CFG", settings}}));
  ExpectWaitingWithText(result, "abc");
  EXPECT_EQ(result.Text(48), "║" + Blanks(78) + "║");
  EXPECT_EQ(result.Text(49, 1, 15), "╚═════" + Indicator);
  EXPECT_EQ(result.Text(50, 1, 6), "  [F1]");
}

// Alt+Enter is the scan code 1Ch alone, as the Esc and Enter of a terminal
// decode: neither the pull-down nor the editor acts on it.
TEST(ProgramTest, AltEnterChangesNothingInAPullDownOrTheEditWindow) {
  const KeyCode altEnter = KeyCode::Scan(0x1C);
  ScriptResult menu = RunScript(EditScript({KeyAltF, altEnter}));
  ASSERT_FALSE(menu.ended);
  // New is still highlighted in the open menu; an Enter would have put New's question on the
  // screen.
  EXPECT_EQ(menu.Text(3, 2, 23), "│ New" + Blanks(16) + "│");
  EXPECT_EQ(menu.Attributes(3, 3, 4), "20 20");

  // The cursor stands between a and b, where an Enter would split the line: row 4 would hold bc
  // and the indicator would leave 1:2.
  ScriptResult edit = RunScript(EditScript({KeyRight, altEnter, KeyF2}));
  ExpectWaitingWithText(edit, "abc");
  EXPECT_EQ(edit.Text(4), "║" + Blanks(78) + "║");
  EXPECT_EQ(edit.Text(24, 7, 15), " 1:2 ════");
  EXPECT_EQ(edit.FileBytes("hello.asm"), "abc\r\n");
}

TEST(ProgramTest, FileMenuPullDownOverTheDesktop) {
  ScriptResult result = RunScript(EditScript({KeyAltF}));
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.Text(1, 1, 9), "  File  M");
  // The open title is the six cells from 2 to 7, File with a blank on each side; 24 marks its F,
  // while 70 and 74 are the bar's own colours.
  EXPECT_EQ(result.Attributes(1, 1, 9), "70 20 24 20 20 20 20 70 74");
  // The longest items have 18 characters: the box is 20 columns inside.
  EXPECT_EQ(result.Text(2, 2, 23), "┌" + Repeat("─", 20) + "┐");
  EXPECT_EQ(result.Text(3, 2, 23), "│ New" + Blanks(16) + "│");
  EXPECT_EQ(result.Attributes(3, 3, 22), Repeat("20 ", 19) + "20");
  EXPECT_EQ(result.Text(4, 2, 23), "│ Open          (F3) │");
  EXPECT_EQ(result.Attributes(4, 3, 4), "70 70");
  EXPECT_EQ(result.Text(6, 2, 23), "│ (Save as...)       │");
  EXPECT_EQ(result.Text(7, 2, 23), "├" + Repeat("─", 20) + "┤");
  EXPECT_EQ(result.Text(10, 2, 23), "│ Exit       (Alt+X) │");
  EXPECT_EQ(result.Text(11, 2, 23), "└" + Repeat("─", 20) + "┘");
  EXPECT_EQ(result.Attributes(12, 4, 25), Repeat("08 ", 21) + "08");
  EXPECT_EQ(result.Text(25), Blanks(80));
}

TEST(ProgramTest, NewAsksAndOnlyYesEmptiesTheText) {
  ScriptResult asked = RunScript(EditScript({KeyAltF, KeyEnter}));
  ASSERT_FALSE(asked.ended);
  EXPECT_EQ(asked.Text(8, 19, 19), "┌");
  EXPECT_EQ(asked.Text(9, 21, 59), "Warning: Current content of edit window");
  EXPECT_EQ(asked.Text(10, 21, 60), "         will be lost if you don't save!");
  EXPECT_EQ(asked.Text(11, 21, 60), "Do you want to open a new window anyway?");
  EXPECT_EQ(asked.Text(15, 37, 43), "│ Yes │");
  EXPECT_EQ(asked.Attributes(15, 38, 38), "20");

  struct Case {
    const char* what;
    std::vector<KeyCode> answer;
    bool emptied;
  };
  const Case cases[] = {
      {"Yes", {KeyEnter}, true},
      {"No", {KeyDown, KeyEnter}, false},
      {"Esc", {KeyEsc}, false},
      {"Right stays out of the menus", {KeyRight}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The x is unsaved when New is chosen, and the F2 at the end shows which text and name the
    // editor holds. After Yes it writes an empty line to NONAME00.ASM and hello.asm keeps abc;
    // otherwise hello.asm gets xabc.
    Script script = EditScript({KeyCode::Char('x'), KeyAltF, KeyEnter});
    for (const KeyCode& key : c.answer)
      script.keys.push_back(Bios(key));
    AddKeys(script, {KeyF2});
    ScriptResult result = RunScript(script);
    ExpectWaitingWithText(result, c.emptied ? "" : "xabc");
    // "Warning:" stood in these eight cells, so blanks mean the box is gone.
    EXPECT_EQ(result.Text(9, 21, 28), Blanks(8));
    EXPECT_EQ(result.Text(2, 35, 45), " HELLO.ASM ");
    EXPECT_EQ(result.Text(25, 1, 6), "  [F1]");
    EXPECT_EQ(result.FileBytes("hello.asm"), c.emptied ? "abc\r\n" : "xabc\r\n");
    EXPECT_EQ(result.FileBytes("NONAME00.ASM"), c.emptied ? "\r\n" : "<missing>");
  }
}

// Down and Enter choose Open; the x makes it ask, and the second Down and Enter choose Discard.
// The reload brings back abc with the cursor at 1:1.
TEST(ProgramTest, OpenReloadsTheFileAndRedrawsTheWindow) {
  ScriptResult result =
      RunScript(EditScript({KeyCode::Char('x'), KeyAltF, KeyDown, KeyEnter, KeyDown, KeyEnter}));
  ExpectWaitingWithText(result, "abc");
  EXPECT_EQ(result.Text(24, 7, 15), Indicator);
}

// End, Enter and z add a second line before the reload. Row 4 shows that the screen lost it, and
// the F2 that the store did too.
TEST(ProgramTest, OpenDropsTheLinesAfterTheReloadedText) {
  Script script = EditScript(
      {KeyEnd, KeyEnter, KeyCode::Char('z'), KeyAltF, KeyDown, KeyEnter, KeyDown, KeyEnter, KeyF2});
  ScriptResult result = RunScript(script);
  EXPECT_EQ(result.Text(4, 2, 3), "  ");
  EXPECT_EQ(result.FileBytes("hello.asm"), "abc\r\n");
}

TEST(ProgramTest, WithoutADriverOnlyTheRequirementIsPrinted) {
  Script script = EditScript({});
  script.emsPresent = false;
  ScriptResult result = RunScript(script);
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(result.closed);
  EXPECT_EQ(result.console,
            (std::vector<std::string>{"Torvelix requires a EMS driver with at least",
                                      "128K of free EMS memory."}));
}

}  // namespace

namespace {

TEST(ProgramTest, NewAndOpenOnTheAssemblerScreenLeaveItsPanes) {
  // Enter picks New and the added Enter answers Yes; Down moves to Open and the added Enter picks
  // it, with no question since nothing was changed. In both runs the panes must stay as they were.
  for (KeyCode item : {KeyEnter, KeyDown}) {
    Script script = EditScript({KeyAlt2, KeyAltF, item});
    AddKeys(script, {KeyEnter});
    ScriptResult result = RunScript(script);
    ASSERT_FALSE(result.ended);
    EXPECT_EQ(result.Text(3), "║" + Blanks(38) + "║║" + Blanks(38) + "║");
    EXPECT_EQ(result.Text(2, 10, 29), " Compilation status ");
  }
}

}  // namespace

namespace {

// A file deep in directories gives a frame title wider than the screen.
// The frame keeps both corners; the title keeps the file's name.
TEST(ProgramTest, ALongPathIsCutToFitBetweenTheFramesCorners) {
  // Over 240 characters cannot fit in the 78 cells between the corners. The cut takes the front
  // away: two dots, 63 e, /HELLO.ASM and a blank on each side make 77, leaving one bar on the
  // right.
  const std::string directory = std::string(120, 'd') + "/" + std::string(120, 'e');
  Script script = EditScript({}, {{directory + "/hello.asm", "abc\r\n"}});
  script.arguments = {directory + "/hello"};
  ScriptResult result = RunScript(script);
  ExpectWaitingWithText(result, "abc");
  EXPECT_EQ(result.Text(2), "╔ .." + std::string(63, 'e') + "/HELLO.ASM ═╗");
  EXPECT_EQ(result.Text(1, 1, 30), "  File  Misc.  Compile  Colors");
}

}  // namespace
