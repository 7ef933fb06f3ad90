// The Colors menu: the colour of each syntax class, chosen in the colour
// test's grid of every foreground on every background.
#pragma once

#include <cstdint>
#include <string>

std::string ColorsMenuItems();
void ColorsMenuChoice(uint8_t item);
// Shows the grid on the given attribute; gives the attribute under the
// marker on Enter, the given one unchanged (bit 7 included) on Esc.
uint8_t ColourTest(uint8_t attribute);
