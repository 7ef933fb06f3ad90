// The box that tells the user what went wrong with a source file, or what
// a load had to leave out, before editing goes on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Draws the box over a saved screen, waits for Enter or Esc and puts the
// screen back.
void ShowFileAlert(std::string_view title, const std::vector<std::string>& lines);
