#include "emulator/source_map.h"

#include <algorithm>

#include "assembler/assembler.h"
#include "screen/helpers.h"

namespace {

// For every address of the image, the line whose bytes hold it.
struct SourceMapRecord {
  int32_t lineAt[RomSize] = {};
};
SourceMapRecord SourceMap;

}  // namespace

void TakeSourceMap() {
  std::fill(std::begin(SourceMap.lineAt), std::end(SourceMap.lineAt), 0);
  for (int32_t i = 0; i < LineAddressCount; ++i) {
    const LineAddressEntry& entry = LineAddresses[i];
    for (int offset = 0; offset < entry.length && entry.address + offset < RomSize; ++offset)
      SourceMap.lineAt[entry.address + offset] = entry.line;
  }
}

std::optional<uint16_t> AddressOfLine(int32_t line) {
  const LineAddressEntry* end = LineAddresses + LineAddressCount;
  const LineAddressEntry* first = LineAddresses;
  const LineAddressEntry* entry = std::lower_bound(
      first, end, line,
      [](const LineAddressEntry& candidate, int32_t wanted) { return candidate.line < wanted; });
  if (entry == end || entry->line != line)
    return std::nullopt;
  return entry->address;
}

int32_t LineOfAddress(uint16_t address) {
  return address < RomSize ? SourceMap.lineAt[address] : 0;
}

std::string NearestLabelBefore(uint16_t address) {
  const LabelEntry* nearest = nullptr;
  for (int i = 1; i <= LabelCount && i <= LabelSlots; ++i) {
    const LabelEntry& label = LabelTable[i];
    if (label.address <= address && (nearest == nullptr || label.address > nearest->address))
      nearest = &label;
  }
  if (nearest == nullptr)
    return "";
  return nearest->name + "+" + LongToText(address - nearest->address, 1, ' ');
}
