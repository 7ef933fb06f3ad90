#include "ui/assembler_screen.h"

#include <algorithm>
#include <string>

#include "assembler/assembler.h"
#include "assembler/rom_map.h"
#include "editor/edit_window.h"
#include "editor/text_changes.h"
#include "platform/helpers.h"
#include "platform/platform.h"
#include "screen/frames.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/source_file.h"
#include "ui/compile_menu.h"
#include "ui/compiled_figures.h"

namespace {

constexpr uint8_t WindowAttribute = 0x1F;
constexpr uint8_t ErrorPaneAttribute = 0x17;
constexpr uint8_t MessageAttribute = 0x1C;
constexpr int MessageColumn = 43;
constexpr int FirstMessageRow = 4;
constexpr uint8_t HighlightAttribute = 0x71;
constexpr int PaneWidth = 80 - MessageColumn + 1;
constexpr uint8_t WarningAttribute = 0x1E;
constexpr std::string_view NoLogoWarning = "Warning: no boot logo at 0104h";

// Which message the pane shows first and which one a key chose (0: none);
// the line each message is on now, which lines opened or closed above it
// move.
struct MessageView {
  int top = 1;
  int chosen = 0;
  int32_t line[MessageSlots + 1] = {};
};
MessageView View;

// A message on a closed line goes to the line that took its place.
void MessagesFollowTextChange(int32_t line, int32_t shift) {
  for (int32_t& at : View.line) {
    if (at < line || shift == 0)
      continue;
    at = shift < 0 && at < line - shift ? line : at + shift;
  }
}

void FollowTextChange(int32_t line, int32_t shift) {
  FiguresFollowTextChange(line, shift);
  MessagesFollowTextChange(line, shift);
}

int VisibleMessages() {
  return ScreenHeight - 6;
}

// The chosen message scrolled into the pane.
void ChooseMessage(int message) {
  View.chosen = message;
  View.top = std::min(View.top, message);
  View.top = std::max(View.top, message - VisibleMessages() + 1);
}

int WindowBottom() {
  return ScreenHeight - 1;
}

// Centred on column 40, a title of 77 characters reaches from column 2 to
// 78: a longer one would cover the corners. A long path keeps its end, the
// file's own name, after "..".
std::string EditFrameTitle() {
  constexpr size_t LongestTitle = 77;
  constexpr size_t LongestName = LongestTitle - 2;
  std::string name = BaseName + ".ASM";
  if (name.size() > LongestName)
    name = ".." + name.substr(name.size() - (LongestName - 2));
  return " " + name + " ";
}

void DrawEditScreen() {
  DrawFrame(1, 2, 80, WindowBottom(), WindowAttribute, DoubleFrame, true, false, EditFrameTitle(),
            WindowAttribute);
  DrawEditWindow();
}

void DrawAssemblerScreen() {
  DrawFrame(1, 2, 40, WindowBottom(), WindowAttribute, DoubleFrame, true, false,
            " Compilation status ", WindowAttribute);
  DrawFrame(41, 2, 80, WindowBottom(), WindowAttribute, DoubleFrame, true, false,
            " Compilation errors ", WindowAttribute);
  ShowMessages(EditorCompilation);
}

// The highlight's place after a moving key, or 0 for a key that does not
// move it.
int MovedHighlight(const KeyCode& key, int count) {
  int page = VisibleMessages();
  int from = View.chosen;
  int to = 0;
  if (key == KeyUp)
    to = from - 1;
  else if (key == KeyDown)
    to = from + 1;
  else if (key == KeyPgUp)
    to = from - page;
  else if (key == KeyPgDn)
    to = from + page;
  else if (key == KeyHome)
    to = 1;
  else if (key == KeyEnd)
    to = count;
  else
    return 0;
  return std::clamp(to, 1, count);
}

// The message a press of the mouse in the error pane is on, or 0.
int ClickedMessage(const KeyCode& key, int count) {
  if (!(key == KeyMouse))
    return 0;
  MouseReport mouse = LastMouseReport();
  int row = mouse.row - FirstMessageRow;
  bool inPane = mouse.column > 41 && mouse.column < 80 && row >= 0 && row < VisibleMessages();
  int message = View.top + row;
  return mouse.kind == MouseReport::Kind::Press && inPane && message <= count ? message : 0;
}

std::string WholeIfCut(int message) {
  const std::string& whole = EditorCompilation.MessageWhole[message];
  return static_cast<int>(whole.size()) > PaneWidth ? whole : std::string();
}

// The edit screen on the message's line, as a jump of the editor's keys
// would bring it; a message of no one line stays where it is.
std::string GoToMessageLine(int message) {
  ChooseMessage(message);
  int32_t line = View.line[message];
  if (line != 0) {
    SessionState.ActiveScreen = 1;
    PlaceCursorAt(line, 1);
    DrawActiveScreen();
  }
  return EditorCompilation.MessageWhole[message];
}

// The next message from `from` in the direction step that has a line, or 0.
int MessageWithLine(int from, int step) {
  for (int i = from + step; i >= 1 && i <= EditorCompilation.MessageCount; i += step)
    if (View.line[i] != 0)
      return i;
  return 0;
}

bool CompiledAndWritten(const Compilation& compilation) {
  return compilation.MessageCount == 0 && !compilation.Output.failed;
}

void ShowImageSummary(const Compilation& compilation, bool gamePak, int doneRow) {
  RomMap map = MapRomUsage(compilation.RomUsage);
  EmittedCodeSize = map.used;
  int row = doneRow;
  for (const std::string& line : RomMapLines(map))
    ShowStatusText(++row, line);
  if (gamePak && !HoldsBootLogo(compilation.RomImage))
    ShowStatusText(doneRow - 1, NoLogoWarning, WarningAttribute);
}

}  // namespace

