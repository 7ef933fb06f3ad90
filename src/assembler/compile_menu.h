// The Compile menu and the Information dialog that sums up the last
// compilation and the expanded memory.
#pragma once

#include <cstdint>
#include <string>

std::string CompileMenuItems();
void CompileMenuChoice(uint8_t item);
void InformationDialog();
