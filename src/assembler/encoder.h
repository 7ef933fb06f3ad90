// The instruction handlers of pass 1: mnemonics into Game Boy machine code.
#pragma once

// Offers the line now in TokenTable to the instruction handlers. Returns true
// when one of them accepted entry 1 as its mnemonic (it then sets
// LineRecognised and has emitted its bytes or added its messages).
bool HandleInstruction();
