// The terminal backend: ncursesw shows the cell page and reads the keys.
// Terminal knowledge stays here; the program above speaks code page 437
// bytes, attribute bytes and PC scan codes.
#include "platform/terminal_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/platform.h"
#include "platform/presenter.h"
#include "platform/window_request.h"

namespace {

constexpr int PictureBytes = PictureColumns * MaxPictureRows * 2;
constexpr int NoCursorStyle = -1;
// Long enough for a lone Esc to be told from the start of a key sequence,
// short enough not to be noticed.
constexpr int EscapeDelayMs = 25;

struct TerminalStateRecord {
  bool created = false;     // the curses screen exists
  bool fullScreen = false;  // between Open and Close
  int colourCount = 0;
  const char* cursorStyleCapability = nullptr;    // terminfo Ss
  const char* cursorResetCapability = nullptr;    // terminfo Se
  const char* insertCapability = nullptr;         // terminfo ich
  const char* cursorAddressCapability = nullptr;  // terminfo cup
  uint8_t shownCells[PictureBytes] = {};          // what the terminal shows
  bool shownValid = false;
  int shownRows = 0;
  bool shownBrightBackgrounds = false;
  int shownCursorStyle = NoCursorStyle;
  bool noticeShown = false;
  bool readableWithoutKey = false;  // the last wait ended without a key, input readable
  bool inputIsTerminal = false;     // keys come from a terminal, not a file or a pipe
  SizeNoticeKeysRecord noticeKeys;
  // The character set last handed over: a terminal cannot show it, but keeps it.
  bool customCharacterSet = false;
  uint8_t characterSet[CharacterSetBytes] = {};
  std::string pendingConsoleText;  // UTF-8, printed once the full screen is left
  std::string pastedText;          // the last paste, until it is taken
  MouseReport mouseReport;         // the last mouse report
  BiosKey releasedKey;             // the last key let go
  // A pixel picture is written without the terminal library, which knows
  // the screen only as blank; it draws the page whole when the page returns.
  bool pixelsShown = false;
  int pixelColumns = 0;
  int pixelLines = 0;
  ColourDepth colourDepth = ColourDepth::Colours16;
  std::vector<PixelCell> shownPixels;  // empty: nothing known to be shown
  std::vector<PixelCell> nextPixels;
  std::string shownStatus;
  bool statusShown = false;
  std::vector<std::string> shownSide;
  std::string pixelOutput;
};
TerminalStateRecord Terminal;

// Everything a signal handler needs, prepared beforehand: it may only call
// write and tcsetattr, or note a request that the key wait acts on.
struct SignalRestoreRecord {
  char bytes[512] = {};
  int length = 0;
  termios shellModes{};
  bool shellModesSaved = false;
  bool suspendAllowed = false;  // SIGTSTP was not ignored at start
  volatile sig_atomic_t needed = 0;
  volatile sig_atomic_t endRequest = 0;  // the signal that asks the program to end
  bool endPassed = false;  // the program was asked to end and chose how: no signal overrides it
  volatile sig_atomic_t suspendRequest = 0;
  volatile sig_atomic_t continued = 0;      // SIGCONT: the process had been stopped
  volatile sig_atomic_t releasesAsked = 0;  // key releases asked for: give them up at the end
};
SignalRestoreRecord SignalRestore;

// Hang-up and termination end the program from its key wait, where the
// program can still keep its text; the others whose default ends the
// process restore the terminal and end it at once, as does a crash.
constexpr int EndRequestSignals[] = {SIGHUP, SIGTERM};
constexpr int EndingSignals[] = {
    SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU,
    SIGXFSZ,   SIGIO,   SIGSYS,  SIGTRAP, SIGSEGV, SIGBUS,  SIGFPE,    SIGILL,  SIGABRT,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// The key wait wakes up at least this often to look for a request that
// came just before it began waiting.
constexpr int KeyWaitMs = 250;

// A Ctrl+Z key: the terminal's own suspend character is off in raw mode.
constexpr char32_t SuspendCharacter = 0x1A;

void WriteAll(const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t written = write(STDOUT_FILENO, bytes, length);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return;
    bytes += written;
    length -= static_cast<size_t>(written);
  }
}

const char* StringCapability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1))
    return nullptr;
  return value;
}

// Copies a capability without its "$<n>" padding, which only tputs interprets.
void AppendRestoreCapability(const char* value) {
  if (value == nullptr)
    return;
  SignalRestoreRecord& r = SignalRestore;
  int limit = static_cast<int>(sizeof r.bytes) - 1;
  for (const char* p = value; *p != 0 && r.length < limit; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    r.bytes[r.length++] = *p;
  }
}

const char* CursorResetSequence() {
  if (Terminal.cursorResetCapability != nullptr)
    return Terminal.cursorResetCapability;
  if (Terminal.cursorStyleCapability != nullptr)
    return tiparm(Terminal.cursorStyleCapability, 0);
  return nullptr;
}

