// What one source line became, as text: its address, its bytes and its
// cycles, for the edit screen's bottom frame and for the listing file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "assembler/cycles.h"

// At most this many bytes are shown on one row; the listing continues
// longer lines on rows of their own.
constexpr int BytesPerRow = 4;

// "16", or "24/12" for an instruction whose condition decides.
std::string CyclesText(InstructionCycles cycles);
// The cycles of the instruction that starts bytes; none for an empty span.
InstructionCycles CyclesOfBytes(std::span<const uint8_t> bytes);
// "0150h  FA 44 FF  16": the address, up to BytesPerRow bytes and, for an
// instruction, its cycles.
std::string LineFigures(uint16_t address, std::span<const uint8_t> bytes, bool isInstruction);
