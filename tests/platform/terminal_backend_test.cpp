// The terminal backend run as a process: the program and the key probe on
// terminals that tmux emulates.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "scratch_directory.h"

namespace {

struct CommandResult {
  int status = -1;
  std::string output;
};

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr)
    return result;
  char buffer[512];
  while (size_t count = std::fread(buffer, 1, sizeof buffer, pipe))
    result.output.append(buffer, count);
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string Binary(const std::string& name) {
  return std::string(TORVELIX_BINARY_DIR) + "/" + name;
}

// The command with a terminal of its own as standard output (the program
// refuses any other), its standard error passed out as the command's
// output and its exit status as the command's.
std::string OnTerminal(const std::string& command) {
  return "script -qec \"" + command + " 2>&3\" /dev/null 3>&1 >/dev/null";
}

// An unknown terminal type, and one that cannot place its cursor.
TEST(TerminalBackend, UnusableTerminalTypeEndsWithANotice) {
  struct Case {
    const char* type;
    const char* notice;
  };
  const Case cases[] = {
      {"torvelix-no-such-terminal",
       "Torvelix cannot use the terminal type \"torvelix-no-such-terminal\".\n"},
      {"dumb", "Torvelix cannot use the terminal type \"dumb\": it cannot place the cursor.\n"},
  };
  // The terminal library keeps what it allocated for the failed screen.
  std::string leaks = "LSAN_OPTIONS=suppressions=" + std::string(TORVELIX_SOURCE_DIR) +
                      "/tests/lsan.supp:print_suppressions=0 ";
  for (const Case& c : cases) {
    CommandResult run =
        RunCommand(OnTerminal(leaks + "TERM=" + c.type + " '" + Binary("torvelix") + "' HELLO") +
                   " </dev/null");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output, c.notice);
  }
}

// Drawn into a file or a pipe, the screen would leave the user typing blind.
TEST(TerminalBackend, OutputThatIsNoTerminalIsRefused) {
  for (const char* output : {">/dev/null", "| cat >/dev/null"}) {
    SCOPED_TRACE(output);
    CommandResult run = RunCommand("(TERM=xterm-256color '" + Binary("torvelix") +
                                   "' HELLO </dev/null " + output + ") 2>&1");
    EXPECT_EQ(run.output, "Torvelix cannot run: its standard output is not a terminal.\n");
  }
  CommandResult run =
      RunCommand("TERM=xterm-256color '" + Binary("torvelix") + "' HELLO >/dev/null");
  EXPECT_EQ(run.status, 1);
}

// Input that has ended can give no key: the memory dialog's wait ends the
// program instead of waiting on.
TEST(TerminalBackend, EndedInputEndsTheProgram) {
  std::string leaks = "LSAN_OPTIONS=suppressions=" + std::string(TORVELIX_SOURCE_DIR) +
                      "/tests/lsan.supp:print_suppressions=0 ";
  CommandResult run =
      RunCommand(OnTerminal(leaks + "TERM=xterm-256color timeout --foreground 10 '" +
                            Binary("torvelix") + "' HELLO </dev/null") +
                 " </dev/null");
  EXPECT_EQ(run.status, 1) << run.output;
}