// Pastes come bracketed while the program runs, so that they arrive as
// text, and the mouse reports presses, drags with a button held, releases
// and the wheel, in SGR form.
constexpr std::string_view InputModesOn = "\x1b[?2004h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view InputModesOff = "\x1b[?1006l\x1b[?1002l\x1b[?2004l";
constexpr int LongestMouseParameters = 16;
// While a pixel picture shows, the keyboard protocol that tells key
// releases is asked for (disambiguated keys and event types); a terminal
// that does not know it ignores both.
constexpr std::string_view KeyReleasesOn = "\x1b[>3u";
constexpr std::string_view KeyReleasesOff = "\x1b[<u";
constexpr int LongestProtocolParameters = 24;

void WriteInputModes(std::string_view modes) {
  WriteAll(modes.data(), modes.size());
}

void AskForKeyReleases(bool asked) {
  if (static_cast<bool>(SignalRestore.releasesAsked) == asked)
    return;
  std::string_view sequence = asked ? KeyReleasesOn : KeyReleasesOff;
  WriteAll(sequence.data(), sequence.size());
  SignalRestore.releasesAsked = asked;
}

void PrepareSignalRestore() {
  SignalRestore.length = 0;
  AppendRestoreCapability(InputModesOff.data());
  AppendRestoreCapability(CursorResetSequence());
  AppendRestoreCapability(StringCapability("sgr0"));
  AppendRestoreCapability(StringCapability("cnorm"));
  AppendRestoreCapability(StringCapability("rmkx"));
  AppendRestoreCapability(StringCapability("rmcup"));
}

void RestoreTerminalFromSignal(int signal) {
  if (SignalRestore.needed) {
    SignalRestore.needed = 0;
    if (SignalRestore.releasesAsked)
      WriteAll(KeyReleasesOff.data(), KeyReleasesOff.size());
    WriteAll(SignalRestore.bytes, static_cast<size_t>(SignalRestore.length));
    if (SignalRestore.shellModesSaved) {
      tcsetattr(STDIN_FILENO, TCSANOW, &SignalRestore.shellModes);
    }
  }
  // SA_RESETHAND has put back the default action: this ends the program as
  // the signal would have (a core dump where that is the default).
  raise(signal);
}

void NoteEndRequest(int signal) {
  SignalRestore.endRequest = signal;
}

void NoteSuspendRequest(int) {
  SignalRestore.suspendRequest = 1;
}

void NoteContinued(int) {
  SignalRestore.continued = 1;
}

// What the parent set to be ignored (nohup ignores hang-ups) stays ignored.
struct IgnoredSignalsRecord {
  sigset_t set;
};
IgnoredSignalsRecord IgnoredAtStart;

bool IgnoredBefore(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void NoteIgnoredSignals() {
  sigemptyset(&IgnoredAtStart.set);
  for (int signal = 1; signal <= SIGRTMAX; ++signal) {
    if (IgnoredBefore(signal))
      sigaddset(&IgnoredAtStart.set, signal);
  }
}

// Without SA_RESTART, so that the key wait returns at once.
void Catch(int signal, void (*handler)(int), int flags) {
  if (sigismember(&IgnoredAtStart.set, signal) == 1)
    return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void InstallSignalHandlers() {
  for (int signal : EndRequestSignals)
    Catch(signal, NoteEndRequest, 0);
  for (int signal : EndingSignals)
    Catch(signal, RestoreTerminalFromSignal, SA_RESETHAND | SA_NODEFER);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
    Catch(signal, RestoreTerminalFromSignal, SA_RESETHAND | SA_NODEFER);
  SignalRestore.suspendAllowed = sigismember(&IgnoredAtStart.set, SIGTSTP) != 1;
  Catch(SIGTSTP, NoteSuspendRequest, 0);
  Catch(SIGCONT, NoteContinued, 0);
}

// Sends the signal again with its default action, unblocked, so that it
// ends the process with the status a shell reports for it.
[[noreturn]] void EndBySignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, signal);
  sigprocmask(SIG_UNBLOCK, &mask, nullptr);
  raise(signal);
  // Only a signal whose default does not end the process comes back here.
  std::_Exit(128 + signal);
}

void FlushConsoleText() {
  if (Terminal.pendingConsoleText.empty())
    return;
  std::fwrite(Terminal.pendingConsoleText.data(), 1, Terminal.pendingConsoleText.size(), stdout);
  std::fflush(stdout);
  Terminal.pendingConsoleText.clear();
}

// The cells carry code page 437 glyphs, which need a UTF-8 terminal.
void ChooseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

void SetUpColours() {
  bool hasColours = has_colors();
  if (hasColours)
    start_color();
  Terminal.colourCount = UsableColourCount(hasColours, COLORS, COLOR_PAIRS);
  Terminal.colourDepth = ChooseColourDepth(std::getenv("COLORTERM"), hasColours ? COLORS : 0);
  if (Terminal.colourCount == 8)
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  int colours = Terminal.colourCount;
  for (int foreground = 0; foreground < colours; ++foreground) {
    for (int background = 0; background < colours; ++background) {
      int pair = ColourPairNumber(foreground, background, colours);
      if (pair == 0)
        continue;
#if NCURSES_EXT_COLORS
      init_extended_pair(pair, foreground, background);
#else
      init_pair(static_cast<short>(pair), static_cast<short>(foreground),
                static_cast<short>(background));
#endif
    }
  }
}

// Registers every modified-key sequence under its own code, also those that
// terminfo already names, so each decodes through one table.
void RegisterTerminalSequences() {
  UseCursesKeyCodes();
  for (int i = 0; i < TerminalSequences.count; ++i) {
    define_key(TerminalSequences.entries[i].text, FirstSequenceKeyCode() + i);
  }
}

[[noreturn]] void RefuseTerminal(const char* why) {
  const char* type = std::getenv("TERM");
  std::fprintf(stderr, "Torvelix cannot use the terminal type \"%s\"%s.\n",
               type != nullptr ? type : "", why);
  // Opening the screen is the first thing the program does, before any
  // handler that could catch a ProgramExit: there is nothing to undo yet.
  std::exit(1);
}

// A terminal that cannot move its cursor (TERM=dumb) cannot show a page.
// Asked before the screen is made, which writes to the terminal; an unknown
// type is left to the screen's own refusal.
bool TerminalPlacesCursor() {
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK)
    return true;
  bool places = StringCapability("cup") != nullptr;
  del_curterm(cur_term);
  return places;
}

void SaveShellModes() {
  SignalRestore.shellModesSaved = tcgetattr(STDIN_FILENO, &SignalRestore.shellModes) == 0;
}

// How long a terminal may take to answer the queries (every terminal
// answers the second, so only a link slower than this waits so long; an
// answer that came later would be read as keys), and to take on the size
// asked for (a resize that comes later still shows the picture then).
constexpr int WindowReplyMs = 1000;
constexpr int WindowResizeMs = 500;
constexpr int WindowPollMs = 10;

bool TerminalSize(int& width, int& height) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
    return false;
  width = size.ws_col;
  height = size.ws_row;
  return true;
}

// The replies to the window queries, read until the device attributes
// come or the time is up.
WindowReplies ReadWindowReplies() {
  std::string input;
  WindowReplies replies;
  for (int waited = 0; waited < WindowReplyMs && !replies.attributesReported;
       waited += WindowPollMs) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, WindowPollMs) <= 0 || (in.revents & POLLIN) == 0)
      continue;
    char bytes[256];
    ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got <= 0)
      break;
    input.append(bytes, static_cast<size_t>(got));
    replies = ScanWindowReplies(input);
  }
  return ScanWindowReplies(input);
}

