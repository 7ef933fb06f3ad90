// How many clock cycles (T-states, four to a machine cycle) an instruction
// takes, from its opcode's bit fields.
#pragma once

#include <cstdint>

// A conditional jump, call or return takes longer when its condition holds;
// every other instruction has one figure, kept in both fields.
struct InstructionCycles {
  uint8_t taken = 0;
  uint8_t notTaken = 0;
};

// The figures of the instruction whose first byte is opcode; after the CB
// prefix, prefixed is the byte that follows it. The 11 opcodes the CPU does
// not define have no figures (both fields 0).
InstructionCycles CyclesOf(uint8_t opcode, uint8_t prefixed = 0);
