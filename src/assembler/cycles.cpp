#include "assembler/cycles.h"

#include <array>

namespace {

constexpr uint8_t PrefixCB = 0xCB;
// Register field 6 stands for the byte at [HL], which costs a memory cycle.
constexpr uint8_t MemoryAtHL = 6;

constexpr InstructionCycles Fixed(int cycles) {
  return {static_cast<uint8_t>(cycles), static_cast<uint8_t>(cycles)};
}
constexpr InstructionCycles Conditional(int taken, int notTaken) {
  return {static_cast<uint8_t>(taken), static_cast<uint8_t>(notTaken)};
}

// BIT only reads [HL]; the other prefixed instructions read and write it.
InstructionCycles PrefixedCycles(uint8_t prefixed) {
  if ((prefixed & 7) != MemoryAtHL)
    return Fixed(8);
  bool isBitTest = (prefixed >> 6) == 1;
  return Fixed(isBitTest ? 12 : 16);
}

// 40h-7Fh: register to register loads (76h is HALT); 80h-BFh: the
// accumulator's arithmetic on a register.
InstructionCycles RegisterBlockCycles(uint8_t opcode) {
  bool touchesMemory =
      (opcode & 7) == MemoryAtHL || (opcode < 0x80 && ((opcode >> 3) & 7) == MemoryAtHL);
  if (opcode == 0x76)
    return Fixed(4);
  return Fixed(touchesMemory ? 8 : 4);
}

// 00h-3Fh, by the low three bits and the register field above them.
InstructionCycles LowBlockCycles(uint8_t opcode) {
  uint8_t field = (opcode >> 3) & 7;
  bool onMemory = field == MemoryAtHL;
  switch (opcode & 7) {
    case 0:
      if (opcode == 0x00 || opcode == 0x10)
        return Fixed(4);  // NOP, STOP
      if (opcode == 0x08)
        return Fixed(20);  // LD (nn),SP
      if (opcode == 0x18)
        return Fixed(12);         // JR
      return Conditional(12, 8);  // JR cc
    case 1:
      return Fixed((field & 1) ? 8 : 12);  // ADD HL,rr / LD rr,nn
    case 2:
    case 3:
      return Fixed(8);  // loads through a pair, INC rr, DEC rr
    case 4:
    case 5:
      return Fixed(onMemory ? 12 : 4);  // INC r, DEC r
    case 6:
      return Fixed(onMemory ? 12 : 8);  // LD r,n
    default:
      return Fixed(4);  // the accumulator's rotates, DAA, CPL, SCF, CCF
  }
}

InstructionCycles HighBlockCycles(uint8_t opcode) {
  static constexpr std::array<InstructionCycles, 64> table = {
      // C0h-C7h
      Conditional(20, 8),
      Fixed(12),
      Conditional(16, 12),
      Fixed(16),
      Conditional(24, 12),
      Fixed(16),
      Fixed(8),
      Fixed(16),
      // C8h-CFh (CBh is the prefix, counted apart)
      Conditional(20, 8),
      Fixed(16),
      Conditional(16, 12),
      Fixed(0),
      Conditional(24, 12),
      Fixed(24),
      Fixed(8),
      Fixed(16),
      // D0h-D7h
      Conditional(20, 8),
      Fixed(12),
      Conditional(16, 12),
      Fixed(0),
      Conditional(24, 12),
      Fixed(16),
      Fixed(8),
      Fixed(16),
      // D8h-DFh
      Conditional(20, 8),
      Fixed(16),
      Conditional(16, 12),
      Fixed(0),
      Conditional(24, 12),
      Fixed(0),
      Fixed(8),
      Fixed(16),
      // E0h-E7h
      Fixed(12),
      Fixed(12),
      Fixed(8),
      Fixed(0),
      Fixed(0),
      Fixed(16),
      Fixed(8),
      Fixed(16),
      // E8h-EFh
      Fixed(16),
      Fixed(4),
      Fixed(16),
      Fixed(0),
      Fixed(0),
      Fixed(0),
      Fixed(8),
      Fixed(16),
      // F0h-F7h
      Fixed(12),
      Fixed(12),
      Fixed(8),
      Fixed(4),
      Fixed(0),
      Fixed(16),
      Fixed(8),
      Fixed(16),
      // F8h-FFh
      Fixed(12),
      Fixed(8),
      Fixed(16),
      Fixed(4),
      Fixed(0),
      Fixed(0),
      Fixed(8),
      Fixed(16),
  };
  return table[opcode - 0xC0];
}

}  // namespace

InstructionCycles CyclesOf(uint8_t opcode, uint8_t prefixed) {
  if (opcode == PrefixCB)
    return PrefixedCycles(prefixed);
  if (opcode < 0x40)
    return LowBlockCycles(opcode);
  if (opcode < 0xC0)
    return RegisterBlockCycles(opcode);
  return HighBlockCycles(opcode);
}
