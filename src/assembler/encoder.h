// The instruction handlers of pass 1: mnemonics into Game Boy machine code.
#pragma once

#include <cstdint>

struct Token;

// Offers the line now in TokenTable to the instruction handlers. Returns true
// when one of them accepted entry 1 as its mnemonic (it then sets
// LineRecognised and has emitted its bytes or added its messages).
bool HandleInstruction();
// The entry of the line now in TokenTable whose label address
// HandleInstruction left as two placeholder bytes, or nullptr when the line
// carries no label operand. Pass 2 pairs these with the placeholders.
const Token* LabelOperand();
// Whether the line now in TokenTable is a relative jump: its label operand
// fills one placeholder byte with an offset.
bool LineJumpsRelative();
// The signed distance of a relative jump from the address after it.
int RelativeOffset(uint16_t after, uint16_t target);
