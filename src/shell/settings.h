// TORVELIX.CFG: the colour table, the row count and the two display
// switches, read at start-up and written at every regular exit.
#pragma once

#include <string>

#include "state/settings.h"

constexpr int SettingsFileBytes = 35;
extern const char* const SettingsFileName;

// Sets the colour table, ScreenRows, CustomFont and ColouredSyntax from the
// file, or to their defaults when it is missing, short or unreadable.
void ReadSettings();
// Writes the four settings; false with the system's reason in error.
bool WriteSettings(std::string& error);
