#include "assembler/assembler.h"
#include "assembler/assembler_screen.h"
#include "assembler/compiled_lines.h"
#include "assembler/emission.h"
#include "assembler/tokenizer.h"
#include "state/session.h"
#include "store/source_file.h"

namespace {

// No source byte may land on the checksums that the output step fills in.
void ReserveChecksumBytes() {
  for (uint16_t address : {HeaderChecksum, GlobalChecksumHigh, GlobalChecksumLow})
    EmitByte(address, 0, UsageUsed, false);
}

bool HasMessages() {
  return SessionState.MessageCount != 0;
}

}  // namespace

void CompileSource(bool gamePak) {
  LocationCounter = 0;
  OutputWriteFailed = false;
  OutputFailedFile.clear();
  OutputFailure.clear();
  ClearErrorPane();
  ShowStatusText(CleaningRow, "Cleaning ROM...");
  ClearImageAndMessages();
  if (gamePak)
    ReserveChecksumBytes();
  ShowStatusText(CompilingRow, "Compiling...");
  ClearSymbolTables();
  CompiledLineCount = CompiledLines.lastUsed();
  LastUsedLine = CompiledLineCount;
  ShowLineCountText(Pass1LineRow, CompiledLineCount);
  RunPass1();
  if (gamePak)
    CheckCartridgeHeader();
  if (!HasMessages()) {
    ResolveLabels();
    if (!HasMessages()) {
      RunShortJumpStep();
      ShowStatusText(SuccessRow, "Compile successful.");
      if (gamePak)
        FillChecksums();
      WriteOutputFile(gamePak);
    }
  }
  ShowMessages();
}

void ResetAssembler() {
  CompileFromStore();
  ClearImageAndMessages();
  ClearSymbolTables();
  ClearTokenTable();
  CompiledLineCount = 0;
  LineAddressCount = 0;
  LineRecognised = false;
  ResetLinePrefix();
  OutputWriteFailed = false;
  OutputFailedFile.clear();
  OutputFailure.clear();
}
