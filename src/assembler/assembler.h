// A compilation: pass 1 with its symbol tables and per-line state, pass 2,
// the header check, checksums and the output file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "assembler/emission.h"
#include "assembler/tokenizer.h"

constexpr int LabelSlots = 128;
constexpr int ConstantSlots = 500;
constexpr int VariableSlots = 500;
constexpr int SymbolNameWidth = 21;

struct LabelEntry {
  std::string name;
  uint16_t address = 0;
};
struct ConstantEntry {
  std::string name;  // with its leading "!"
  uint16_t value = 0;
  uint8_t size = 0;  // 1 byte, 2 word
};
struct VariableEntry {
  std::string name;
  uint16_t value = 0;
};

// Entries from 1; entry 0 is unused.
extern LabelEntry LabelTable[LabelSlots + 1];
extern ConstantEntry ConstantTable[ConstantSlots + 1];
extern VariableEntry VariableTable[VariableSlots + 1];
extern uint16_t LabelCount;
extern uint16_t ConstantCount;
extern uint16_t VariableCount;

// State of the line pass 1 is handling.
extern bool LineRecognised;
extern std::string LinePrefix;  // the line number as text, no leading blanks
void ResetLinePrefix();

// Whether a stored symbol name equals name. Names of one length mostly differ
// in their last character (LOOP1, LOOP2), so it is compared first.
inline bool IsSameName(const std::string& stored, std::string_view name) {
  return stored.size() == name.size() && (name.empty() || stored.back() == name.back()) &&
         std::string_view(stored) == name;
}

// The label operands of the lines pass 1 read, in source order, each with
// the address of the opcode whose placeholders it fills in pass 2. A
// compilation that reaches pass 2 placed each opcode at an address of its
// own, so the image bounds how many there can be; any beyond come with a
// message.
struct LabelOperandEntry {
  int32_t line = 0;
  uint16_t opcodeAddress = 0;
  TokenText operand;      // "@" and the name
  bool relative = false;  // one byte, the offset from the address after it
};
constexpr int LabelOperandSlots = RomSize;
extern LabelOperandEntry LabelOperands[LabelOperandSlots];
extern int32_t LabelOperandCount;

// Adds LinePrefix + text to the message list.
void AddLineMessage(std::string_view text);
// ": Too many stuff on line." when TokenCount exceeds limit.
void CheckTokenLimit(int limit);

// Runs a whole compilation in GamePak mode (.GB) or subroutine mode (.BIN).
void CompileSource(bool gamePak);

// The compilation's line count, the last non-blank line.
extern int32_t CompiledLineCount;
// Empties the three symbol tables and the label operands.
void ClearSymbolTables();
// One constant by the full token text (names are stored cut, so a longer
// name is never found), through an index that pass 1 keeps; code that fills
// ConstantTable itself calls IndexConstants afterwards.
const ConstantEntry* FindConstant(std::string_view name);
void IndexConstants();
// The constant a reference names when it has the wanted size (1 byte, 2
// word); otherwise nullptr, and the line has its message: the name is too
// long to be stored, not defined, or of the other size.
const ConstantEntry* ConstantOfSize(std::string_view name, uint8_t size);
// Empties the tables, the image, the messages and the output state, and
// compiles from the store again, for tests.
void ResetAssembler();

// Pass 1 over lines 1 to CompiledLineCount.
void RunPass1();
// Pass 2: fills the address bytes behind every opcode that names a label.
void ResolveLabels();
// Shows its progress over every line; every jump stays absolute.
void RunShortJumpStep();

// The cartridge header and output steps.
void CheckCartridgeHeader();
void FillChecksums();
// Writes BaseName + "." + extension: the whole image in GamePak mode, else
// the image up to LocationCounter; and beside it BaseName + ".sym", the
// labels' addresses for an emulator's debugger.
void WriteOutputFile(bool gamePak);
// The symbol file: a comment line, then one "bb:aaaa NAME" line a label
// (bank and address in lower-case hexadecimal), by address, then by name.
std::string SymbolFileText();

// Set when the last compilation could not create, write or close one of its
// output files; OutputFailedFile names it, OutputFailure holds the system's
// reason.
extern bool OutputWriteFailed;
extern std::string OutputFailedFile;
extern std::string OutputFailure;
