// The desktop: the menu bar, the active screen and the status line.
#pragma once

#include <string_view>

void DrawDesktop();

// The bottom row: the key hints on the edit screen, blank on the other.
void DrawStatusLine();
// A message in the bottom row, in place of the hints, cut to fit.
void ShowStatusMessage(std::string_view text);
