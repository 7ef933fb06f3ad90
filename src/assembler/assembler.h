// A compilation: pass 1 with its symbol tables and per-line state, pass 2,
// the header check, checksums and the output file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "assembler/compilation.h"
#include "assembler/emission.h"
#include "assembler/tokenizer.h"
#include "state/work_report.h"

// Whether a stored symbol name equals name. Names of one length mostly differ
// in their last character (LOOP1, LOOP2), so it is compared first.
inline bool IsSameName(const SymbolName& stored, std::string_view name) {
  return stored.size() == name.size() && (name.empty() || stored.back() == name.back()) &&
         std::string_view(stored) == name;
}

// Runs a whole compilation in GamePak mode (.GB) or subroutine mode (.BIN)
// into compilation, which it leaves as Compiling. Its steps report to
// report: the status texts, and for each pass over the lines its title, the
// line count and, every ProgressInterval lines, the line reached.
void CompileSource(Compilation& compilation, bool gamePak, WorkReport& report);
constexpr int32_t ProgressInterval = 256;
// "Line : " reached " of " lineCount, each number in four columns: how far a
// step over the lines came.
std::string LineCountText(int32_t reached, int32_t lineCount);
// The step whose status texts the assembler screen shows in a colour of
// their own.
constexpr std::string_view ShortJumpTitle = "Optimizing for short jumps...";
// Empties everything a compilation holds and makes it Compiling.
void ClearCompilation(Compilation& compilation);

// The passes below work on Compiling.

// Forgets the line number that messages of the line are prefixed with.
void ResetLinePrefix();
// Adds LinePrefix + text to the message list.
void AddLineMessage(std::string_view text);
// ": Too many stuff on line." when the line has more tokens than limit.
void CheckTokenLimit(int limit);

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
// Pass 1 over lines 1 to CompiledLineCount.
void RunPass1(WorkReport& report);
// Pass 2: fills the address bytes behind every opcode that names a label.
void ResolveLabels(WorkReport& report);
// Reports its progress over every line; every jump stays absolute.
void RunShortJumpStep(WorkReport& report);

// The cartridge header and output steps.
void CheckCartridgeHeader();
void FillChecksums();
// Writes BaseName + "." + extension: the whole image in GamePak mode, else
// the image up to LocationCounter; and beside it BaseName + ".sym", the
// labels' addresses for an emulator's debugger.
void WriteOutputFile(bool gamePak, WorkReport& report);
// The symbol file: a comment line, then one "bb:aaaa NAME" line a label
// (bank and address in lower-case hexadecimal), by address, then by name.
std::string SymbolFileText();
