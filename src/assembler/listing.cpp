#include "assembler/listing.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "assembler/compiled_lines.h"
#include "assembler/line_figures.h"

namespace {

// Columns: the number (5), the address (5), the bytes (11), the cycles
// (5), each followed by two blanks, and then the text.
constexpr size_t NumberWidth = 5;
constexpr size_t BytesWidth = 3 * BytesPerRow - 1;
constexpr size_t CyclesWidth = 5;
constexpr size_t TextColumn = NumberWidth + 2 + 5 + 2 + BytesWidth + 2 + CyclesWidth + 2;

void AppendRightAligned(std::string& out, std::string_view text, size_t width) {
  if (text.size() < width)
    out.append(width - text.size(), ' ');
  out += text;
}

void AppendHex(std::string& out, uint32_t value, int digits) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    out += Digits[(value >> shift) & 15];
}

// The address and up to four bytes, with the blanks up to the cycles.
void AppendBytesRow(std::string& out, uint16_t address, std::span<const uint8_t> bytes) {
  AppendHex(out, address, 4);
  out += "h  ";
  size_t start = out.size();
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0)
      out += ' ';
    AppendHex(out, bytes[i], 2);
  }
  out.append(BytesWidth - (out.size() - start), ' ');
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

void AppendLine(std::string& out, const Compilation& compilation, int32_t number) {
  std::string_view text = WithoutTrailingBlanks(CompiledLines.text(number));
  LineSpan span = LineEmitted(compilation, number);
  AppendRightAligned(out, std::to_string(number), NumberWidth);
  if (span.bytes == 0) {
    if (!text.empty()) {
      out.append(TextColumn - NumberWidth, ' ');
      out += text;
    }
    out += '\n';
    return;
  }
  std::span<const uint8_t> bytes(compilation.RomImage + span.address,
                                 std::min<size_t>(span.bytes, RomSize - span.address));
  out += "  ";
  AppendBytesRow(out, span.address, bytes.first(std::min<size_t>(bytes.size(), BytesPerRow)));
  out += "  ";
  AppendRightAligned(out, span.instruction ? CyclesText(CyclesOfBytes(bytes)) : "", CyclesWidth);
  out += "  ";
  out += text;
  out += '\n';
  for (size_t next = BytesPerRow; next < bytes.size(); next += BytesPerRow) {
    out.append(NumberWidth + 2, ' ');
    AppendBytesRow(out, static_cast<uint16_t>(span.address + next),
                   bytes.subspan(next, std::min<size_t>(BytesPerRow, bytes.size() - next)));
    while (!out.empty() && out.back() == ' ')
      out.pop_back();
    out += '\n';
  }
}

}  // namespace

std::string ListingText(const Compilation& compilation, std::string_view sourceName, bool gamePak) {
  std::string out = "; Listing of ";
  out += sourceName;
  out += gamePak ? ", compiled as GamePak\n" : ", compiled as subroutine\n";
  out.reserve(out.size() + static_cast<size_t>(compilation.CompiledLineCount) * (TextColumn + 24));
  for (int32_t number = 1; number <= compilation.CompiledLineCount; ++number)
    AppendLine(out, compilation, number);
  return out;
}
