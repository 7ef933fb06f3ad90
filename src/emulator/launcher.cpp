/*
 * Launches an external emulator as a child process and keeps track of the one still running. A
 * launch turns the setting or a default name into words, resolves the program, ends the previous
 * child, opens the log and spawns. It then watches the child briefly to tell an early failure from
 * a start. Launcher.running carries the pid from one launch to the next, and EndLaunchedEmulator
 * clears it and reaps the process.
 */
#include "emulator/launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

extern char** environ;

namespace {

constexpr std::string_view DefaultEmulators[] = {"mgba-qt", "mgba"};
// How long a failing emulator gets to fail before it counts as started,
// and how long a running one gets to end before it is killed.
constexpr auto FailureWatch = std::chrono::milliseconds(400);
constexpr auto EndingGrace = std::chrono::milliseconds(500);
constexpr auto WatchStep = std::chrono::milliseconds(20);

struct LauncherRecord {
  // Must name a child not yet waited for: until then the system cannot give its pid to another
  // process, so a signal cannot hit a stranger.
  pid_t running = 0;  // the emulator started last, 0 when none runs
};
LauncherRecord Launcher;

// The regular-file test matters because directories usually carry the execute bit too.
bool IsExecutableFile(const std::string& name) {
  struct stat info {};
  return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(name.c_str(), X_OK) == 0;
}

bool Exists(const std::string& name) {
  struct stat info {};
  return stat(name.c_str(), &info) == 0;
}

// Waits up to the time given for the process to end; its status when it did.
std::optional<int> WaitForEnd(pid_t process, std::chrono::milliseconds limit) {
  // The process is polled before the deadline is checked, so a limit of zero still takes one look.
  // The result is the raw wait status, to be read with WIFEXITED and WEXITSTATUS.
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    pid_t answer = waitpid(process, &status, WNOHANG);
    if (answer == process || answer < 0)
      return status;
    if (std::chrono::steady_clock::now() >= deadline)
      return std::nullopt;
    std::this_thread::sleep_for(WatchStep);
  }
}

// Skips empty lines, so blank output at the end does not hide the message. Empty when the log
// cannot be read.
std::string LastLine(const std::string& path) {
  std::ifstream log(path);
  std::string line;
  std::string last;
  while (std::getline(log, line))
    if (!line.empty())
      last = line;
  return last;
}

std::vector<std::string> ChooseCommand(const std::string& image, LaunchResult& result) {
  const char* setting = std::getenv("TORVELIX_EMULATOR");
  // A setting that is present but empty counts as not set. One that cannot be split is reported
  // and does not fall back to the defaults.
  if (setting != nullptr && *setting != 0) {
    auto words = SplitCommandLine(setting);
    if (!words || words->empty()) {
      result.outcome = LaunchOutcome::BadSetting;
      return {};
    }
    return PlaceImagePath(*words, image);
  }
  const char* path = std::getenv("PATH");
  for (std::string_view name : DefaultEmulators) {
    std::string found = FindProgram(std::string(name), path != nullptr ? path : "");
    if (!found.empty())
      return {found, image};
  }
  result.outcome = LaunchOutcome::NoEmulator;
  return {};
}

