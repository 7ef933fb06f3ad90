// Test helpers that read the cell buffer as text.
#pragma once

#include <string>
#include <string_view>

// Row y (1-based) of the visible page, columns from..to, as UTF-8.
std::string ScreenRowText(int y, int from = 1, int to = 80);
// The attribute bytes of row y, columns from..to, as two hex digits each.
std::string ScreenRowAttributes(int y, int from = 1, int to = 80);
// The piece count times over, as the expected text of a repeated glyph.
std::string Repeat(std::string_view piece, int count);
// The screen columns a UTF-8 text takes: one for each character.
int Columns(std::string_view text);