void WaitForRows(int height) {
  int width = 0;
  int now = 0;
  for (int waited = 0; waited < WindowResizeMs; waited += WindowPollMs) {
    if (!TerminalSize(width, now) || now >= height)
      return;
    poll(nullptr, 0, WindowPollMs);
  }
}

// A terminal one row short is asked, once, for that row, where it answers
// xterm's window reports. Returns what the user typed meanwhile.
std::string AskForTheMissingRow() {
  int width = 0;
  int height = 0;
  if (!isatty(STDIN_FILENO) || !TerminalSize(width, height) || !ShouldAskForRows(width, height))
    return {};
  termios shell{};
  if (tcgetattr(STDIN_FILENO, &shell) != 0)
    return {};
  termios quiet = shell;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  // No handler is in place yet: a signal meanwhile acts once the terminal
  // has its modes back.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  WriteAll(WindowQueries.data(), WindowQueries.size());
  WindowReplies replies = ReadWindowReplies();
  if (replies.sizeReported) {
    std::string request = RowRequest(width);
    WriteAll(request.data(), request.size());
    WaitForRows(height + 1);
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &shell);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return replies.otherInput;
}

// Keys typed while the terminal was asked come first, in their order.
void KeepTypedInput(const std::string& typed) {
  for (auto c = typed.rbegin(); c != typed.rend(); ++c)
    ungetch(static_cast<unsigned char>(*c));
}

void CreateCursesScreen() {
  SaveShellModes();
  ChooseUtf8Locale();
  // Before the terminal library puts handlers of its own in place.
  NoteIgnoredSignals();
  if (!TerminalPlacesCursor())
    RefuseTerminal(": it cannot place the cursor");
  std::string typed = AskForTheMissingRow();
  if (newterm(nullptr, stdout, stdin) == nullptr)
    RefuseTerminal("");
  Terminal.created = true;
  Terminal.inputIsTerminal = isatty(STDIN_FILENO) != 0;
  KeepTypedInput(typed);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  idlok(stdscr, TRUE);
  set_escdelay(EscapeDelayMs);
  wtimeout(stdscr, KeyWaitMs);
  SetUpColours();
  RegisterTerminalSequences();
  Terminal.cursorStyleCapability = StringCapability("Ss");
  Terminal.cursorResetCapability = StringCapability("Se");
  Terminal.insertCapability = StringCapability("ich");
  Terminal.cursorAddressCapability = StringCapability("cup");
  PrepareSignalRestore();
  InstallSignalHandlers();
}