// Standard input from /dev/null, output and errors to the log, its own
// session: the emulator never reads or writes Torvelix's terminal.
bool Spawn(const std::string& program, const std::vector<std::string>& words, int log,
           pid_t& process) {
  // The array holds pointers into words, which must stay unchanged until posix_spawn returns, and
  // ends with the null that marks the end of the arguments.
  std::vector<char*> arguments;
  for (const std::string& word : words)
    arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The duplicates stay open in the emulator, while the log descriptor itself closes on exec
  // because it was opened with O_CLOEXEC.
  posix_spawn_file_actions_adddup2(&actions, log, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, log, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  // No search of PATH happens here, as program is already resolved; the emulator still sees
  // words[0] as its own name. Failure comes back as the return value, not in errno.
  int failure =
      posix_spawn(&process, program.c_str(), &actions, &attributes, arguments.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return failure == 0;
}

// Only a name with a slash can be NotExecutable: "./emu" without the execute bit is, while a plain
// "emu" that no PATH directory offers as executable is NotFound.
LaunchOutcome CheckProgram(const std::string& name, std::string& program) {
  const char* path = std::getenv("PATH");
  program = FindProgram(name, path != nullptr ? path : "");
  if (!program.empty())
    return LaunchOutcome::Started;
  bool withSlash = name.find('/') != std::string::npos;
  return withSlash && Exists(name) ? LaunchOutcome::NotExecutable : LaunchOutcome::NotFound;
}

}  // namespace

std::optional<std::vector<std::string>> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  // Kept apart from word being non-empty, so that '' yields an empty word. Quotes may also sit
  // inside a word: a"b c"d gives the one word ab cd. A backslash is an ordinary character.
  bool inWord = false;
  char quote = 0;
  for (char c : line) {
    if (quote != 0) {
      if (c == quote)
        quote = 0;
      else
        word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord)
        words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quote != 0)
    return std::nullopt;
  if (inWord)
    words.push_back(word);
  return words;
}

std::vector<std::string> PlaceImagePath(std::vector<std::string> words, const std::string& image) {
  bool placed = false;
  for (std::string& word : words) {
    // The search resumes behind the inserted path, so a "%f" in the image's own name is left
    // alone. With "--rom=%f" and "a%f.gb" the match is at 6 and the next search starts at 12, the
    // end of the word.
    for (size_t at = word.find("%f"); at != std::string::npos;
         at = word.find("%f", at + image.size())) {
      word.replace(at, 2, image);
      placed = true;
    }
  }
  if (!placed)
    words.push_back(image);
  return words;
}

std::string FindProgram(const std::string& name, std::string_view path) {
  if (name.find('/') != std::string::npos)
    return IsExecutableFile(name) ? name : "";
  while (!path.empty()) {
    size_t colon = path.find(':');
    // An empty entry between two colons means the current directory, so "/a::/b" tries /a, then
    // ".", then /b.
    std::string_view directory = path.substr(0, colon);
    std::string candidate =
        (directory.empty() ? std::string(".") : std::string(directory)) + "/" + name;
    if (IsExecutableFile(candidate))
      return candidate;
    if (colon == std::string_view::npos)
      break;
    path.remove_prefix(colon + 1);
  }
  return "";
}

LaunchResult LaunchEmulator(const std::string& image, const std::string& logPath) {
  LaunchResult result;
  std::vector<std::string> words = ChooseCommand(image, result);
  if (words.empty())
    return result;
  result.program = words[0];
  std::string program;
  result.outcome = CheckProgram(words[0], program);
  if (result.outcome != LaunchOutcome::Started)
    return result;
  // Comes after the command was checked, so a bad setting leaves the running emulator alone.
  EndLaunchedEmulator();
  // Truncating makes sure lastLogLine can only come from this launch.
  int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (log < 0) {
    result.outcome = LaunchOutcome::LogNotWritten;
    return result;
  }
  pid_t process = 0;
  bool spawned = Spawn(program, words, log, process);
  close(log);
  if (!spawned) {
    result.outcome = LaunchOutcome::NotExecutable;
    return result;
  }
  std::optional<int> ended = WaitForEnd(process, FailureWatch);
  // An early exit with status 0 still counts as started, but the pid is not kept since the process
  // has been reaped.
  if (ended && !(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0)) {
    result.outcome = LaunchOutcome::EndedAtOnce;
    result.lastLogLine = LastLine(logPath);
    return result;
  }
  if (!ended)
    Launcher.running = process;
  result.process = process;
  return result;
}

void EndLaunchedEmulator() {
  if (Launcher.running == 0)
    return;
  pid_t process = Launcher.running;
  Launcher.running = 0;
  // A zero limit just reaps an emulator that has already ended. Otherwise it gets SIGTERM, then
  // SIGKILL after the grace time, and the blocking waitpid leaves no zombie behind.
  if (WaitForEnd(process, std::chrono::milliseconds(0)))
    return;
  kill(process, SIGTERM);
  if (!WaitForEnd(process, EndingGrace)) {
    kill(process, SIGKILL);
    waitpid(process, nullptr, 0);
  }
}
