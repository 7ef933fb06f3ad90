/*
 * Carries out changes of the text and places the cursor in it. The functions that change, open or
 * remove lines for the editor also record what they did, while OpenBlankLines and CloseBlankLines
 * move lines without recording, so undo and redo can call them without adding to the history.
 * Lines and cursor rows count from 1, ScrollOffset from 0.
 */
#include "editor/text_changes.h"

#include <algorithm>

#include "editor/edit_keys.h"
#include "editor/edit_window.h"
#include "state/session.h"

int32_t CurrentLine() {
  return ScrollOffset + CursorRow;
}

CursorPlace CurrentPlace() {
  return CursorPlace{CursorColumn, CursorRow, ScrollOffset};
}

bool PlaceCursorAt(int32_t line, uint8_t column) {
  CursorColumn = column;
  bool outside = line <= ScrollOffset || line > ScrollOffset + WindowHeight();
  if (outside)
    ScrollOffset = std::clamp(line - 1, 0, LineCapacity - WindowHeight());
  CursorRow = line - ScrollOffset;
  return outside;
}

TextChangeWatch TextChangeWatcher = nullptr;

void TellTextChange(int32_t line, int32_t shift) {
  if (TextChangeWatcher != nullptr)
    TextChangeWatcher(line, shift);
}

void ChangeLine(int32_t line, const SourceLine& text) {
  // Recorded first, while ReadLine still gives the old text.
  RecordLineWrite(line, ReadLine(line), text);
  WriteLine(line, text);
  TellTextChange(line, 0);
}

void RemoveLine(int32_t line) {
  RecordLineClosed(line, ReadLine(line));
  CloseLine(line);
}

bool OpenLineAfter(int32_t line) {
  if (!OpenLine(line))
    return false;
  RecordLineOpened(line);
  return true;
}

bool RoomForLines(int32_t count) {
  if (count > LineCapacity)
    return false;
  for (int32_t n = LineCapacity - count + 1; n <= LineCapacity; ++n) {
    if (ReadLine(n) != BlankLine)
      return false;
  }
  return true;
}

bool OpenLinesAt(int32_t line, int32_t count) {
  if (!RoomForLines(count))
    return false;
  OpenBlankLines(line, count);
  RecordLinesOpened(line, count);
  return true;
}

void RemoveLines(int32_t line, int32_t count) {
  // Each line is blanked through ChangeLine so that its text is in the history: the closing
  // records only a count.
  for (int32_t n = line; n < line + count; ++n)
    ChangeLine(n, BlankLine);
  CloseBlankLines(line, count);
  RecordLinesClosed(line, count);
}

void OpenBlankLines(int32_t line, int32_t count) {
  TellTextChange(line, count);
  // From the bottom up, so each line is read before it is overwritten. The store's last count
  // lines are lost, hence the check in OpenLinesAt.
  for (int32_t n = LineCapacity; n >= line + count; --n)
    WriteLine(n, ReadLine(n - count));
  for (int32_t n = line; n < line + count; ++n)
    WriteLine(n, BlankLine);
}

void CloseBlankLines(int32_t line, int32_t count) {
  TellTextChange(line, -count);
  for (int32_t n = line; n <= LineCapacity - count; ++n)
    WriteLine(n, ReadLine(n + count));
  for (int32_t n = LineCapacity - count + 1; n <= LineCapacity; ++n)
    WriteLine(n, BlankLine);
}