void InvalidateShownPicture() {
  Terminal.shownValid = false;
  clearok(curscr, TRUE);
  Terminal.shownPixels.clear();
  Terminal.statusShown = false;
  Terminal.shownSide.clear();
}

void WriteCursorStyle(int parameter) {
  if (Terminal.cursorStyleCapability == nullptr)
    return;
  const char* sequence = tiparm(Terminal.cursorStyleCapability, parameter);
  if (sequence != nullptr)
    WriteAll(sequence, std::strlen(sequence));
}

void ShowSmallTerminalNotice(int rows) {
  if (!Terminal.noticeShown) {
    werase(stdscr);
    Terminal.noticeShown = true;
    Terminal.shownValid = false;
  }
  for (int line = 0; line < SmallTerminalNoticeLines && line < LINES; ++line) {
    std::string text = SmallTerminalNotice(line, COLS, LINES, rows);
    wmove(stdscr, line, 0);
    wclrtoeol(stdscr);
    waddnstr(stdscr, text.c_str(), COLS);
  }
  curs_set(0);
  wnoutrefresh(stdscr);
  doupdate();
}

void DrawCell(int column, int row, uint8_t character, uint8_t attribute, bool brightBackgrounds) {
  CellStyle style = StyleForAttribute(attribute, brightBackgrounds, Terminal.colourCount);
  attr_t attributes = A_NORMAL;
  if (style.bold)
    attributes |= A_BOLD;
  if (style.blink)
    attributes |= A_BLINK;
  if (style.reverse)
    attributes |= A_REVERSE;
  int pair = ColourPairNumber(style.foreground, style.background, Terminal.colourCount);
  wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(character)), 0};
  cchar_t cell;
#if NCURSES_EXT_COLORS
  setcchar(&cell, glyph, attributes, 0, &pair);
#else
  setcchar(&cell, glyph, attributes, static_cast<short>(pair), nullptr);
#endif
  // The last cell of the screen cannot advance the cursor; the cell is
  // written all the same.
  mvwadd_wch(stdscr, row, column, &cell);
}

// Typing in front of text moves the rest of the row one cell to the right.
// One insert-character and the new cell cost fewer bytes than the moved
// cells written again, once enough of them moved.
constexpr int ShiftWorthCells = 12;
// The last column: the insertion pushes it off the row, so it is never part
// of what moved.
constexpr int LastColumn = PictureColumns - 1;

bool SameCell(const uint8_t* a, const uint8_t* b) {
  return a[0] == b[0] && a[1] == b[1];
}

// Where the row shows its cells moved one column right from `first` on,
// in a stretch long enough to be worth the insertion.
bool ShiftedRight(const uint8_t* shown, const uint8_t* wanted, int& first) {
  int start = 0;
  while (start < LastColumn && SameCell(shown + start * 2, wanted + start * 2))
    ++start;
  int end = LastColumn - 1;
  while (end > start && SameCell(shown + end * 2, wanted + end * 2))
    --end;
  if (end - start < ShiftWorthCells)
    return false;
  for (int column = start + 1; column <= end; ++column) {
    if (!SameCell(wanted + column * 2, shown + (column - 1) * 2))
      return false;
  }
  first = start;
  return true;
}

// Inserts a cell in the terminal's row and in the terminal library's record
// of what the terminal shows, marked as unknown so that the update writes
// it; the row's new cells go into the window, so the update sends only what
// still differs: the new cell and the last column.
// The update of the last picture has sent all it had, so these bytes go
// out in order. The cursor goes back to where the terminal library knows
// it to be; when typing, it is there already.
void InsertCell(const ScreenPicture& picture, int row, int column) {
  int cursorRow = getcury(curscr);
  int cursorColumn = getcurx(curscr);
  bool there = cursorRow == row && cursorColumn == column;
  std::string bytes;
  if (!there)
    bytes += tiparm(Terminal.cursorAddressCapability, row, column);
  bytes += tiparm(Terminal.insertCapability, 1);
  if (!there)
    bytes += tiparm(Terminal.cursorAddressCapability, cursorRow, cursorColumn);
  WriteAll(bytes.data(), bytes.size());
  wchar_t unknown[2] = {L'\uFFFD', 0};
  cchar_t cell;
  setcchar(&cell, unknown, A_NORMAL, 0, nullptr);
  wmove(curscr, row, column);
  wins_wch(curscr, &cell);
  wmove(curscr, cursorRow, cursorColumn);
  for (int x = column; x < PictureColumns; ++x) {
    int offset = (row * PictureColumns + x) * 2;
    uint8_t character = picture.cells[offset];
    uint8_t attribute = picture.cells[offset + 1];
    DrawCell(x, row, character, attribute, picture.brightBackgrounds);
    Terminal.shownCells[offset] = character;
    Terminal.shownCells[offset + 1] = attribute;
  }
}

