// The editor's changes of the text, each recorded for undo, and the cursor's
// place in the text.
#pragma once

#include <cstdint>

#include "editor/undo_history.h"
#include "store/line_store.h"

int32_t CurrentLine();
CursorPlace CurrentPlace();
// Puts the cursor on the line and column; a line outside the window comes
// to its top row, as far as the store allows. true when the window scrolled.
bool PlaceCursorAt(int32_t line, uint8_t column);

// Told of every change of the text: line rewritten (shift 0), or the lines
// from line on moved down by shift lines (up, when shift is negative).
using TextChangeWatch = void (*)(int32_t line, int32_t shift);
extern TextChangeWatch TextChangeWatcher;
void TellTextChange(int32_t line, int32_t shift);

void ChangeLine(int32_t line, const SourceLine& text);
// Removes the line: the lines after it move up and the last line becomes blank.
void RemoveLine(int32_t line);
// Opens a blank line after line; false, changing nothing, when the store is full.
bool OpenLineAfter(int32_t line);
// Opens count blank lines at line, moving it and the lines after it down;
// false, changing nothing, when the last count lines of the store are not
// all blank.
bool OpenLinesAt(int32_t line, int32_t count);
// Blanks count lines from line on and closes them up.
void RemoveLines(int32_t line, int32_t count);
// Whether the last count lines of the store are blank.
bool RoomForLines(int32_t count);

// The lines move in one pass each way, not one line at a time: these serve
// undo and redo as well as the editor.
void OpenBlankLines(int32_t line, int32_t count);
void CloseBlankLines(int32_t line, int32_t count);
