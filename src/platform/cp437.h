// Code page 437 as Unicode: every byte the program draws has a glyph, so no
// byte of the user's text is ever sent to the terminal raw.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

char32_t Cp437ToUnicode(uint8_t code);
// The code page 437 byte for a typed Unicode character, or -1 when it has
// none; the glyphs of the control codes 01h..1Fh count as none.
int UnicodeToCp437(char32_t character);
// Appends the UTF-8 form of one character.
void AppendUtf8(std::string& out, char32_t character);
// A code page 437 text as UTF-8 (console lines, test renderings).
std::string Cp437ToUtf8(std::string_view text);
