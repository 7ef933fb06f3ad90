// Source lines and the addresses the last compilation gave them: the one
// place the debugger asks, so that the map it reads can be replaced alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Takes the map of the compilation that has just ended.
void TakeSourceMap();
// The address of the line's first byte; nothing for a line without code.
std::optional<uint16_t> AddressOfLine(int32_t line);
// The instruction line whose bytes hold the address; 0 when none does.
int32_t LineOfAddress(uint16_t address);
// "Start+3" for an address 3 bytes past the label Start, the label before
// it nearest; empty when no label lies before it.
std::string NearestLabelBefore(uint16_t address);
