/*
 * Holds the line source that compilations read through, initially the editor's store, which
 * CompileFromStore puts back.
 */
#include "assembler/compiled_lines.h"

namespace {

std::string_view StoreLineText(int32_t number) {
  return LineText(LineInPlace(number));
}

constexpr CompiledLinesRecord StoreLines = {FindLastUsedLine, StoreLineText};

}  // namespace

CompiledLinesRecord CompiledLines = StoreLines;

void CompileFromStore() {
  CompiledLines = StoreLines;
}
