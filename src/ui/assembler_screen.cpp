#include "ui/assembler_screen.h"

#include <algorithm>
#include <string>

#include "assembler/assembler.h"
#include "assembler/rom_map.h"
#include "editor/edit_window.h"
#include "screen/frames.h"
#include "screen/helpers.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/source_file.h"
#include "ui/compile_menu.h"

namespace {

constexpr uint8_t WindowAttribute = 0x1F;
constexpr uint8_t ErrorPaneAttribute = 0x17;
constexpr uint8_t MessageAttribute = 0x1C;
constexpr int MessageColumn = 43;
constexpr int FirstMessageRow = 4;
constexpr uint8_t WarningAttribute = 0x1E;
constexpr std::string_view NoLogoWarning = "Warning: no boot logo at 0104h";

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
}

void DrawActiveScreen() {
  if (SessionState.ActiveScreen == 1) {
    DrawEditScreen();
  } else {
    DrawAssemblerScreen();
  }
}

void ShowMessages(const Compilation& compilation) {
  if (compilation.MessageCount == 0)
    return;
  ClearErrorPane();
  // Row 3 stays blank and the pane cannot scroll: what does not fit is not
  // shown.
  int visible = std::min<int>(compilation.MessageCount, ScreenHeight - 6);
  for (int i = 1; i <= visible; ++i)
    PutText(MessageColumn, i + FirstMessageRow - 1, MessageAttribute, compilation.MessageList[i]);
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
  StatusPaneReport report;
  CompileSource(compilation, gamePak, report);
  LastUsedLine = compilation.CompiledLineCount;
  if (CompiledAndWritten(compilation))
    ShowImageSummary(compilation, gamePak, report.LastStatusRow());
  ShowMessages(compilation);
}
