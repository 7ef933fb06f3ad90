// Source lines and the addresses the editor's last compilation gave them,
// read from its line map: the one place the debugger asks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The address of the line's first byte, or for a line that defines a label
// the address the label names; nothing for a line without code.
std::optional<uint16_t> AddressOfLine(int32_t line);
// The line whose bytes hold the address; 0 when none does.
int32_t LineOfAddress(uint16_t address);
// The address a label (in capitals) names; nothing when there is no such
// label.
std::optional<uint16_t> AddressOfLabel(std::string_view name);
// "Start+3" for an address 3 bytes past the label Start, the label before
// it nearest; empty when no label lies before it.
std::string NearestLabelBefore(uint16_t address);