void InsertWhereRowsShifted(const ScreenPicture& picture) {
  if (!Terminal.shownValid || Terminal.insertCapability == nullptr ||
      Terminal.cursorAddressCapability == nullptr)
    return;
  for (int row = 0; row < picture.rows; ++row) {
    const uint8_t* shown = Terminal.shownCells + row * PictureColumns * 2;
    const uint8_t* wanted = picture.cells + row * PictureColumns * 2;
    int first = 0;
    if (ShiftedRight(shown, wanted, first))
      InsertCell(picture, row, first);
  }
}

void DrawChangedCells(const ScreenPicture& picture) {
  for (int row = 0; row < picture.rows; ++row) {
    for (int column = 0; column < PictureColumns; ++column) {
      int offset = (row * PictureColumns + column) * 2;
      uint8_t character = picture.cells[offset];
      uint8_t attribute = picture.cells[offset + 1];
      if (Terminal.shownValid && Terminal.shownCells[offset] == character &&
          Terminal.shownCells[offset + 1] == attribute) {
        continue;
      }
      DrawCell(column, row, character, attribute, picture.brightBackgrounds);
      Terminal.shownCells[offset] = character;
      Terminal.shownCells[offset + 1] = attribute;
    }
  }
}

int Clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

void PlaceCursor(const ScreenPicture& picture) {
  int row = Clamp(picture.cursorRow, 1, picture.rows) - 1;
  int column = Clamp(picture.cursorColumn, 1, PictureColumns) - 1;
  wmove(stdscr, row, column);
  curs_set(picture.cursorShape == 0 ? 0 : 1);
}

void ApplyCursorStyle(uint8_t shape) {
  int parameter = CursorStyleParameter(shape);
  if (parameter == 0 || parameter == Terminal.shownCursorStyle)
    return;
  WriteCursorStyle(parameter);
  Terminal.shownCursorStyle = parameter;
}

void ShowPicture(const ScreenPicture& picture) {
  if (Terminal.pixelsShown) {
    Terminal.pixelsShown = false;
    InvalidateShownPicture();
  }
  AskForKeyReleases(false);
  int rows = Clamp(picture.rows, 1, MaxPictureRows);
  if (!PictureFits(COLS, LINES, rows)) {
    ShowSmallTerminalNotice(rows);
    return;
  }
  if (Terminal.noticeShown || rows != Terminal.shownRows ||
      picture.brightBackgrounds != Terminal.shownBrightBackgrounds) {
    werase(stdscr);
    Terminal.noticeShown = false;
    Terminal.noticeKeys = SizeNoticeKeysRecord{};
    Terminal.shownValid = false;
  }
  ScreenPicture clamped = picture;
  clamped.rows = rows;
  InsertWhereRowsShifted(clamped);
  DrawChangedCells(clamped);
  Terminal.shownValid = true;
  Terminal.shownRows = rows;
  Terminal.shownBrightBackgrounds = picture.brightBackgrounds;
  PlaceCursor(clamped);
  wnoutrefresh(stdscr);
  doupdate();
  ApplyCursorStyle(picture.cursorShape);
}

// The library blanks the screen; from then on the pixel cells are written
// straight to the terminal, only those that changed.
void EnterPixelScreen() {
  werase(stdscr);
  curs_set(0);
  wnoutrefresh(stdscr);
  doupdate();
  Terminal.pixelsShown = true;
  Terminal.pixelColumns = COLS;
  Terminal.pixelLines = LINES;
  Terminal.noticeShown = false;
  Terminal.shownValid = false;
  Terminal.shownPixels.clear();
  Terminal.statusShown = false;
  Terminal.shownSide.clear();
}

void ShowPixels(const PixelPicture& picture) {
  if (!Terminal.pixelsShown || COLS != Terminal.pixelColumns || LINES != Terminal.pixelLines)
    EnterPixelScreen();
  AskForKeyReleases(true);
  int pictureColumns = PixelPictureColumns(picture, COLS);
  LayOutPixelCells(picture, pictureColumns, LINES, Terminal.nextPixels);
  std::string& out = Terminal.pixelOutput;
  out.clear();
  // A picture of another width covers the side rows: they are drawn again.
  if (Terminal.nextPixels.size() != Terminal.shownPixels.size())
    Terminal.shownSide.clear();
  AppendPixelChanges(out, Terminal.shownPixels, Terminal.nextPixels, pictureColumns,
                     Terminal.colourDepth);
  AppendPixelSideRows(out, Terminal.shownSide, picture, COLS);
  if (!Terminal.statusShown || Terminal.shownStatus != picture.status) {
    Terminal.shownStatus = picture.status;
    Terminal.statusShown = true;
    AppendPixelTextRow(out, Terminal.shownStatus, picture.statusAttribute, LINES - 1, 0, COLS);
  }
  WriteAll(out.data(), out.size());
}

