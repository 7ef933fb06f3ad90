// Starting an external emulator on the built image: the command is split
// into words here and run directly, never through a shell, so nothing in
// the setting or a file name is read as shell syntax.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Words separated by blanks; '...' and "..." keep blanks inside a word.
// Nothing when a quote is not closed.
std::optional<std::vector<std::string>> SplitCommandLine(std::string_view line);

// The words with the image path in place of every "%f", or after the last
// word when no word holds one.
std::vector<std::string> PlaceImagePath(std::vector<std::string> words, const std::string& image);

// The full name of a program: a name with a slash as it is, else the first
// executable file of that name in the directories of path. Empty when none.
std::string FindProgram(const std::string& name, std::string_view path);

enum class LaunchOutcome : uint8_t {
  Started,
  NoEmulator,     // no setting and neither mgba-qt nor mgba on PATH
  BadSetting,     // a quote not closed, or no words
  NotFound,       // the command's program does not exist
  NotExecutable,  // it exists but may not be run
  LogNotWritten,  // the log beside the image cannot be made
  EndedAtOnce,    // it ended with an error right after it started
};

struct LaunchResult {
  LaunchOutcome outcome = LaunchOutcome::NoEmulator;
  std::string program;  // the command's first word
  pid_t process = 0;
  std::string lastLogLine;  // for EndedAtOnce
};

// The emulator command for the image: TORVELIX_EMULATOR when set, else the
// first of mgba-qt and mgba on PATH. Ends the emulator started before, if it
// still runs, then starts the new one in its own session with its output in
// logPath, and waits a moment to see whether it fails at once.
LaunchResult LaunchEmulator(const std::string& image, const std::string& logPath);

// Ends the emulator this program started, if it still runs.
void EndLaunchedEmulator();
