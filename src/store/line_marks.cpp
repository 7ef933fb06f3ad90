/*
 * Keeps the breakpoints as a sorted array without duplicates, so that a binary search finds a mark
 * or the place to insert it; opening or closing a line shifts the marks below it by one, which
 * keeps their order.
 */
#include "store/line_marks.h"

#include <algorithm>

LineMarksRecord LineMarks;
uint32_t TextEdits = 0;

namespace {

int32_t* MarksEnd() {
  return LineMarks.breakpoints + LineMarks.count;
}

int32_t* FirstAtOrAfter(int32_t line) {
  return std::lower_bound(LineMarks.breakpoints, MarksEnd(), line);
}

}  // namespace

bool IsBreakpointLine(int32_t line) {
  int32_t* at = FirstAtOrAfter(line);
  return at != MarksEnd() && *at == line;
}

bool ToggleBreakpoint(int32_t line) {
  int32_t* at = FirstAtOrAfter(line);
  if (at != MarksEnd() && *at == line) {
    std::copy(at + 1, MarksEnd(), at);
    --LineMarks.count;
    return true;
  }
  // Tested only after the search, so that a full table still lets a mark be cleared.
  if (LineMarks.count == MaxBreakpoints)
    return false;
  std::copy_backward(at, MarksEnd(), MarksEnd() + 1);
  *at = line;
  ++LineMarks.count;
  return true;
}

void MarksAfterLineOpened(int32_t line) {
  ++TextEdits;
  for (int32_t* mark = FirstAtOrAfter(line + 1); mark != MarksEnd(); ++mark)
    ++*mark;
  if (LineMarks.executionLine > line)
    ++LineMarks.executionLine;
}

void MoveMarksDown(int32_t line) {
  // Line + 1 must be unmarked, as MarksAfterLineOpened(line) leaves it: with 5 and 6 both marked,
  // the second toggle would clear 6.
  if (IsBreakpointLine(line)) {
    ToggleBreakpoint(line);
    ToggleBreakpoint(line + 1);
  }
  if (LineMarks.executionLine == line)
    ++LineMarks.executionLine;
}

void MarksAfterLineClosed(int32_t line) {
  ++TextEdits;
  // Removed before the shift: with 5 and 6 marked, closing 5 would otherwise leave 5 twice.
  if (IsBreakpointLine(line))
    ToggleBreakpoint(line);
  for (int32_t* mark = FirstAtOrAfter(line + 1); mark != MarksEnd(); ++mark)
    --*mark;
  if (LineMarks.executionLine == line)
    LineMarks.executionLine = 0;
  else if (LineMarks.executionLine > line)
    --LineMarks.executionLine;
}

void ClearLineMarks() {
  LineMarks = LineMarksRecord{};
}