// The rest of an ESC [ sequence the library does not know, which comes at
// once: a key in the form of the keyboard protocol that tells releases, or
// nothing to act on. With nothing after it, it was Alt+[.
KeyEvent ReadProtocolKey() {
  std::string parameters;
  wtimeout(stdscr, EscapeDelayMs);
  KeyEvent key;
  for (;;) {
    wint_t value = 0;
    int status = wget_wch(stdscr, &value);
    if (status == ERR && parameters.empty()) {
      key = AltCharacterKey('[');
      break;
    }
    if (status == ERR || status == KEY_CODE_YES)
      break;
    if (value >= 0x40 && value <= 0x7E) {
      key = ParseProtocolKey(parameters, static_cast<char>(value)).value_or(KeyEvent{});
      break;
    }
    if (static_cast<int>(parameters.size()) == LongestProtocolParameters)
      break;
    parameters += static_cast<char>(value);
  }
  wtimeout(stdscr, KeyWaitMs);
  return key;
}

// A key that comes together with an Esc is one keystroke: terminals send
// Alt+key as Esc and the key. ncurses hands such an Esc over alone when the
// key does not continue a sequence it knows (ESC O is the start of SS3 keys,
// ESC Enter of none); a lone Esc has nothing after it.
KeyEvent CompleteEscape(const KeyEvent& escape) {
  wtimeout(stdscr, 0);
  wint_t next = 0;
  int status = wget_wch(stdscr, &next);
  wtimeout(stdscr, KeyWaitMs);
  if (status == ERR)
    return escape;
  KeyEvent following = DecodeCursesInput(status == KEY_CODE_YES, static_cast<uint32_t>(next));
  if (following.kind == KeyEvent::Kind::Resize) {
    ungetch(KEY_RESIZE);
    return escape;
  }
  if (following == CharacterKey('['))
    return ReadProtocolKey();
  return AltForm(following);
}

// After a wait that gave no key: a hang-up or an error means that no key
// can come any more, and so does input other than a terminal (a file, a
// pipe, /dev/null) that is readable twice in a row without giving a key:
// its end. Once is not enough: a key may have come just after the wait. A
// terminal that goes away hangs up; while it is there, bytes it sent that
// have not made a key yet are no end.
bool InputEnded() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) < 0 || (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
    return true;
  if (Terminal.inputIsTerminal)
    return false;
  bool readable = (input.revents & POLLIN) != 0;
  bool ended = readable && Terminal.readableWithoutKey;
  Terminal.readableWithoutKey = readable;
  return ended;
}

// The characters up to the paste's end, in code page 437; a line end is
// '\n' whichever the terminal sent, and a character code page 437 lacks is
// left out. Keys decoded inside the paste are not text and are dropped.
std::string ReadPastedText() {
  std::string text;
  for (;;) {
    wint_t value = 0;
    int status = wget_wch(stdscr, &value);
    if (status == ERR) {
      if (errno != EINTR && InputEnded())
        return text;
      continue;
    }
    KeyEvent event = DecodeCursesInput(status == KEY_CODE_YES, static_cast<uint32_t>(value));
    if (event.kind == KeyEvent::Kind::PasteEnd)
      return text;
    if (event.kind != KeyEvent::Kind::Character)
      continue;
    char32_t c = event.character == '\r' ? U'\n' : event.character;
    int code = c < 0x80 ? static_cast<int>(c) : UnicodeToCp437(c);
    if (code >= 0)
      text += static_cast<char>(code);
  }
}

// The parameters after ESC [ < up to the final M or m, which come at once.
std::optional<MouseReport> ReadMouseReport() {
  std::string parameters;
  wtimeout(stdscr, EscapeDelayMs);
  std::optional<MouseReport> report;
  while (static_cast<int>(parameters.size()) < LongestMouseParameters) {
    wint_t value = 0;
    int status = wget_wch(stdscr, &value);
    if (status == ERR || status == KEY_CODE_YES)
      break;
    if (value == 'M' || value == 'm') {
      report = ParseSgrMouse(parameters, static_cast<char>(value));
      break;
    }
    parameters += static_cast<char>(value);
  }
  wtimeout(stdscr, KeyWaitMs);
  return report;
}

// A key already typed, without waiting for one.
int WaitingKey(wint_t& value) {
  wtimeout(stdscr, 0);
  int status = wget_wch(stdscr, &value);
  wtimeout(stdscr, KeyWaitMs);
  return status;
}

enum class InputOutcome { Key, Nothing, Resized };

