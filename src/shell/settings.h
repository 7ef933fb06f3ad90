// The settings kept in TORVELIX.CFG: the colour table, the row count and
// the two display switches.
#pragma once

#include <cstdint>
#include <string>

constexpr int ColourEntries = 32;
constexpr int SettingsFileBytes = 35;
extern const char* const SettingsFileName;

// Entry c - 1 colours syntax class c; entries 30 and 31 colour the blank
// after a line's text and errors.
extern uint8_t ColourTable[32];

// Sets the colour table, ScreenRows, CustomFont and ColouredSyntax from the
// file, or to their defaults when it is missing, short or unreadable.
void ReadSettings();
// Writes the four settings; false with the system's reason in error.
bool WriteSettings(std::string& error);
// Everything back to zero, as at program start, for tests.
void ResetSettings();