// The program on a pseudo-terminal of its own, for a real hang-up: the
// terminal's other side closed.
class ProgramOnPty {
 public:
  ProgramOnPty(const std::filesystem::path& directory, const std::string& argument,
               rlim_t fileSizeLimit = RLIM_INFINITY) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    child_ = forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) {
      if (chdir(directory.c_str()) != 0)
        _exit(126);
      setenv("TERM", "xterm-256color", 1);
      rlimit limit{fileSizeLimit, fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
      std::string binary = Binary("torvelix");
      execl(binary.c_str(), binary.c_str(), argument.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~ProgramOnPty() {
    if (master_ >= 0)
      close(master_);
    if (child_ > 0 && !reaped_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }
  // Reads the program's output until it holds text; false after 10 s.
  bool WaitFor(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (output_.find(text, seen_) != std::string::npos) {
        seen_ = output_.find(text, seen_) + text.size();
        return true;
      }
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 100) > 0) {
        char buffer[4096];
        ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0)
          return false;
        output_.append(buffer, static_cast<size_t>(got));
      }
    }
    return false;
  }
  void Type(const std::string& keys) {
    ssize_t written = write(master_, keys.data(), keys.size());
    static_cast<void>(written);
  }
  // Closes the terminal and waits up to 10 s for the program to end: its
  // wait status, or -1.
  int HangUp() {
    close(master_);
    master_ = -1;
    for (int tries = 0; tries < 100; ++tries) {
      int status = 0;
      if (waitpid(child_, &status, WNOHANG) == child_) {
        reaped_ = true;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }

 private:
  int master_ = -1;
  pid_t child_ = -1;
  bool reaped_ = false;
  std::string output_;
  size_t seen_ = 0;
};

// A real hang-up after an edit ends with the status that says the text was
// kept, as SIGHUP sent by hand does, not by the signal itself.
TEST(TerminalBackend, PtyHangUpEndsWithTheKeptStatus) {
  ScratchDirectory directory("torvelix-pty");
  std::ofstream(directory.path() / "HELLO.ASM", std::ios::binary) << "abc\r\n";
  ProgramOnPty program(directory.path(), "hello");
  ASSERT_TRUE(program.WaitFor("EMS"));
  program.Type("\r");
  ASSERT_TRUE(program.WaitFor("abc"));
  program.Type("x");
  ASSERT_TRUE(program.WaitFor("xabc"));
  int status = program.HangUp();
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream copy(directory.path() / "HELLO.ASM.save", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), std::istreambuf_iterator<char>()),
            "xabc\r\n");
}

// A tmux server of its own, with the key probe in an 80 x 25 pane.
class ProbeInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RunCommand("command -v tmux").status != 0)
      GTEST_SKIP() << "tmux is not installed";
    if (access(Binary("tests/torvelix-keyprobe").c_str(), X_OK) != 0)
      GTEST_SKIP() << "the key probe is not built";
    socket = "torvelix-backend-test-" + std::to_string(getpid());
    Tmux("new-session -d -s probe -x 80 -y 25 \"env LANG=C.UTF-8 TERM=xterm-256color '" +
         Binary("tests/torvelix-keyprobe") + "'\"");
    ASSERT_TRUE(WaitFor("KEYPROBE READY")) << Screen();
  }
  void TearDown() override {
    if (!socket.empty())
      Tmux("kill-server");
  }

  CommandResult Tmux(const std::string& arguments) const {
    return RunCommand("tmux -L " + socket + " -f /dev/null " + arguments);
  }
  std::string Screen() const { return Tmux("capture-pane -p -t probe").output; }
  bool WaitFor(const std::string& text) const {
    for (int tries = 0; tries < 250; ++tries) {
      if (Screen().find(text) != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  std::string socket;
};

// The probe logs every KeyCode in hex; each key waits for its own line.
TEST_F(ProbeInTmux, AltShiftOIsAnAltKeyAndEscStaysAlone) {
  struct KeyCase {
    const char* sendKeys;  // tmux send-keys arguments
    const char* logged;
  };
  const KeyCase cases[] = {
      {"M-O", "00 18"}, {"Escape", "1B"}, {"-l O", "4F"},   {"M-o", "00 18"},
      {"Escape", "1B"}, {"Up", "00 48"},  {"M-O", "00 18"},
  };
  int count = 0;
  for (const KeyCase& c : cases) {
    Tmux(std::string("send-keys -t probe ") + c.sendKeys);
    char expected[32];
    std::snprintf(expected, sizeof expected, "LAST %04d = %s", ++count, c.logged);
    ASSERT_TRUE(WaitFor(expected)) << "after " << c.sendKeys << " expected " << expected << "\n"
                                   << Screen();
  }
}

// Under a file size limit, F2 reports "File too large" and the program
// goes on with its text; at the hang-up no copy fits anywhere either, and
// the status says the text is lost.
TEST(TerminalBackend, FileSizeLimitIsReportedAndTheLostTextToo) {
  ScratchDirectory directory("torvelix-pty");
  std::string text;
  for (int line = 1; line <= 20; ++line)
    text += "a line of the source that makes it long\r\n";
  std::ofstream(directory.path() / "HELLO.ASM", std::ios::binary) << text;
  ProgramOnPty program(directory.path(), "hello", 64);
  ASSERT_TRUE(program.WaitFor("EMS"));
  program.Type("\r");
  ASSERT_TRUE(program.WaitFor("makes"));
  program.Type("x\x1bOQ");
  ASSERT_TRUE(program.WaitFor("File too large"));
  program.Type("\r");
  int status = program.HangUp();
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  std::ifstream source(directory.path() / "HELLO.ASM", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>()),
            text);
}

}  // namespace