void SuspendProcess();
[[noreturn]] void EndOnRequest(int signal);

// What one read from the terminal library gave: a key, which goes into
// key, or nothing to act on.
InputOutcome TakeInput(int status, wint_t value, int pictureRows, BiosKey& key) {
  if (status == ERR) {
    if (errno != EINTR && InputEnded()) {
      // No key can come any more: as good as a hang-up.
      SignalRestore.endPassed = true;
      PassEndRequest(SIGHUP);
      EndProgram(1);
    }
    return InputOutcome::Nothing;
  }
  Terminal.readableWithoutKey = false;
  KeyEvent event = DecodeCursesInput(status == KEY_CODE_YES, static_cast<uint32_t>(value));
  if (event == CharacterKey(0x1B))
    event = CompleteEscape(event);
  if (event.kind == KeyEvent::Kind::Resize) {
    InvalidateShownPicture();
    return InputOutcome::Resized;
  }
  if (event.released) {
    // Only the pixel picture's key wait asked for them.
    auto released = ToBiosKey(KeyEvent{event.kind, event.key, event.modifier, event.character});
    if (!SignalRestore.releasesAsked || !released)
      return InputOutcome::Nothing;
    Terminal.releasedKey = *released;
    key = BiosKey{0, KeyReleaseScan};
    return InputOutcome::Key;
  }
  if (event.kind == KeyEvent::Kind::PasteStart) {
    Terminal.pastedText = ReadPastedText();
    key = BiosKey{0, PastedTextScan};
    return InputOutcome::Key;
  }
  if (event.kind == KeyEvent::Kind::MouseStart) {
    auto report = ReadMouseReport();
    if (!report)
      return InputOutcome::Nothing;
    Terminal.mouseReport = *report;
    key = BiosKey{0, MouseReportScan};
    return InputOutcome::Key;
  }
  if (event == CharacterKey(SuspendCharacter)) {
    if (SignalRestore.suspendAllowed)
      SuspendProcess();
    return InputOutcome::Resized;
  }
  auto decoded = ToBiosKey(event);
  if (!decoded)
    return InputOutcome::Nothing;
  // Keys typed while the size notice hides the picture would act unseen.
  if (Terminal.noticeShown &&
      !KeyPassesSizeNotice(Terminal.noticeKeys, *decoded, COLS, LINES, pictureRows)) {
    return InputOutcome::Nothing;
  }
  key = *decoded;
  return InputOutcome::Key;
}

// One wait of at most the time given for a key.
InputOutcome WaitForInput(int milliseconds, int pictureRows, BiosKey& key) {
  wtimeout(stdscr, milliseconds);
  wint_t value = 0;
  errno = 0;
  int status = wget_wch(stdscr, &value);
  wtimeout(stdscr, KeyWaitMs);
  return TakeInput(status, value, pictureRows, key);
}

void CloseAtExit();
void ActOnSignalRequests();
void ActOnScreenRequests();

class TerminalBackend : public PlatformBackend {
 public:
  void Open() override {
    if (Terminal.fullScreen)
      return;
    if (!Terminal.created) {
      CreateCursesScreen();
      std::atexit(CloseAtExit);
    } else {
      reset_prog_mode();
    }
    Terminal.fullScreen = true;
    WriteInputModes(InputModesOn);
    Terminal.shownCursorStyle = NoCursorStyle;
    Terminal.noticeShown = false;
    InvalidateShownPicture();
    SignalRestore.needed = 1;
  }

  void Present(const ScreenPicture& picture) override {
    if (!Terminal.fullScreen)
      return;
    ActOnScreenRequests();
    ShowPicture(picture);
  }

  BiosKey ReadKey(const ScreenPicture& picture) override {
    Open();
    for (;;) {
      ActOnSignalRequests();
      wint_t value = 0;
      // Keys that came faster than the pictures they bring are handled
      // first: only the picture after the last of them is shown.
      int status = WaitingKey(value);
      if (status == ERR) {
        ShowPicture(picture);
        errno = 0;
        status = wget_wch(stdscr, &value);
      }
      BiosKey key;
      if (TakeInput(status, value, picture.rows, key) == InputOutcome::Key)
        return key;
    }
  }

  void PresentPixels(const PixelPicture& picture) override {
    if (!Terminal.fullScreen)
      return;
    ActOnScreenRequests();
    ShowPixels(picture);
  }

