/*
 * Turns cycles, and a line's address and bytes, into short text, finding the cycles from the first
 * two bytes.
 */
#include "assembler/line_figures.h"

#include <algorithm>

#include "platform/helpers.h"

std::string CyclesText(InstructionCycles cycles) {
  std::string text = std::to_string(cycles.taken);
  if (cycles.notTaken != cycles.taken)
    text += "/" + std::to_string(cycles.notTaken);
  return text;
}

InstructionCycles CyclesOfBytes(std::span<const uint8_t> bytes) {
  if (bytes.empty())
    return {};
  // The second byte is passed along for prefixed opcodes, with 0 standing in when there is none.
  return CyclesOf(bytes[0], bytes.size() > 1 ? bytes[1] : 0);
}

std::string LineFigures(uint16_t address, std::span<const uint8_t> bytes, bool isInstruction) {
  std::string text = WordToHex(address) + "h";
  // Only the shown bytes are cut.
  size_t shown = std::min<size_t>(bytes.size(), BytesPerRow);
  for (size_t i = 0; i < shown; ++i)
    text += (i == 0 ? "  " : " ") + ByteToHex(bytes[i]);
  if (isInstruction && !bytes.empty())
    text += "  " + CyclesText(CyclesOfBytes(bytes));
  return text;
}
