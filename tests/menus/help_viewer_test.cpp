// The help viewer in the whole program: Ctrl+F1 and Alt+F1 from the editor.
#include "menus/help_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "menu_script.h"
#include "platform/headless_backend.h"
#include "scratch_directory.h"

namespace {

std::string NumberedTopic(const std::string& name, int lines) {
  std::string text = "[topic] \"" + name + "\"\r\n";
  for (int i = 1; i <= lines; ++i)
    text += "line " + std::to_string(i) + "\r\n";
  return text + "[end]\r\n";
}

const std::string HelpFixture = "[topic] \"MOV\"\r\nmov dest,source\r\ncopies a byte\r\n[end]\r\n" +
                                NumberedTopic("long", 30) + NumberedTopic("short", 10) +
                                NumberedTopic("huge", 120) + NumberedTopic("t21", 21) +
                                NumberedTopic("t22", 22);

// The editor on a one-line source, the cursor moved onto the word in column
// `column`, then the keys.
Script HelpScript(std::string line, int column, std::initializer_list<KeyCode> keys,
                  std::vector<ScriptFile> files = {{"TORVELIX.HLP", HelpFixture}}) {
  Script script = MenuScript({}, std::move(files), line + "\r\n");
  for (int i = 1; i < column; ++i)
    AddKeys(script, {KeyRight});
  AddKeys(script, keys);
  return script;
}

std::string ViewerRow(std::string_view text) {
  return "║ " + std::string(text) + std::string(74 - text.size(), ' ') + "   ║";
}

TEST(HelpViewerTest, CtrlF1OpensTheTopicOfTheWordUnderTheCursor) {
  ScriptResult result = RunScript(HelpScript("  mov A,B", 4, {KeyCtrlF1}));
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.Attributes(1, 1, 4), "73 73 73 73");
  EXPECT_EQ(result.Text(1, 1, 8), "  File  ");
  EXPECT_EQ(result.Text(2), "╔" + Repeat("═", 35) + " Help " + Repeat("═", 37) + "╗");
  EXPECT_EQ(result.Attributes(2, 1, 1), "1F");
  EXPECT_EQ(result.Text(3), ViewerRow(""));
  EXPECT_EQ(result.Text(4), ViewerRow("mov dest,source"));
  EXPECT_EQ(result.Text(5), ViewerRow("copies a byte"));
  EXPECT_EQ(result.Text(23), ViewerRow(""));
  EXPECT_EQ(result.Attributes(4, 2, 4), "1F 17 17");
  EXPECT_EQ(result.Attributes(4, 76, 77), "17 1F");
  EXPECT_EQ(result.Text(24), "╚" + Repeat("═", 78) + "╝");
  EXPECT_EQ(result.Text(25),
            "  [↑] and [↓] to move, [Esc] or [Enter] to quit help." + std::string(27, ' '));
  // The two-line topic cannot scroll: the arrow hint is cyan.
  EXPECT_EQ(result.Attributes(25, 1, 6), "73 73 73 73 73 73");
  EXPECT_EQ(result.Attributes(25, 23, 25), "73 74 74");
  EXPECT_EQ(result.Attributes(25, 29, 34), "70 70 70 70 74 74");
}

TEST(HelpViewerTest, ClosingRestoresTheScreenAndAltF1OpensItAgain) {
  ScriptResult before = RunScript(HelpScript("mov A,B", 1, {}));
  for (KeyCode close : {KeyEsc, KeyEnter}) {
    ScriptResult closed = RunScript(HelpScript("mov A,B", 1, {KeyCtrlF1, KeyDown, close}));
    ASSERT_FALSE(closed.ended);
    EXPECT_EQ(closed.page, before.page);
  }
  ScriptResult again = RunScript(HelpScript("mov A,B", 1, {KeyCtrlF1, KeyEsc, KeyEnd, KeyAltF1}));
  EXPECT_EQ(again.Text(4), ViewerRow("mov dest,source"));
}

std::string StatusRow(std::string_view text) {
  return "  " + std::string(text) + std::string(78 - text.size(), ' ');
}