  std::optional<BiosKey> ReadKeyWithin(int milliseconds) override {
    Open();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      ActOnSignalRequests();
      int wait = KeyWaitMs;
      if (milliseconds >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        wait = Clamp(static_cast<int>(left.count()), 0, KeyWaitMs);
      }
      BiosKey key;
      InputOutcome outcome = WaitForInput(wait, MaxPictureRows, key);
      if (outcome == InputOutcome::Key)
        return key;
      if (outcome == InputOutcome::Resized || Terminal.shownPixels.empty())
        return std::nullopt;
      if (milliseconds >= 0 && std::chrono::steady_clock::now() >= deadline)
        return std::nullopt;
    }
  }

  void Close() override {
    if (Terminal.fullScreen) {
      SignalRestore.needed = 0;
      const char* reset = CursorResetSequence();
      if (reset != nullptr && Terminal.shownCursorStyle != NoCursorStyle) {
        WriteAll(reset, std::strlen(reset));
      }
      AskForKeyReleases(false);
      WriteInputModes(InputModesOff);
      curs_set(1);
      endwin();
      Terminal.fullScreen = false;
    }
    FlushConsoleText();
  }

  void WriteConsoleLine(std::string_view line) override {
    Terminal.pendingConsoleText += Cp437ToUtf8(line);
    Terminal.pendingConsoleText += '\n';
    if (!Terminal.fullScreen)
      FlushConsoleText();
  }

  void LoadCharacterSet(const uint8_t* glyphs) override {
    Terminal.customCharacterSet = glyphs != nullptr;
    if (glyphs != nullptr)
      std::memcpy(Terminal.characterSet, glyphs, CharacterSetBytes);
  }

  void OfferClipboardText(std::string_view utf8) override {
    if (!Terminal.fullScreen)
      return;
    std::string sequence = ClipboardSequence(utf8);
    WriteAll(sequence.data(), sequence.size());
  }

  std::string TakePastedText() override { return std::exchange(Terminal.pastedText, {}); }

  MouseReport LastMouseReport() override { return Terminal.mouseReport; }

  BiosKey LastReleasedKey() override { return Terminal.releasedKey; }
};

TerminalBackend TheTerminalBackend;

void CloseAtExit() {
  TheTerminalBackend.Close();
  // A hang-up or termination that came after the last key wait: the
  // program has finished, and the process still ends as the signal asks,
  // unless the program had already been asked to end and chose its status
  // (a real hang-up signals again while the text is being kept).
  if (SignalRestore.endRequest != 0 && !SignalRestore.endPassed) {
    std::fflush(nullptr);
    EndBySignal(SignalRestore.endRequest);
  }
}

// Stops as other full-screen programs do: the terminal as the shell had
// it, the process stopped by SIGTSTP; once continued, the terminal is set
// up again and the next picture is drawn whole.
void SuspendProcess() {
  SignalRestore.suspendRequest = 0;
  TheTerminalBackend.Close();
  struct sigaction ours {};
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, &ours);
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &mask, nullptr);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  // The shell's modes may have changed while the program was stopped: they
  // are the ones to give back next time.
  def_shell_mode();
  SaveShellModes();
  TheTerminalBackend.Open();
  SignalRestore.continued = 0;
}

// The program keeps its text, if it wants to, while its screen still shows;
// then the terminal is restored and the signal ends the process.
void EndOnRequest(int signal) {
  SignalRestore.endRequest = 0;
  SignalRestore.endPassed = true;
  PassEndRequest(signal);
  TheTerminalBackend.Close();
  EndBySignal(signal);
}

// A stop the program never saw (SIGSTOP) let the shell take the terminal
// back, with its own modes and its prompt over the picture: the terminal is
// set up again and the picture drawn whole. The modes kept for the shell
// stay those of the start, as a SIGCONT may also come without any stop.
void SetUpAgainAfterStop() {
  SignalRestore.continued = 0;
  reset_prog_mode();
  InvalidateShownPicture();
}

void ActOnScreenRequests() {
  if (SignalRestore.suspendRequest)
    SuspendProcess();
  if (SignalRestore.continued)
    SetUpAgainAfterStop();
}

void ActOnSignalRequests() {
  if (SignalRestore.endRequest != 0)
    EndOnRequest(SignalRestore.endRequest);
  ActOnScreenRequests();
}

}  // namespace

void UseCursesKeyCodes() {
  LibraryKeyCodesRecord& codes = LibraryKeyCodes;
  codes.up = KEY_UP;
  codes.down = KEY_DOWN;
  codes.left = KEY_LEFT;
  codes.right = KEY_RIGHT;
  codes.home = KEY_HOME;
  codes.end = KEY_END;
  codes.pageUp = KEY_PPAGE;
  codes.pageDown = KEY_NPAGE;
  codes.insert = KEY_IC;
  codes.del = KEY_DC;
  codes.keypad7 = KEY_A1;
  codes.keypad1 = KEY_C1;
  codes.keypad9 = KEY_A3;
  codes.keypad3 = KEY_C3;
  for (int n = 0; n < 12; ++n)
    codes.function[n] = KEY_F(n + 1);
  codes.backTab = KEY_BTAB;
  codes.backspace = KEY_BACKSPACE;
  codes.enter = KEY_ENTER;
  codes.resize = KEY_RESIZE;
  codes.firstFree = KEY_MAX + 1;
}

PlatformBackend* TheTerminal() {
  return &TheTerminalBackend;
}
