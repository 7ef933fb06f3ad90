// The box that tells the user what went wrong, or what a load had to leave
// out, before work goes on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Draws the box over a saved screen, waits for Enter or Esc and puts the
// screen back.
void ShowAlertBox(std::string_view title, const std::vector<std::string>& lines);