int32_t EmittedCodeSize = -1;

void ResetCompileViews() {
  EmittedCodeSize = -1;
  View = MessageView{};
  ForgetCompiledLines();
}

// Under the Game Boy screen the page keeps the edit screen.
void DrawActiveScreen() {
  if (SessionState.ActiveScreen == 2) {
    DrawAssemblerScreen();
  } else {
    DrawEditScreen();
  }
}

void ShowMessages(const Compilation& compilation) {
  if (compilation.MessageCount == 0)
    return;
  ClearErrorPane();
  // Row 3 stays blank.
  int last = std::min<int>(compilation.MessageCount, View.top + VisibleMessages() - 1);
  for (int i = View.top; i <= last; ++i) {
    uint8_t attribute = i == View.chosen ? HighlightAttribute : MessageAttribute;
    PutText(MessageColumn, i - View.top + FirstMessageRow, attribute, compilation.MessageList[i]);
  }
}

void ClearErrorPane() {
  FillBox(42, 3, 79, ScreenHeight - 2, ErrorPaneAttribute, ' ', true, false);
}

void ShowStatusText(int row, std::string_view text, uint8_t attribute) {
  PutText(3, row, attribute, text);
}

// WordToText(number, 4, ' ') without building a string: the passes report
// every 256th line. Numbers above 9999 take a fifth column.
void ShowStatusLineNumber(int row, uint16_t number, uint8_t attribute) {
  constexpr int Width = 5;
  char text[Width];
  int first = Width;
  do {
    text[--first] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (first > 1)
    text[--first] = ' ';
  PutText(10, row, attribute, std::string_view(text + first, Width - first));
}

void ShowLineCountText(int row, int32_t lineCount, uint8_t attribute) {
  PutText(3, row, attribute, LineCountText(0, lineCount));
}

void StatusPaneReport::Status(std::string_view text) {
  ShowStatusText(nextRow_, text);
  nextRow_ += 2;
}

void StatusPaneReport::Begin(std::string_view title, int32_t total) {
  attribute_ = title == ShortJumpTitle ? ShortJumpAttribute : StatusAttribute;
  ShowStatusText(nextRow_, title, attribute_);
  lineRow_ = nextRow_ + 1;
  ShowLineCountText(lineRow_, total, attribute_);
  nextRow_ += 3;
}

// Between two presentations nobody sees the screen, so the numbers in
// between need not be written.
void StatusPaneReport::Progress(int32_t line) {
  ShowStatusLineNumber(lineRow_, static_cast<uint16_t>(line), attribute_);
  ShowWorkProgress();
}

void StatusPaneReport::End(int32_t reached) {
  ShowStatusLineNumber(lineRow_, static_cast<uint16_t>(reached), attribute_);
}

void CompileOnScreen(Compilation& compilation, bool gamePak) {
  SessionState.ActiveScreen = 2;
  DrawActiveScreen();
  ClearErrorPane();
  View = MessageView{};
  StatusPaneReport report;
  CompileSource(compilation, gamePak, report);
  LastUsedLine = compilation.CompiledLineCount;
  std::copy(std::begin(compilation.MessageLine), std::end(compilation.MessageLine),
            std::begin(View.line));
  TextChangeWatcher = FollowTextChange;
  ForgetCompiledLines();
  if (CompiledAndWritten(compilation)) {
    ShowImageSummary(compilation, gamePak, report.LastStatusRow());
    KeepCompiledLines(compilation);
  }
  ShowMessages(compilation);
}

std::string AssemblerScreenKey(const KeyCode& key) {
  int count = EditorCompilation.MessageCount;
  if (count == 0)
    return "";
  if (key == KeyEnter)
    return GoToMessageLine(View.chosen == 0 ? 1 : View.chosen);
  int moved = key == KeyMouse ? ClickedMessage(key, count) : MovedHighlight(key, count);
  if (moved == 0)
    return "";
  ChooseMessage(moved);
  ShowMessages(EditorCompilation);
  return WholeIfCut(moved);
}

// Going back from where no message was chosen starts at the last one.
std::string FollowMessageKey(const KeyCode& key) {
  int from = View.chosen;
  int message = 0;
  if (key == KeyAltF8)
    message = MessageWithLine(from, 1);
  else if (key == KeyAltF7)
    message = MessageWithLine(from == 0 ? EditorCompilation.MessageCount + 1 : from, -1);
  if (message == 0)
    return "";
  return GoToMessageLine(message);
}
