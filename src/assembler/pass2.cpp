#include <string>
#include <string_view>

#include "assembler/assembler.h"
#include "assembler/assembler_screen.h"
#include "assembler/emission.h"
#include "assembler/name_index.h"
#include "assembler/tokenizer.h"
#include "screen/helpers.h"

namespace {

// The progress a step shows on row while it passes lines from after + 1 to
// to, without visiting each line.
void ShowProgressThrough(int row, int32_t after, int32_t to, uint8_t attribute = StatusAttribute) {
  for (int32_t line = after / ProgressInterval * ProgressInterval + ProgressInterval; line <= to;
       line += ProgressInterval)
    ShowPassProgress(row, line, attribute);
}

// The labels by name, made from LabelTable when the step starts.
NameIndex LabelIndex;

uint16_t& LabelSlot(std::string_view name) {
  return NameSlot(LabelIndex, name, [](uint16_t entry, std::string_view wanted) {
    return IsSameName(LabelTable[entry].name, wanted);
  });
}

void IndexLabels() {
  ClearNameIndex(LabelIndex);
  for (uint16_t i = 1; i <= LabelCount && i <= LabelSlots; ++i)
    LabelSlot(LabelTable[i].name) = i;
}

void FillLabelAddress(uint16_t opcodeAddress, std::string_view name, int32_t line) {
  uint16_t entry = LabelSlot(name);
  if (entry == 0) {
    AddMessage(WordToText(static_cast<uint16_t>(line), 4, ' ') + ": Label name not found.");
    return;
  }
  uint16_t address = LabelTable[entry].address;
  EmitByte(static_cast<uint16_t>(opcodeAddress + 1), static_cast<uint8_t>(address), UsageUsed,
           false);
  EmitByte(static_cast<uint16_t>(opcodeAddress + 2), static_cast<uint8_t>(address >> 8), UsageUsed,
           false);
}

// A reference whose "@" stands in column 78 keeps no character of its run,
// not even the "@", so its name is empty.
std::string_view ReferencedName(std::string_view operand) {
  return operand.empty() ? operand : operand.substr(1);
}

}  // namespace

// Each label operand pass 1 recorded fills the placeholders behind its own
// opcode, so a source whose .org moves backwards gets every address right.
void ResolveLabels() {
  ShowStatusText(LabelsRow, "Compiling labels,jumps and calls...");
  ShowLineCountText(LabelsLineRow, CompiledLineCount);
  IndexLabels();
  int32_t lineCounter = 0;
  for (int32_t taken = 0; taken < LabelOperandCount; ++taken) {
    const LabelOperandEntry& entry = LabelOperands[taken];
    ShowProgressThrough(LabelsLineRow, lineCounter, entry.line);
    lineCounter = entry.line;
    FillLabelAddress(entry.opcodeAddress, ReferencedName(entry.operand), entry.line);
  }
  ShowProgressThrough(LabelsLineRow, lineCounter, CompiledLineCount);
  ShowLinesReached(LabelsLineRow, CompiledLineCount, CompiledLineCount);
}

void RunShortJumpStep() {
  ShowStatusText(ShortJumpRow, "Optimizing for short jumps...", ShortJumpAttribute);
  ShowLineCountText(ShortJumpLineRow, CompiledLineCount, ShortJumpAttribute);
  ShowProgressThrough(ShortJumpLineRow, 0, CompiledLineCount, ShortJumpAttribute);
  ShowLinesReached(ShortJumpLineRow, CompiledLineCount, CompiledLineCount, ShortJumpAttribute);
}
