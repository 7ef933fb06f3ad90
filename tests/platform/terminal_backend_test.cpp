// The terminal backend run as a process: the program on a pseudo-terminal
// of the test's own, and the key probe on terminals that tmux emulates.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
        RunCommand(leaks + "TERM=" + c.type + " '" + Binary("torvelix") + "' HELLO </dev/null");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output, c.notice);
  }
}

// Input that has ended can give no key: the memory dialog's wait ends the
// program instead of waiting on.
TEST(TerminalBackend, EndedInputEndsTheProgram) {
  std::string leaks = "LSAN_OPTIONS=suppressions=" + std::string(TORVELIX_SOURCE_DIR) +
                      "/tests/lsan.supp:print_suppressions=0 ";
  CommandResult run = RunCommand(leaks + "TERM=xterm-256color timeout 10 '" + Binary("torvelix") +
                                 "' HELLO </dev/null >/dev/null");
  EXPECT_EQ(run.status, 1) << run.output;
}

std::string LeakSuppressions() {
  return "suppressions=" + std::string(TORVELIX_SOURCE_DIR) +
         "/tests/lsan.supp:print_suppressions=0";
}

// The program in an 80 x 25 pseudo-terminal whose other side the test
// holds: it types, reads what is shown, sends signals and can close the
// terminal. The test keeps the terminal's own side open too, to see its
// modes and how much typed input is still unread.
class ProgramOnPty : public ::testing::Test {
 protected:
  void TearDown() override { Forget(); }

  // Ends a program still running and closes the terminal, for the next run.
  void Forget() {
    if (child > 0 && !ended)
      kill(child, SIGKILL);
    if (shell > 0)
      waitpid(shell, nullptr, 0);
    CloseMaster();
    for (int* fd : {&terminal, &reports}) {
      if (*fd >= 0)
        close(*fd);
      *fd = -1;
    }
    shell = -1;
    child = -1;
    ended = false;
    stopped = false;
    status = 0;
    shown.clear();
    std::filesystem::remove(scratch.path() / "KEPT.ASM.save");
  }

  void WriteSource(const std::string& bytes) const {
    std::ofstream(scratch.path() / "KEPT.ASM", std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(scratch.path() / name, std::ios::binary);
    if (!in)
      return "<missing>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Starts the editor on KEPT.ASM; with hang-ups ignored as nohup starts it.
  // A small shell of the test's own leads the terminal's session and runs
  // the program in a foreground job, as a shell with job control does, so
  // that the program may stop; it reports the program's pid and then every
  // change of its state through a pipe.
  void Start(bool hangUpsIgnored) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, &size), 0);
    ASSERT_EQ(tcgetattr(terminal, &shellModes), 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    reports = pipeEnds[0];
    std::string binary = Binary("torvelix");
    std::string leaks = LeakSuppressions();
    shell = fork();
    if (shell == 0) {
      close(reports);
      close(master);
      setsid();
      ioctl(terminal, TIOCSCTTY, 0);
      signal(SIGHUP, SIG_IGN);
      pid_t program = fork();
      if (program == 0) {
        setpgid(0, 0);
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(terminal, getpid());
        signal(SIGTTOU, SIG_DFL);
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
          dup2(terminal, fd);
        close(terminal);
        close(pipeEnds[1]);
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        signal(SIGHUP, hangUpsIgnored ? SIG_IGN : SIG_DFL);
        if (chdir(scratch.path().c_str()) != 0)
          _exit(126);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        setenv("LSAN_OPTIONS", leaks.c_str(), 1);
        execl(binary.c_str(), "torvelix", "kept", static_cast<char*>(nullptr));
        _exit(127);
      }
      setpgid(program, program);
      int report = program;
      if (write(pipeEnds[1], &report, sizeof report) != sizeof report)
        _exit(1);
      while (waitpid(program, &report, WUNTRACED | WCONTINUED) == program) {
        if (write(pipeEnds[1], &report, sizeof report) != sizeof report || WIFEXITED(report) ||
            WIFSIGNALED(report)) {
          break;
        }
      }
      _exit(0);
    }
    close(pipeEnds[1]);
    ASSERT_GT(shell, 0);
    ASSERT_EQ(read(reports, &child, sizeof child), static_cast<ssize_t>(sizeof child));
    ASSERT_TRUE(WaitUntil([&] { return !CanonicalMode(); })) << shown;
  }

  // The state changes the shell has reported so far.
  void ReadReports() {
    pollfd report{reports, POLLIN, 0};
    int state = 0;
    while (poll(&report, 1, 0) > 0 && (report.revents & POLLIN) != 0 &&
           read(reports, &state, sizeof state) == static_cast<ssize_t>(sizeof state)) {
      stopped = WIFSTOPPED(state);
      if (WIFEXITED(state) || WIFSIGNALED(state)) {
        ended = true;
        status = state;
      }
    }
  }

