// The terminal backend run as a process: the program and the key probe on
// terminals that tmux emulates.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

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

}  // namespace
