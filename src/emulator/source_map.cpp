/*
 * Translates between source lines, addresses and labels by reading EditorCompilation, which it
 * leaves unchanged. Lines go through LineEmitted and LineAtAddress, while labels are found by a
 * linear search of the label table, whose entries count from 1.
 */
#include "emulator/source_map.h"

#include "assembler/compilation.h"
#include "assembler/tokenizer.h"
#include "editor/analyzer.h"
#include "platform/helpers.h"
#include "store/line_store.h"
#include "ui/compile_menu.h"

namespace {

// As pass 1 reads it: the line's first token is a label's definition.
bool DefinesLabel(int32_t line) {
  SourceLine text = ReadLine(line);
  AnalyzeLine(text);
  LineTokens tokens;
  TokenizeLine(text, tokens);
  return tokens.Table[1].kind == CodeLabelDefinition;
}

}  // namespace

std::optional<uint16_t> AddressOfLine(int32_t line) {
  LineSpan span = LineEmitted(EditorCompilation, line);
  // The lookup has to lead back to the same line; if the address belongs to another line, this one
  // has no address of its own.
  if (span.bytes > 0 && LineAtAddress(EditorCompilation, span.address) == line)
    return span.address;
  // The range is checked first, so DefinesLabel reads only lines that were compiled. It tokenizes
  // the line's text as it stands in the store now.
  if (span.bytes == 0 && line >= 1 && line <= EditorCompilation.CompiledLineCount &&
      DefinesLabel(line))
    return span.address;
  return std::nullopt;
}

int32_t LineOfAddress(uint16_t address) {
  return LineAtAddress(EditorCompilation, address);
}

std::optional<uint16_t> AddressOfLabel(std::string_view name) {
  const Compilation& compilation = EditorCompilation;
  for (int i = 1; i <= compilation.LabelCount && i <= LabelSlots; ++i)
    if (compilation.LabelTable[i].name == name)
      return compilation.LabelTable[i].address;
  return std::nullopt;
}

std::string NearestLabelBefore(uint16_t address) {
  const Compilation& compilation = EditorCompilation;
  const LabelEntry* nearest = nullptr;
  for (int i = 1; i <= compilation.LabelCount && i <= LabelSlots; ++i) {
    const LabelEntry& label = compilation.LabelTable[i];
    // A label at the address itself qualifies, with distance 0. Of several labels at one address
    // the first in the table wins, because a later one must be strictly nearer.
    if (label.address <= address && (nearest == nullptr || label.address > nearest->address))
      nearest = &label;
  }
  if (nearest == nullptr)
    return "";
  return std::string(nearest->name) + "+" + LongToText(address - nearest->address, 1, ' ');
}
