// What the lines became, on the edit screen's bottom frame: after a good
// compilation, the cursor's line's address, bytes and cycles, or the sums
// over the selected lines. A line changed since shows nothing; opening or
// closing lines carries the others' figures along.
#pragma once

#include <string>

#include "assembler/compilation.h"

// Every line of the text as the compilation saw it.
void KeepCompiledLines(const Compilation& compilation);
// Keeps the figures with their lines across a change of the text (see
// TextChangeWatch).
void FiguresFollowTextChange(int32_t line, int32_t shift);
// No line has figures: a failed compilation, another text loaded.
void ForgetCompiledLines();
// The frame's figures for the cursor's line or the selection; empty for none.
std::string BottomFrameFigures();
// The figures right-aligned on the bottom frame, right of the indicators.
void ShowBottomFrameFigures();
