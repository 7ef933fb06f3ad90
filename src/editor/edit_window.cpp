/*
 * Paints source lines into the edit window and lays the selection over them. DrawEditLine takes a
 * window row, adds ScrollOffset to find the line, writes its text in one colour or by syntax
 * class, and then inverts the selected cells.
 */
#include "editor/edit_window.h"

#include "editor/analyzer.h"
#include "editor/block.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "state/settings.h"
#include "store/line_store.h"

namespace {

// Entry 0, the comment colour, paints every column when colouring is off.
constexpr int PlainColourEntry = 0;

int ScreenRowOf(uint8_t row) {
  return row + 2;
}

void DrawColouredLine(const SourceLine& text, int screenRow) {
  AnalyzeLine(text);
  for (int column = 1; column <= LineWidth; ++column) {
    uint8_t attribute = ColourTable[ColumnClass[column] - 1];
    PutText(column + 1, screenRow, attribute,
            std::string_view(reinterpret_cast<const char*>(&text[column - 1]), 1));
  }
}

// Selected cells swap their foreground and background colours.
void ShowSelection(int32_t line, int screenRow) {
  int first = 0;
  int last = 0;
  if (!SelectedColumns(line, first, last))
    return;
  for (int column = first; column <= last; ++column) {
    uint8_t& attribute = TextScreen[CellOffset(column + 1, screenRow) + 1];
    attribute = static_cast<uint8_t>((attribute << 4) | (attribute >> 4));
  }
}

}  // namespace

// Two screen rows stay free above the window and two below: of 25 rows, it takes 3 to 23.
int32_t WindowHeight() {
  return ScreenHeight - 4;
}

void DrawEditLine(uint8_t row) {
  SourceLine text = ReadLine(ScrollOffset + row);
  if (SessionState.ColouredSyntax == 0)
    PutText(2, ScreenRowOf(row), ColourTable[PlainColourEntry], LineText(text));
  else
    DrawColouredLine(text, ScreenRowOf(row));
  ShowSelection(ScrollOffset + row, ScreenRowOf(row));
}

void DrawEditWindow() {
  for (int32_t row = 1; row <= WindowHeight(); ++row)
    DrawEditLine(static_cast<uint8_t>(row));
}
