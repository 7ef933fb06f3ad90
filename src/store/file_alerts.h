// The box that tells the user what went wrong with a source file, or what
// a load had to leave out, before editing goes on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr uint8_t AlertAttribute = 0x4F;  // white on red

// Draws the box over a saved screen, waits for Enter or Esc and puts the
// screen back.
void ShowFileAlert(std::string_view title, const std::vector<std::string>& lines);