  // Reads what the program shows until the condition holds, 20 s at most.
  bool WaitUntil(const std::function<bool()>& done) {
    for (int tries = 0; tries < 1000; ++tries) {
      if (done())
        return true;
      ReadShown(20);
    }
    return done();
  }
  void ReadShown(int milliseconds) {
    if (master < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
      return;
    }
    pollfd output{master, POLLIN, 0};
    if (poll(&output, 1, milliseconds) > 0 && (output.revents & POLLIN) != 0) {
      char buffer[4096];
      ssize_t got = read(master, buffer, sizeof buffer);
      if (got > 0)
        shown.append(buffer, static_cast<size_t>(got));
    }
  }
  bool CanonicalMode() const {
    termios modes{};
    return tcgetattr(terminal, &modes) == 0 && (modes.c_lflag & ICANON) != 0;
  }
  bool ShellModesBack() const {
    termios modes{};
    return tcgetattr(terminal, &modes) == 0 && modes.c_lflag == shellModes.c_lflag &&
           modes.c_iflag == shellModes.c_iflag && modes.c_oflag == shellModes.c_oflag;
  }
  // Types the keys and waits until the program has read every byte of them
  // and shown the text they bring: the picture is drawn once the last key
  // has been acted on.
  void Type(const std::string& keys, const std::string& brought) {
    size_t from = shown.size();
    ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    ASSERT_TRUE(WaitUntil([&] {
      int unread = -1;
      return shown.find(brought, from) != std::string::npos &&
             ioctl(terminal, FIONREAD, &unread) == 0 && unread == 0;
    })) << shown;
  }
  void CloseMaster() {
    if (master >= 0)
      close(master);
    master = -1;
  }
  bool WaitForEnd() {
    return WaitUntil([&] {
      ReadReports();
      return ended;
    });
  }
  bool WaitForStop(bool stop) {
    return WaitUntil([&] {
      ReadReports();
      return stopped == stop;
    });
  }

  ScratchDirectory scratch{"torvelix-pty"};
  int master = -1;
  int terminal = -1;
  int reports = -1;  // the shell's pipe
  termios shellModes{};
  pid_t shell = -1;
  pid_t child = -1;  // the program
  bool ended = false;
  bool stopped = false;
  int status = 0;
  std::string shown;  // every byte the program wrote to the terminal
};

// Hang-up and termination keep the unsaved text in a new file beside the
// source; the other ending signals end the program by the signal. Either
// way the terminal gets its modes back and the full screen is left.
TEST_F(ProgramOnPty, SignalsFromOutsideRestoreTheTerminal) {
  struct Case {
    int signal;
    bool keepsText;
  };
  const Case cases[] = {{SIGTERM, true}, {SIGHUP, true},   {SIGQUIT, false}, {SIGUSR1, false},
                        {SIGINT, false}, {SIGALRM, false}, {SIGPIPE, false}, {SIGSEGV, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    WriteSource("first\r\n");
    Start(false);
    Type("\r", "first");
    Type("new", "w");
    kill(child, c.signal);
    ASSERT_TRUE(WaitForEnd()) << shown;
    if (c.keepsText) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
      EXPECT_EQ(ReadFile("KEPT.ASM.save"), "newfirst\r\n") << shown;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
      EXPECT_EQ(ReadFile("KEPT.ASM.save"), "<missing>");
    }
    EXPECT_EQ(ReadFile("KEPT.ASM"), "first\r\n");
    EXPECT_TRUE(ShellModesBack());
    ReadShown(20);
    EXPECT_NE(shown.rfind("\x1b[?1049l"), std::string::npos) << "the full screen is left";
    Forget();
  }
}

// Ctrl+Z stops the program with the terminal as the shell had it; once
// continued, the program takes the terminal again and keys act.
TEST_F(ProgramOnPty, CtrlZStopsWithTheTerminalRestoredAndContinues) {
  WriteSource("first\r\n");
  Start(false);
  Type("\r", "first");
  size_t from = shown.size();
  ASSERT_EQ(write(master, "\x1a", 1), 1);
  ASSERT_TRUE(WaitForStop(true)) << shown;
  ReadShown(20);
  EXPECT_TRUE(ShellModesBack());
  EXPECT_NE(shown.find("\x1b[?1049l", from), std::string::npos) << "the full screen is left";
  kill(child, SIGCONT);
  ASSERT_TRUE(WaitForStop(false));
  ASSERT_TRUE(WaitUntil([&] { return !CanonicalMode(); }));
  Type("new", "w");
  kill(child, SIGTERM);
  ASSERT_TRUE(WaitForEnd()) << shown;
  EXPECT_EQ(ReadFile("KEPT.ASM.save"), "newfirst\r\n");
}

// A terminal that goes away hangs the program up; started under nohup it
// sees no hang-up, only input that has ended, and keeps the text all the
// same. The hang-up may come after the end of input was seen: the process
// then ends by it once the text is kept.
TEST_F(ProgramOnPty, TerminalGoneKeepsTheText) {
  for (bool hangUpsIgnored : {false, true}) {
    SCOPED_TRACE(hangUpsIgnored ? "hang-ups ignored" : "hang-ups caught");
    WriteSource("first\r\n");
    Start(hangUpsIgnored);
    Type("\r", "first");
    Type("new", "w");
    CloseMaster();
    ASSERT_TRUE(WaitForEnd());
    bool hungUp = !hangUpsIgnored && WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP;
    EXPECT_TRUE(hungUp || (WIFEXITED(status) && WEXITSTATUS(status) == 1)) << status;
    EXPECT_EQ(ReadFile("KEPT.ASM.save"), "newfirst\r\n");
    EXPECT_EQ(ReadFile("KEPT.ASM"), "first\r\n");
    Forget();
  }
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
  // kill-server leaves the server's socket file behind.
  void TearDown() override {
    if (socket.empty())
      return;
    Tmux("kill-server");
    const char* directory = std::getenv("TMUX_TMPDIR");
    std::filesystem::remove(std::filesystem::path(directory != nullptr ? directory : "/tmp") /
                            ("tmux-" + std::to_string(getuid())) / socket);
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