// The viewer never opens: the page is left as it was but for the status
// line, which says why, until the next key.
TEST(HelpViewerTest, WithoutATopicOrAHelpFileTheStatusLineSaysWhy) {
  struct Case {
    const char* what;
    std::string line;
    std::vector<KeyCode> keys;
    std::vector<ScriptFile> files;
    std::string status;  // the start of the status line; empty: the hints
  };
  const Case cases[] = {
      {"a word without a topic",
       "movx A",
       {KeyCtrlF1},
       {{"TORVELIX.HLP", HelpFixture}},
       StatusRow("No help on movx")},
      {"the start-up topic \"nothing\"",
       "mov",
       {KeyAltF1},
       {{"TORVELIX.HLP", HelpFixture}},
       StatusRow("No help on nothing")},
      {"Ctrl+F1 on a blank", " mov", {KeyCtrlF1}, {{"TORVELIX.HLP", HelpFixture}}, ""},
      {"no help file anywhere", "mov", {KeyCtrlF1}, {}, "  No help file: looked in ., /"},
      {"a directory named TORVELIX.HLP",
       "mov",
       {KeyCtrlF1},
       {{"TORVELIX.HLP/x", ""}},
       "  No help file: looked in ., /"},
      {"F1 without an index topic",
       "mov",
       {KeyF1},
       {{"TORVELIX.HLP", HelpFixture}},
       StatusRow("No help on index")},
      {"the next key puts the hints back",
       "movx A",
       {KeyCtrlF1, KeyLeft},
       {{"TORVELIX.HLP", HelpFixture}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptResult before = RunScript(HelpScript(c.line, 1, {}, c.files));
    Script script = HelpScript(c.line, 1, {}, c.files);
    for (const KeyCode& key : c.keys)
      script.keys.push_back(Bios(key));
    ScriptResult after = RunScript(script);
    ASSERT_FALSE(after.ended);
    for (int row = 1; row < 25; ++row)
      EXPECT_EQ(after.Text(row), before.Text(row)) << "row " << row;
    std::string status = after.Text(25);
    if (c.status.empty())
      EXPECT_EQ(status, before.Text(25));
    else
      EXPECT_EQ(status.substr(0, c.status.size()), c.status);
  }
}

// A word with no topic of its own leads to the topic of its kind, as the
// analyzer sees it; in a comment or a string the kind is the topic at once.
TEST(HelpViewerTest, WordsWithoutATopicLeadToTheTopicOfTheirKind) {
  std::string kinds = NumberedTopic("labels", 1) + NumberedTopic("constants", 2) +
                      NumberedTopic("literals", 3) + NumberedTopic("strings", 4) +
                      NumberedTopic("comments", 5) + NumberedTopic("registers", 6) +
                      NumberedTopic("mov", 7);
  struct Case {
    std::string line;
    int column;
    const char* lastLine;
  };
  const Case cases[] = {
      {"Start:", 1, "line 1"},          {"  jmp @Start", 7, "line 1"},
      {".equ !SPEED 03h", 7, "line 2"}, {"  mov A,3Eh", 9, "line 3"},
      {"  rst 38h", 7, "line 3"},       {".db \"HELLO\"", 6, "line 4"},
      {"; mov the bytes", 1, "line 5"}, {"  nop ; mov", 10, "line 5"},
      {"  mov A,3Eh", 7, "line 6"},     {"  mov A,3Eh", 3, "line 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " at column " + std::to_string(c.column));
    ScriptResult result =
        RunScript(HelpScript(c.line, c.column, {KeyCtrlF1}, {{"TORVELIX.HLP", kinds}}));
    ASSERT_FALSE(result.ended);
    std::string shown;
    for (int row = 4; row <= 10; ++row)
      if (result.Text(row) != ViewerRow(""))
        shown = result.Text(row);
    EXPECT_EQ(shown, ViewerRow(c.lastLine));
  }
  // Alt+F1 shows the kind's topic again, the one that was shown.
  ScriptResult again = RunScript(
      HelpScript("Start:", 1, {KeyCtrlF1, KeyEsc, KeyEnd, KeyAltF1}, {{"TORVELIX.HLP", kinds}}));
  EXPECT_EQ(again.Text(4), ViewerRow("line 1"));
}

TEST(HelpViewerTest, F1OpensTheIndexOnEitherScreen) {
  std::string help = NumberedTopic("index", 3);
  for (KeyCode screen : {KeyAlt1, KeyAlt2}) {
    ScriptResult result =
        RunScript(HelpScript("abc", 1, {screen, KeyF1}, {{"TORVELIX.HLP", help}}));
    ASSERT_FALSE(result.ended);
    EXPECT_EQ(result.Text(6), ViewerRow("line 3"));
  }
}

// PgUp and PgDn move by the 21 rows of the window, Home and End to the ends:
// of the 98 lines kept, the last (buffer line 99) stops one row above the
// window's bottom.
TEST(HelpViewerTest, PageKeysAndHomeAndEndScrollTheTopic) {
  struct Case {
    std::vector<KeyCode> keys;
    const char* firstRow;  // buffer line at the window's top
  };
  const Case cases[] = {
      {{KeyPgDn}, "line 21"},
      {{KeyPgDn, KeyPgDn, KeyPgDn, KeyPgDn, KeyPgDn}, "line 79"},
      {{KeyPgDn, KeyPgDn, KeyPgUp}, "line 21"},
      {{KeyPgDn, KeyPgUp, KeyPgUp}, ""},
      {{KeyEnd}, "line 79"},
      {{KeyEnd, KeyHome}, ""},
      {{KeyEnd, KeyDown, KeyUp}, "line 78"},
  };
  for (const Case& c : cases) {
    Script script = HelpScript("huge", 1, {KeyCtrlF1});
    for (const KeyCode& key : c.keys)
      script.keys.push_back(Bios(key));
    ScriptResult result = RunScript(script);
    ASSERT_FALSE(result.ended);
    EXPECT_EQ(result.Text(3), ViewerRow(c.firstRow)) << c.keys.size() << " keys";
  }
}

// The program's directory is the run's "program": an installation around it
// keeps its data in "share/torvelix".
TEST(HelpViewerTest, HelpFileOfTheCurrentDirectoryWinsThenBesideTheProgramThenInstalled) {
  auto file = [](const std::string& where) {
    return "[topic] \"mov\"\r\nfrom " + where + "\r\n[end]\r\n";
  };
  struct Case {
    std::vector<ScriptFile> files;
    const char* shown;
  };
  const Case cases[] = {
      {{{"TORVELIX.HLP", file("here")},
        {"program/TORVELIX.HLP", file("program")},
        {"installed/TORVELIX.HLP", file("installed")}},
       "from here"},
      {{{"program/TORVELIX.HLP", file("program")}, {"installed/TORVELIX.HLP", file("installed")}},
       "from program"},
      {{{"share/torvelix/TORVELIX.HLP", file("prefix")},
        {"installed/TORVELIX.HLP", file("installed")}},
       "from prefix"},
      {{{"installed/TORVELIX.HLP", file("installed")}}, "from installed"},
      {{{"TORVELIX.HLP/x", ""}, {"installed/TORVELIX.HLP", file("installed")}}, "from installed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    ScriptResult result = RunScript(HelpScript("mov", 1, {KeyCtrlF1}, c.files));
    ASSERT_FALSE(result.ended);
    EXPECT_EQ(result.Text(4), ViewerRow(c.shown));
  }
}

// At 25 rows the window shows 21 buffer lines: a 30-line topic (buffer
// lines 2 to 31) scrolls until top is 12.
TEST(HelpViewerTest, UpAndDownScrollWithinTheTopic) {
  std::vector<KeyCode> downs(15, KeyDown);
  Script bottom = HelpScript("long", 1, {KeyCtrlF1});
  for (const KeyCode& key : downs)
    bottom.keys.push_back(Bios(key));
  ScriptResult scrolled = RunScript(bottom);
  ASSERT_FALSE(scrolled.ended);
  EXPECT_EQ(scrolled.Text(3), ViewerRow("line 11"));
  EXPECT_EQ(scrolled.Text(22), ViewerRow("line 30"));
  EXPECT_EQ(scrolled.Text(23), ViewerRow(""));
  EXPECT_EQ(scrolled.Attributes(25, 1, 4), "70 70 74 74");

  AddKeys(bottom, {KeyUp, KeyUp});
  EXPECT_EQ(RunScript(bottom).Text(3), ViewerRow("line 9"));
  for (int i = 0; i < 20; ++i)
    AddKeys(bottom, {KeyUp});
  ScriptResult top = RunScript(bottom);
  EXPECT_EQ(top.Text(3), ViewerRow(""));
  EXPECT_EQ(top.Text(4), ViewerRow("line 1"));

  ScriptResult fixed = RunScript(HelpScript("short", 1, {KeyCtrlF1, KeyDown, KeyDown}));
  EXPECT_EQ(fixed.Text(4), ViewerRow("line 1"));
}

// The arrow hint turns cyan while the text and three rows fit the screen.
TEST(HelpViewerTest, ArrowHintIsCyanForTopicsOfUpTo21LinesAt25Rows) {
  for (auto [topic, attributes] : {std::pair{"t21", "73 73 73"}, std::pair{"t22", "70 70 74"}}) {
    SCOPED_TRACE(topic);
    ScriptResult result = RunScript(HelpScript(topic, 1, {KeyCtrlF1}));
    ASSERT_FALSE(result.ended);
    EXPECT_EQ(result.Attributes(25, 1, 3), attributes);
  }
}

// At 50 rows the window shows 46 lines; of a 120-line topic 98 are kept,
// and the last of them stops one row above the window's bottom.
TEST(HelpViewerTest, AtFiftyRowsTheWindowIsTallerAndTheTopicCut) {
  Script script =
      HelpScript("huge", 1, {KeyAltM, KeyEnter, KeyCtrlF1}, {{"TORVELIX.HLP", HelpFixture}});
  for (int i = 0; i < 70; ++i)
    AddKeys(script, {KeyDown});
  ScriptResult result = RunScript(script);
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.Text(49), "╚" + Repeat("═", 78) + "╝");
  EXPECT_EQ(result.Text(50, 1, 10), "  [↑] and ");
  EXPECT_EQ(result.Text(3), ViewerRow("line 54"));
  EXPECT_EQ(result.Text(47), ViewerRow("line 98"));
  EXPECT_EQ(result.Text(48), ViewerRow(""));
}

// Outside the scripted runs, the help file is looked for beside the running
// program and in the data directory of the installation prefix.
// When /proc/self/exe cannot be read the program's directory is unknown:
// no installation is looked for around the current directory instead.
TEST(HelpViewerTest, WithTheProgramsPathUnknownTheInstalledDataIsNext) {
  ScratchDirectory outer("torvelix-help");
  auto write = [&](const std::string& where) {
    std::filesystem::create_directories(outer.path() / where);
    std::ofstream(outer.path() / where / "TORVELIX.HLP", std::ios::binary)
        << "[topic] \"mov\"\r\nfrom " << where << "\r\n[end]\r\n";
  };
  write("share/torvelix");
  write("installed");
  std::filesystem::create_directory(outer.path() / "bin");
  DirectoryChange change(outer.path() / "bin");
  ResetAllSubsystems();
  HelpFileLocations = {"", (outer.path() / "installed").string()};
  HeadlessBackend backend;
  UseBackend(&backend);
  EXPECT_THROW(ShowHelpTopic("mov"), ScriptExhausted);
  UseBackend(nullptr);
  EXPECT_EQ(ScreenRowText(4), ViewerRow("from installed"));
  ResetHelpFileLocations();
}

TEST(HelpViewerTest, DefaultLocationsAreTheProgramsDirectoryAndTheInstalledData) {
  ResetHelpFileLocations();
  EXPECT_EQ(HelpFileLocations.besideProgram, std::string(TORVELIX_BINARY_DIR) + "/tests");
  std::string installed = HelpFileLocations.installed;
  EXPECT_EQ(installed.substr(0, 1), "/");
  EXPECT_EQ(installed.substr(installed.size() - 15), "/share/torvelix");
}

}  // namespace
