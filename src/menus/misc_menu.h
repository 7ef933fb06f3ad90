// The Misc. menu: 25 or 50 rows, the custom character set and syntax
// colouring, with the font files FONT25.FNT and FONT50.FNT.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

// The items with a tick mark after each setting that is on.
std::string MiscMenuItems();
void MiscMenuChoice(uint8_t item);
// Loads the font file for the current row count when CustomFont is on.
void LoadCustomFont();
// Hands the 256 glyphs at the offset of the named file to the character
// generator. A missing, short or unreadable file (or a directory) is
// ignored: the current character set stays and nothing is said.
void LoadFontFile(const std::string& name, int32_t offset);
// Reads and checks the glyphs without loading them: false when the file
// holds fewer than offset + 4096 bytes or cannot be read.
bool ReadFontFile(const std::string& name, int32_t offset, uint8_t (&glyphs)[CharacterSetBytes]);
