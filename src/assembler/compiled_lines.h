// Where a compilation reads the source: the editor's line store, or the
// batch assembler's view of the source file. Pass 1 reaches the lines only
// through these two procedures, which are swapped as one set.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/line_store.h"

struct CompiledLinesRecord {
  // The last line that is not blank, at least 1.
  int32_t (*lastUsed)();
  // Line number's characters, as many as the store holds of it (at most
  // 78); its columns after them are blanks.
  std::string_view (*text)(int32_t number);
};
extern CompiledLinesRecord CompiledLines;

// Compilations read the line store, as in the editor; the state at start.
void CompileFromStore();
