#include "assembler/listing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "assembler/compiled_lines.h"
#include "assembler/line_figures.h"
#include "platform/files.h"
#include "store/line_store.h"

namespace {

// Columns: the number (5), the address (5), the bytes (11), the cycles
// (5), each followed by two blanks, and then the text.
constexpr size_t NumberWidth = 5;
constexpr size_t BytesWidth = 3 * BytesPerRow - 1;
constexpr size_t CyclesWidth = 5;
constexpr size_t TextColumn = NumberWidth + 2 + 5 + 2 + BytesWidth + 2 + CyclesWidth + 2;

// The file the rows go to, so that even the listing of the longest source
// is never held whole. The rows are put together in place in pieces of
// ChunkBytes, each handed to the file in one write: the output's own
// buffer would take a system call for every 16 KB and a copy of every row,
// which measured a fifth of the listing's time.
constexpr size_t ChunkBytes = 256 * 1024;
constexpr size_t LongestRow = TextColumn + LineWidth + 1;

// The rows come in the lines' order, so a row's number is counted on in its
// digits rather than made from its value: that took a third of the
// listing's instructions.
struct RowNumber {
  std::array<char, NumberWidth> digits = {' ', ' ', ' ', ' ', '0'};

  void Next() {
    for (size_t i = NumberWidth; i-- > 0;) {
      if (digits[i] != '9') {
        digits[i] = digits[i] == ' ' ? '1' : static_cast<char>(digits[i] + 1);
        return;
      }
      digits[i] = '0';
    }
  }
};
static_assert(LargestStoreLines < 100000, "a line's number must fit its field");

struct ListingFile {
  AtomicOutput output;
  RowNumber number;
  std::string error;
  bool failed = false;
  std::unique_ptr<char[]> chunk = std::make_unique_for_overwrite<char[]>(ChunkBytes);
  size_t gathered = 0;

  void Write(const char* bytes, size_t count) {
    if (gathered + count > ChunkBytes)
      Flush();
    std::memcpy(chunk.get() + gathered, bytes, count);
    gathered += count;
  }
  // Room for the longest row at the end of what is gathered.
  char* RowSpace() {
    if (ChunkBytes - gathered < LongestRow)
      Flush();
    return chunk.get() + gathered;
  }
  void Flush() {
    if (!failed && !AtomicWrite(output, chunk.get(), gathered, error))
      failed = true;
    gathered = 0;
  }
};

// The most blanks a row has in one run before its text.
constexpr std::array<char, 32> BlankRun = [] {
  std::array<char, 32> run{};
  run.fill(' ');
  return run;
}();
static_assert(TextColumn - NumberWidth <= BlankRun.size());
static_assert(TextColumn + BlankRun.size() <= LongestRow);

// The two digits of every byte, looked up rather than made digit by digit.
constexpr std::array<std::array<char, 2>, 256> HexPairs = [] {
  constexpr char Digits[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> pairs{};
  for (size_t value = 0; value < pairs.size(); ++value)
    pairs[value] = {Digits[value >> 4], Digits[value & 15]};
  return pairs;
}();

// A row put together where it stands in the file's next piece.
struct Row {
  explicit Row(ListingFile& file) : file(file), chars(file.RowSpace()) {}
  ListingFile& file;
  char* chars;
  size_t size = 0;

  // One store of a fixed size, which the row's room always holds, in place
  // of a call for every field.
  void Blanks(size_t count) {
    std::memcpy(chars + size, BlankRun.data(), BlankRun.size());
    size += count;
  }
  void Text(std::string_view text) {
    std::memcpy(chars + size, text.data(), text.size());
    size += text.size();
  }
  void HexByte(uint8_t value) {
    std::memcpy(chars + size, HexPairs[value].data(), 2);
    size += 2;
  }
  // A figure of one or two digits at the end of a field of width blanks.
  void RightAligned(uint32_t value, size_t width) {
    Blanks(width);
    if (value >= 10)
      chars[size - 2] = static_cast<char>('0' + value / 10);
    chars[size - 1] = static_cast<char>('0' + value % 10);
  }
  // The address and up to four bytes, with the blanks up to the cycles.
  void AddressAndBytes(uint16_t address, std::span<const uint8_t> bytes) {
    HexByte(static_cast<uint8_t>(address >> 8));
    HexByte(static_cast<uint8_t>(address));
    Text("h  ");
    size_t start = size;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (i != 0)
        chars[size++] = ' ';
      HexByte(bytes[i]);
    }
    Blanks(BytesWidth - (size - start));
  }
  // "16", or "24/12" where a condition decides, at the end of its field;
  // every figure has one or two digits.
  void Cycles(InstructionCycles cycles) {
    if (cycles.notTaken == cycles.taken) {
      RightAligned(cycles.taken, CyclesWidth);
      return;
    }
    size_t notTakenWidth = cycles.notTaken < 10 ? 1 : 2;
    RightAligned(cycles.taken, CyclesWidth - 1 - notTakenWidth);
    chars[size++] = '/';
    RightAligned(cycles.notTaken, notTakenWidth);
  }
  // The row ends without trailing blanks.
  void End() {
    while (size > 0 && chars[size - 1] == ' ')
      --size;
    chars[size++] = '\n';
    file.gathered += size;
  }
  // A row of the same line's further bytes begins after the one ended.
  void Continue() {
    chars = file.RowSpace();
    size = 0;
  }
};

std::string_view WithoutTrailingBlanks(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

void WriteLine(ListingFile& out, const Compilation& compilation, int32_t number) {
  std::string_view text = WithoutTrailingBlanks(CompiledLines.text(number));
  LineSpan span = LineEmitted(compilation, number);
  Row row(out);
  out.number.Next();
  row.Text({out.number.digits.data(), NumberWidth});
  if (span.bytes == 0) {
    if (!text.empty()) {
      row.Blanks(TextColumn - NumberWidth);
      row.Text(text);
    }
    row.End();
    return;
  }
  std::span<const uint8_t> bytes(compilation.RomImage + span.address,
                                 std::min<size_t>(span.bytes, RomSize - span.address));
  row.Blanks(2);
  row.AddressAndBytes(span.address, bytes.first(std::min<size_t>(bytes.size(), BytesPerRow)));
  row.Blanks(2);
  if (span.instruction)
    row.Cycles(CyclesOfBytes(bytes));
  else
    row.Blanks(CyclesWidth);
  row.Blanks(2);
  row.Text(text);
  row.End();
  for (size_t next = BytesPerRow; next < bytes.size(); next += BytesPerRow) {
    row.Continue();
    row.Blanks(NumberWidth + 2);
    row.AddressAndBytes(static_cast<uint16_t>(span.address + next),
                        bytes.subspan(next, std::min<size_t>(BytesPerRow, bytes.size() - next)));
    row.End();
  }
}

}  // namespace

bool WriteListing(const Compilation& compilation, const std::string& path,
                  std::string_view sourceName, bool gamePak, std::string& error) {
  ListingFile file;
  file.output.keepsSpare = true;
  if (!AtomicOpen(file.output, path, file.error)) {
    error = file.error;
    return false;
  }
  std::string header = "; Listing of " + std::string(sourceName) +
                       (gamePak ? ", compiled as GamePak\n" : ", compiled as subroutine\n");
  file.Write(header.data(), header.size());
  for (int32_t number = 1, last = compilation.CompiledLineCount; number <= last && !file.failed;
       ++number)
    WriteLine(file, compilation, number);
  file.Flush();
  if (!file.failed && AtomicCommit(file.output, file.error, false))
    return true;
  AtomicAbandon(file.output);
  error = file.error;
  return false;
}
