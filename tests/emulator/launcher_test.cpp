/*
 * Checks how a configured emulator command becomes a running process. The first tests call the
 * splitting, image placing and program lookup functions directly, without starting anything. The
 * later ones write shell scripts as emulators, name them in TORVELIX_EMULATOR and press Ctrl+F9 in
 * a scripted run of the whole program. What happened is then read from the files those scripts
 * leave in the run's directory and from the text on the screen.
 */
#include "emulator/launcher.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_fixture.h"

namespace {

using Words = std::vector<std::string>;

TEST(CommandLineTest, WordsAndQuotes) {
  struct Case {
    std::string line;
    Words words;
  };
  // Quotes group characters but do not end a word, so a'b c'd is the one word "ab cd", and ''
  // still yields an empty word. Shell syntax such as $( and ; stays plain text.
  const Case cases[] = {
      {"mgba-qt", {"mgba-qt"}},
      {"  mgba-qt   -l 15 ", {"mgba-qt", "-l", "15"}},
      {"'/opt/my emu/run' --rom \"%f\"", {"/opt/my emu/run", "--rom", "%f"}},
      {"a'b c'd", {"ab cd"}},
      {"emu ''", {"emu", ""}},
      {"emu $(rm -rf x); echo", {"emu", "$(rm", "-rf", "x);", "echo"}},
  };
  for (const Case& c : cases) {
    auto words = SplitCommandLine(c.line);
    ASSERT_TRUE(words.has_value()) << c.line;
    EXPECT_EQ(*words, c.words) << c.line;
  }
  EXPECT_FALSE(SplitCommandLine("emu 'open").has_value());
  EXPECT_FALSE(SplitCommandLine("emu \"open").has_value());
}

TEST(CommandLineTest, ImagePathReplacesPercentFOrIsAppended) {
  EXPECT_EQ(PlaceImagePath({"emu", "-x"}, "A.GB"), (Words{"emu", "-x", "A.GB"}));
  EXPECT_EQ(PlaceImagePath({"emu", "--rom=%f", "%f"}, "A.GB"),
            (Words{"emu", "--rom=A.GB", "A.GB"}));
  // The path put in is not searched again: with an image named %f, each of the two marks becomes
  // %f once and the word comes out unchanged.
  EXPECT_EQ(PlaceImagePath({"emu", "%f%f"}, "%f"), (Words{"emu", "%f%f"}));
}

TEST(CommandLineTest, ProgramsAreLookedUpOnThePath) {
  EXPECT_EQ(FindProgram("sh", "/nonexistent:/bin"), "/bin/sh");
  EXPECT_EQ(FindProgram("no-such-program-here", "/bin:/usr/bin"), "");
  // A name that holds a slash is taken as a path, so it is found even with an empty search path.
  EXPECT_EQ(FindProgram("/bin/sh", ""), "/bin/sh");
}

// A stand-in emulator: it writes down its arguments, its process id and
// its environment, then runs until it is ended.
constexpr std::string_view RecordingEmulator =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$@\" > args.txt\n"
    "echo $$ >> pids.txt\n"
    "env > env.txt\n"
    "echo started\n"
    "exec sleep 30\n";

class LaunchTest : public ::testing::Test {
 protected:
  // These members are built before each test body, so the settings hold before the program runs.
  // The built-in core's fixture leaves DISPLAY unset instead.
  EnvironmentSetting display{"DISPLAY", ":77"};
  EnvironmentSetting wayland{"WAYLAND_DISPLAY", std::nullopt};
  EnvironmentSetting marker{"TORVELIX_TEST_MARKER", "kept"};
};

// A file that does not exist gives an empty list, the same as an empty file.
std::vector<std::string> Lines(const ScriptResult& result, const std::string& name) {
  std::ifstream file(result.directory / name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);)
    lines.push_back(line);
  return lines;
}

// A directory of this process's own: two runs of the suite side by side must
// not remove each other's stand-in emulators.
std::filesystem::path OwnScratch(const std::string& name) {
  return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
}

bool ProcessGone(pid_t process) {
  // Signal 0 only asks whether the process exists. An ended child that nobody has waited for still
  // does, so true means it was also reaped.
  return kill(process, 0) != 0;
}

void MakeExecutable(const std::filesystem::path& file) {
  chmod(file.c_str(), 0755);
}

