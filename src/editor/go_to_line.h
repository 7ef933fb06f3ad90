// Ctrl+G: a line number asked for in a small dialog, and the cursor moved
// there.
#pragma once

#include <cstdint>
#include <string>

// Why text names no line of a text of lastLine lines; empty when it does.
std::string GoToLineProblem(const std::string& text, int32_t lastLine);
void GoToLineDialog();
