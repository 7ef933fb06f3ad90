/*
 * Turns mouse reports into cursor moves, selections and scrolling. MouseKey picks the action by
 * the report's kind; a press leaves its place in LastPress, and the drags after it select from
 * there to the cursor. A press outside the window leaves drags without effect until the next press
 * inside it.
 */
#include "editor/mouse.h"

#include <algorithm>

#include "editor/block.h"
#include "editor/edit_window.h"
#include "editor/text_changes.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/line_store.h"

namespace {

constexpr int WheelLines = 3;
constexpr int FirstWindowRow = 3;
constexpr int LastCursorColumn = 79;

struct PressRecord {
  bool inWindow = false;
  int32_t line = 1;
  uint8_t column = 1;
};
PressRecord LastPress;

bool InWindow(const MouseReport& mouse) {
  return mouse.row >= FirstWindowRow && mouse.row < FirstWindowRow + WindowHeight() &&
         mouse.column >= 2 && mouse.column <= ScreenColumns - 1;
}

// Row 3 and column 2 are the window's first cell: a report at row 10, column 12 gives cursor row
// 8, column 11.
void PutCursorAt(const MouseReport& mouse) {
  CursorRow = mouse.row - FirstWindowRow + 1;
  CursorColumn = static_cast<uint8_t>(std::clamp(mouse.column - 1, 1, LastCursorColumn));
}

// CursorRow stays as it is, so the cursor's line in the text shifts with the window.
void Scroll(int lines) {
  ScrollOffset = std::clamp(ScrollOffset + lines, 0, LineCapacity - WindowHeight());
  DrawEditWindow();
}

void Press(const MouseReport& mouse) {
  LastPress.inWindow = InWindow(mouse);
  if (!LastPress.inWindow)
    return;
  EndSelection();
  PutCursorAt(mouse);
  // Kept as a line of the text, not a screen row, so it still holds when a drag scrolls the
  // window.
  LastPress.line = CurrentLine();
  LastPress.column = CursorColumn;
}

// A drag past the window's top or bottom row scrolls it a line that way.
void Drag(MouseReport mouse) {
  if (!LastPress.inWindow)
    return;
  int lastRow = FirstWindowRow + WindowHeight() - 1;
  // The row is compared before the clamp below, which hides that the mouse left the window.
  if (mouse.row < FirstWindowRow && ScrollOffset > 0)
    --ScrollOffset;
  else if (mouse.row > lastRow && ScrollOffset < LineCapacity - WindowHeight())
    ++ScrollOffset;
  mouse.row = std::clamp(mouse.row, FirstWindowRow, lastRow);
  PutCursorAt(mouse);
  SelectionKind kind =
      CurrentLine() == LastPress.line ? SelectionKind::Characters : SelectionKind::Lines;
  SelectFrom(kind, LastPress.line, LastPress.column);
  DrawEditWindow();
}

}  // namespace

void MouseKey() {
  MouseReport mouse = LastMouseReport();
  switch (mouse.kind) {
    case MouseReport::Kind::WheelUp:
      Scroll(-WheelLines);
      break;
    case MouseReport::Kind::WheelDown:
      Scroll(WheelLines);
      break;
    case MouseReport::Kind::Press:
      Press(mouse);
      break;
    case MouseReport::Kind::Drag:
      Drag(mouse);
      break;
    default:
      break;
  }
}