TEST_F(LaunchTest, CtrlF9StartsTheCommandWithTheImageAndItsEnvironment) {
  std::filesystem::path scratch = OwnScratch("torvelix-emu-launch");
  std::filesystem::create_directories(scratch);
  std::filesystem::path emulatorFile = scratch / "record.sh";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before it is run.
  std::ofstream(emulatorFile) << RecordingEmulator;
  MakeExecutable(emulatorFile);
  std::string command = "'" + emulatorFile.string() + "' --rom %f -v";
  EnvironmentSetting setting{"TORVELIX_EMULATOR", command.c_str()};

  Script script = StartedOnSprite({KeyCtrlF9});
  ScriptResult first = RunScript(script);
  ASSERT_FALSE(first.ended);
  EXPECT_EQ(Lines(first, "args.txt"), (Words{"--rom", "SPRITE.GB", "-v"}));
  std::vector<std::string> environment = Lines(first, "env.txt");
  EXPECT_NE(std::find(environment.begin(), environment.end(), "TORVELIX_TEST_MARKER=kept"),
            environment.end());
  EXPECT_EQ(Lines(first, "SPRITE.run.log"), (Words{"started"}));
  EXPECT_EQ(first.Text(first.rows, 37, 80).substr(0, 8), "Started ");
  // Columns are inclusive: 2 to 13 are the 12 characters of "; SPRITE.ASM".
  EXPECT_EQ(first.Text(3, 2, 13), "; SPRITE.ASM");  // back on the edit screen

  // Again: the first one is ended and a new one started; Exit ends that.
  AddKeys(script, {KeyCtrlF9});
  AddExit(script);
  ScriptResult again = RunScript(script);
  EXPECT_TRUE(again.ended);
  // The script appends its id at each start, and its exec keeps that id for the sleep, so each
  // line names the process that has to be gone.
  std::vector<std::string> pids = Lines(again, "pids.txt");
  ASSERT_EQ(pids.size(), 2u);
  EXPECT_TRUE(ProcessGone(std::stoi(pids[0])));
  EXPECT_TRUE(ProcessGone(std::stoi(pids[1])));
  std::filesystem::remove_all(scratch);
}

struct BadCase {
  std::string command;
  std::string shown;
};

TEST_F(LaunchTest, FailuresAreShownInABoxAndNothingRuns) {
  std::filesystem::path scratch = OwnScratch("torvelix-emu-bad");
  std::filesystem::create_directories(scratch);
  std::filesystem::path failing = scratch / "fails.sh";
  std::ofstream(failing) << "#!/bin/sh\necho loading\necho 'cannot open display :77' >&2\nexit 3\n";
  MakeExecutable(failing);
  std::filesystem::path plain = scratch / "plain.sh";
  // Left without MakeExecutable, so the file is found but cannot be run.
  std::ofstream(plain) << "#!/bin/sh\n";
  // "Emulator not executable: " takes 25 characters, so the cut at 60 leaves 35 for the path.
  const BadCase cases[] = {
      {"/nonexistent/emulator", "Emulator not found: /nonexistent/emulator"},
      {"no-such-emulator-anywhere --x", "Emulator not found: no-such-emulator-anywhere"},
      // as much of the path as the box holds, however long the scratch path
      {plain.string(), ("Emulator not executable: " + plain.string()).substr(0, 60)},
      {failing.string(), "cannot open display :77"},
      {"emu 'unclosed", "TORVELIX_EMULATOR has a quote that is not closed,"},
  };
  for (const BadCase& c : cases) {
    EnvironmentSetting setting{"TORVELIX_EMULATOR", c.command.c_str()};
    ScriptResult result = RunScript(StartedOnSprite({KeyCtrlF9}));
    ASSERT_FALSE(result.ended);
    // PageText ends each row with a line break, so the expected text must fit within one row of
    // the box.
    EXPECT_NE(PageText(result).find(c.shown), std::string::npos) << c.command << "\n"
                                                                 << PageText(result);
  }
  std::filesystem::remove_all(scratch);
}

TEST_F(LaunchTest, AnImageThatCannotBeWrittenStartsNothing) {
  std::filesystem::path scratch = OwnScratch("torvelix-emu-nowrite");
  std::filesystem::create_directories(scratch);
  std::filesystem::path emulatorFile = scratch / "record.sh";
  std::ofstream(emulatorFile) << RecordingEmulator;
  MakeExecutable(emulatorFile);
  EnvironmentSetting setting{"TORVELIX_EMULATOR", emulatorFile.c_str()};
  Script script = StartedOnSprite({KeyCtrlF9});
  // A file below SPRITE.GB makes that name a directory, so the image cannot be written there.
  script.files.push_back({"SPRITE.GB/in-the-way", ""});
  ScriptResult result = RunScript(script);
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.Text(2, 10, 29), " Compilation status ");
  // The recording script's printf writes at least one line even without arguments, so an empty
  // list means it never ran.
  EXPECT_TRUE(Lines(result, "args.txt").empty());
  std::filesystem::remove_all(scratch);
}

}  // namespace
