// The edit window: the source lines inside the edit screen's frame, text
// column c at screen column c + 1, window row r at screen row r + 2.
#pragma once

#include <cstdint>

// Rows of the edit window: 21 on a 25-row screen, 46 on a 50-row screen.
int32_t WindowHeight();

// Draws source line ScrollOffset + row, plain or coloured by syntax class.
void DrawEditLine(uint8_t row);
// Draws every row of the window, top to bottom.
void DrawEditWindow();
