// The colour table kept in TORVELIX.CFG beside the row count and the two
// display switches of the session record.
#pragma once

#include <cstdint>

constexpr int ColourEntries = 32;

// Entry c - 1 colours syntax class c; entries 30 and 31 colour the blank
// after a line's text and errors.
extern uint8_t ColourTable[ColourEntries];

// Everything back to zero, as at program start, for tests.
void ResetSettings();
