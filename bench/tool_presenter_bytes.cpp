// Counts the bytes the terminal presenter sends to a pseudo-terminal for one
// typed character (one cell and the cursor change) and for scrolling a full
// 21-row edit window by one line. The goal for a typed character is at most
// 100 bytes.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/terminal_backend.h"

namespace {

constexpr int Columns = 80;
constexpr int Rows = 25;
constexpr int FirstWindowRow = 3;  // the edit window's text rows, 1-based
constexpr int WindowRows = 21;
constexpr int TypedCharacterGoal = 100;
constexpr const char* StepNames[] = {"first full picture", "typed character", "one-line scroll",
                                     "closing"};
constexpr int StepCount = 4;

uint8_t Cells[Columns * 50 * 2];

void PutCell(int x, int y, uint8_t character, uint8_t attribute) {
  int offset = ((y - 1) * Columns + (x - 1)) * 2;
  Cells[offset] = character;
  Cells[offset + 1] = attribute;
}

void PutText(int x, int y, uint8_t attribute, const std::string& text) {
  for (char c : text)
    PutCell(x++, y, static_cast<uint8_t>(c), attribute);
}

// One source line as the edit window colours it: label, mnemonic, operands,
// number, comment, each in its own attribute.
void DrawSourceLine(int y, int lineNumber) {
  for (int x = 2; x < Columns; ++x)
    PutCell(x, y, ' ', 0x17);
  std::string number = std::to_string(lineNumber);
  PutText(2, y, 0x1A, "loop" + number + ":");
  PutText(12, y, 0x1E, lineNumber % 2 ? "mov" : "ldi");
  PutText(18, y, 0x1B, "A,");
  PutText(20, y, 0x1D, number + "h");
  PutText(30, y, 0x13, "; step " + number + " of the copy loop");
}

void DrawDesktop(int firstLine) {
  for (int x = 1; x <= Columns; ++x) {
    PutCell(x, 1, ' ', 0x70);
    PutCell(x, 2, 0xCD, 0x1F);
    PutCell(x, 24, 0xCD, 0x1F);
    PutCell(x, 25, ' ', 0x70);
  }
  PutText(2, 1, 0x70, "File  Misc.  Compile  Colors  Help");
  PutText(2, 25, 0x70, "F1 Help  F2 Save  Alt+X Exit");
  for (int row = 0; row < WindowRows; ++row) {
    PutCell(1, FirstWindowRow + row, 0xBA, 0x1F);
    PutCell(Columns, FirstWindowRow + row, 0xBA, 0x1F);
    DrawSourceLine(FirstWindowRow + row, firstLine + row);
  }
}

struct StepPipes {
  int notify;   // presenter -> counter: a step has been sent
  int proceed;  // counter -> presenter: its bytes are counted
};

// Ends a step: reports it and waits until the counter has read its bytes, so
// that the bytes of two steps never mix.
void FinishStep(const StepPipes& pipes) {
  char signal = 1;
  if (write(pipes.notify, &signal, 1) != 1)
    std::_Exit(3);
  if (read(pipes.proceed, &signal, 1) != 1)
    std::_Exit(3);
}

[[noreturn]] void RunPresenter(const StepPipes& pipes) {
  setenv("TERM", "xterm-256color", 1);
  setenv("LANG", "C.UTF-8", 1);
  ScreenPicture picture;
  picture.cells = Cells;
  picture.rows = Rows;
  picture.cursorColumn = 20;
  picture.cursorRow = 10;
  picture.brightBackgrounds = true;
  DrawDesktop(1);
  UseBackend(TheTerminal());
  PlatformBackend& backend = ActiveBackend();
  backend.Open();
  backend.Present(picture);
  FinishStep(pipes);

  PutCell(20, 10, 'x', 0x1D);
  picture.cursorColumn = 21;
  backend.Present(picture);
  FinishStep(pipes);

  DrawDesktop(2);
  backend.Present(picture);
  FinishStep(pipes);

  backend.Close();
  FinishStep(pipes);
  std::_Exit(0);
}

// Reads what the terminal receives; a step is complete once the presenter
// has reported it and the terminal has been quiet for a moment.
long DrainUntilQuiet(int master) {
  long total = 0;
  char buffer[4096];
  for (;;) {
    pollfd input{master, POLLIN, 0};
    if (poll(&input, 1, 100) <= 0)
      return total;
    ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0)
      return total;
    total += count;
  }
}

}  // namespace

int main() {
  int notify[2];
  int proceed[2];
  if (pipe(notify) != 0 || pipe(proceed) != 0)
    return 2;
  winsize size{};
  size.ws_row = Rows;
  size.ws_col = Columns;
  int master = -1;
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0)
    return 2;
  if (child == 0) {
    close(notify[0]);
    close(proceed[1]);
    RunPresenter(StepPipes{notify[1], proceed[0]});
  }
  close(notify[1]);
  close(proceed[0]);
  long bytes[StepCount] = {};
  for (int step = 0; step < StepCount; ++step) {
    long before = 0;
    char done = 0;
    for (;;) {
      pollfd sources[2] = {{master, POLLIN, 0}, {notify[0], POLLIN, 0}};
      poll(sources, 2, 2000);
      if (sources[0].revents & POLLIN) {
        char buffer[4096];
        ssize_t count = read(master, buffer, sizeof buffer);
        if (count > 0)
          before += count;
      }
      if (sources[1].revents & POLLIN) {
        if (read(notify[0], &done, 1) == 1)
          break;
        return 2;
      }
    }
    bytes[step] = before + DrainUntilQuiet(master);
    if (write(proceed[1], &done, 1) != 1)
      return 2;
  }
  waitpid(child, nullptr, 0);
  for (int step = 0; step < StepCount; ++step) {
    std::printf("%-20s %6ld bytes\n", StepNames[step], bytes[step]);
  }
  // A first picture of nothing means the presenter never reached the pty.
  if (bytes[0] == 0) {
    std::printf("the terminal received nothing: no figure can be given\n");
    return 2;
  }
  bool withinGoal = bytes[1] <= TypedCharacterGoal;
  std::printf("typed character goal: at most %d bytes: %s\n", TypedCharacterGoal,
              withinGoal ? "met" : "missed");
  return withinGoal ? 0 : 1;
}
