// Lines the debugger marks in the text: the breakpoint lines and the line
// the Game Boy's program counter stands on. The marks stay with their lines
// when lines are opened or closed above them; a closed line loses its mark.
#pragma once

#include <cstdint>

constexpr int MaxBreakpoints = 64;

struct LineMarksRecord {
  int32_t breakpoints[MaxBreakpoints] = {};  // line numbers, ascending
  int count = 0;
  int32_t executionLine = 0;  // 0: none shown
};
extern LineMarksRecord LineMarks;

bool IsBreakpointLine(int32_t line);
// Sets or clears the mark; false when a new one finds the table full.
bool ToggleBreakpoint(int32_t line);
// A new blank line after line: the lines below it move down one.
void MarksAfterLineOpened(int32_t line);
// The text of line moved to the next line, just opened: so do its marks.
void MoveMarksDown(int32_t line);
// Line is gone: its mark with it, the lines below move up one.
void MarksAfterLineClosed(int32_t line);
void ClearLineMarks();

// Counts every change of the text, so that a compiled image can tell
// whether the text is still the one it was made from.
extern uint32_t TextEdits;
