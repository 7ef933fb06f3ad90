/*
 * Runs one compilation from clearing the record, through pass 1 over the source lines, to
 * resolving labels and writing the output. A message from pass 1 or the header check keeps labels
 * from being resolved, and one from resolving them keeps the output from being written. The steps
 * share the record through Compiling, which still points at it afterwards.
 */
#include <algorithm>

#include "assembler/assembler.h"
#include "assembler/compiled_lines.h"
#include "assembler/emission.h"
#include "assembler/tokenizer.h"
#include "platform/helpers.h"

Compilation* Compiling = nullptr;

namespace {

// No source byte may land on the checksums that the output step fills in.
void ReserveChecksumBytes() {
  for (uint16_t address : {HeaderChecksum, GlobalChecksumHigh, GlobalChecksumLow})
    EmitByte(address, 0, UsageUsed, false);
}

bool HasMessages() {
  return Compiling->MessageCount != 0;
}

}  // namespace

void CompileSource(Compilation& compilation, bool gamePak, WorkReport& report) {
  Compiling = &compilation;
  compilation.LocationCounter = 0;
  compilation.Output = OutputOutcome{};
  report.Status("Cleaning ROM...");
  ClearImageAndMessages();
  // Must follow the clearing, which would wipe the reservation, and precede pass 1, whose bytes it
  // has to stop.
  if (gamePak)
    ReserveChecksumBytes();
  ClearSymbolTables();
  compilation.CompiledLineCount = std::min(CompiledLines.lastUsed(), LargestStoreLines);
  RunPass1(report);
  if (gamePak)
    CheckCartridgeHeader();
  if (!HasMessages()) {
    ResolveLabels(report);
    if (!HasMessages()) {
      RunShortJumpStep(report);
      report.Status("Compile successful.");
      // Left until the labels are resolved, as the checksums cover the address bytes filled in
      // there.
      if (gamePak)
        FillChecksums();
      WriteOutputFile(gamePak, report);
    }
  }
}

// Numbers are padded to four columns: 12 and 345 give "Line :   12 of  345".
std::string LineCountText(int32_t reached, int32_t lineCount) {
  return "Line : " + WordToText(static_cast<uint16_t>(reached), 4, ' ') + " of " +
         WordToText(static_cast<uint16_t>(lineCount), 4, ' ');
}

void ClearCompilation(Compilation& compilation) {
  Compiling = &compilation;
  ClearImageAndMessages();
  ClearSymbolTables();
  ClearTokenTable(compilation.Tokens);
  compilation.CompiledLineCount = 0;
  compilation.LineRecognised = false;
  ResetLinePrefix();
  compilation.Output = OutputOutcome{};
  compilation.LineExtents.clear();
  compilation.LineIsInstruction.reset();
}

LineSpan LineEmitted(const Compilation& compilation, int32_t line) {
  // An empty map has size 0, so every line then gets an empty span.
  if (line < 1 || line >= static_cast<int32_t>(compilation.LineExtents.size()))
    return {};
  auto index = static_cast<size_t>(line);
  LineExtent extent = compilation.LineExtents[index];
  return {extent.address, extent.bytes, compilation.LineIsInstruction[index]};
}

int32_t LineAtAddress(const Compilation& compilation, uint16_t address) {
  return address < RomSize ? compilation.AddressLine[address] : 0;
}
