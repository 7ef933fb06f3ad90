// The Help menu: the Extra keys and About boxes.
#pragma once

#include <cstdint>
#include <string>

std::string HelpMenuItems();
void HelpMenuChoice(uint8_t item);
