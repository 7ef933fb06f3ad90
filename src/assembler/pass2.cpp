#include <string>
#include <string_view>

#include "assembler/assembler.h"
#include "assembler/emission.h"
#include "assembler/encoder.h"
#include "assembler/name_index.h"
#include "assembler/tokenizer.h"
#include "platform/helpers.h"

namespace {

// The progress a step reports while it passes lines from after + 1 to to,
// without visiting each line.
void ReportProgressThrough(WorkReport& report, int32_t after, int32_t to) {
  for (int32_t line = after / ProgressInterval * ProgressInterval + ProgressInterval; line <= to;
       line += ProgressInterval)
    report.Progress(line);
}

uint16_t& LabelSlot(std::string_view name) {
  return NameSlot(Compiling->LabelIndex, name, [](uint16_t entry, std::string_view wanted) {
    return IsSameName(Compiling->LabelTable[entry].name, wanted);
  });
}

void IndexLabels() {
  ClearNameIndex(Compiling->LabelIndex);
  for (uint16_t i = 1; i <= Compiling->LabelCount && i <= LabelSlots; ++i)
    LabelSlot(Compiling->LabelTable[i].name) = i;
}

void AddPass2Message(int32_t line, std::string_view text) {
  AddMessageOfLine(line, WordToText(static_cast<uint16_t>(line), 4, ' ') + std::string(text));
}

// The offset byte of a relative jump; its place stays 00h when the label
// lies out of reach.
void FillRelativeOffset(uint16_t opcodeAddress, uint16_t address, int32_t line) {
  int offset = RelativeOffset(static_cast<uint16_t>(opcodeAddress + 2), address);
  if (offset < -128 || offset > 127) {
    AddPass2Message(line, ": Relative jump out of range.");
    return;
  }
  EmitByte(static_cast<uint16_t>(opcodeAddress + 1), static_cast<uint8_t>(offset), UsageUsed,
           false);
}

void FillLabelAddress(const LabelOperandEntry& operand) {
  uint16_t opcodeAddress = operand.opcodeAddress;
  // Stored names are cut, so an overlong one could never be found.
  if (operand.nameLength > SymbolNameWidth) {
    AddPass2Message(operand.line, ": Name longer than 21 characters.");
    return;
  }
  uint16_t entry = LabelSlot(operand.name);
  if (entry == 0) {
    AddPass2Message(operand.line, ": Label name not found.");
    return;
  }
  uint16_t address = Compiling->LabelTable[entry].address;
  if (operand.relative) {
    FillRelativeOffset(opcodeAddress, address, operand.line);
    return;
  }
  EmitByte(static_cast<uint16_t>(opcodeAddress + 1), static_cast<uint8_t>(address), UsageUsed,
           false);
  EmitByte(static_cast<uint16_t>(opcodeAddress + 2), static_cast<uint8_t>(address >> 8), UsageUsed,
           false);
}

}  // namespace

// Each label operand pass 1 recorded fills the placeholders behind its own
// opcode, so a source whose .org moves backwards gets every address right.
void ResolveLabels(WorkReport& report) {
  const Compilation& compilation = *Compiling;
  report.Begin("Compiling labels,jumps and calls...", compilation.CompiledLineCount);
  IndexLabels();
  int32_t lineCounter = 0;
  for (const LabelOperandEntry& entry : compilation.LabelOperands) {
    ReportProgressThrough(report, lineCounter, entry.line);
    lineCounter = entry.line;
    FillLabelAddress(entry);
  }
  ReportProgressThrough(report, lineCounter, compilation.CompiledLineCount);
  report.End(compilation.CompiledLineCount);
}

void RunShortJumpStep(WorkReport& report) {
  int32_t lineCount = Compiling->CompiledLineCount;
  report.Begin(ShortJumpTitle, lineCount);
  ReportProgressThrough(report, 0, lineCount);
  report.End(lineCount);
}
