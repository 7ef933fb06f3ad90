#include "assembler/batch_source.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>

#include "assembler/batch.h"
#include "assembler/compiled_lines.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "store/file_lines.h"
#include "store/source_file.h"

namespace {

// Where a line starts in the file, and how many of its characters the store
// would hold, in one word: written whole, it is never read before.
class BatchLine {
 public:
  BatchLine() = default;
  BatchLine(size_t start, size_t columns) : word_(static_cast<uint32_t>(start << 8 | columns)) {}
  size_t start() const { return word_ >> 8; }
  size_t columns() const { return word_ & 0xFF; }

 private:
  uint32_t word_;
};
static_assert(MostSourceBytes <= size_t{1} << 24, "a line's start must fit its field");
static_assert(LineWidth < 256, "a line's columns must fit their field");

struct BatchSourceRecord {
  const uint8_t* text = nullptr;
  size_t size = 0;
  void* mapping = nullptr;            // the file mapped, or
  std::unique_ptr<uint8_t[]> buffer;  // the file read, where it cannot be mapped
  // Lines 1 to LoadReport.linesLoaded. Made for the most lines the file can
  // hold but left unfilled: only the pages of the lines found are ever
  // touched, and each page first touched costs about 2 us on the
  // development machine, so a line takes four bytes.
  std::unique_ptr<BatchLine[]> lines;
  int32_t lastUsed = 1;
};
BatchSourceRecord Source;

constexpr size_t FirstReadBytes = 65536;

constexpr std::string_view CutShortReason = "the file was cut short while it was read";
// What a file cut short while it is mapped prints, made before it is mapped.
std::string CutShortText;

// Reading a mapped page that the file no longer holds raises a bus error;
// the program ends as after any other failed read.
void EndAtCutShortFile(int) {
  ssize_t written = write(STDERR_FILENO, CutShortText.data(), CutShortText.size());
  static_cast<void>(written);
  _exit(BatchFailure);
}

// A regular file is mapped rather than copied: its pages come straight from
// the file cache, and none is cleared or filled for it. All of them are
// read, so all are mapped at once.
bool MapFile(int file, const struct stat& info) {
  // A file that grew past the limit after it was opened is read, and
  // refused, by the copying reader.
  if (!S_ISREG(info.st_mode) || info.st_size <= 0 ||
      static_cast<uint64_t>(info.st_size) > MostSourceBytes)
    return false;
  size_t size = static_cast<size_t>(info.st_size);
  void* mapping = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file, 0);
  if (mapping == MAP_FAILED)
    return false;
  CutShortText =
      Cp437ToUtf8("torvelix-asm: cannot read " + SourcePath + ": " + std::string(CutShortReason)) +
      "\n";
  std::signal(SIGBUS, EndAtCutShortFile);
  Source.mapping = mapping;
  Source.text = static_cast<const uint8_t*>(mapping);
  Source.size = size;
  return true;
}

// Anything else (an empty file, a file of /proc, whose size says nothing)
// is read to its end, the buffer doubled whenever it fills, but never past
// the most a source may hold.
bool ReadWholeFile(int file, std::string& refusal) {
  size_t capacity = FirstReadBytes;
  Source.buffer = std::make_unique_for_overwrite<uint8_t[]>(capacity);
  for (;;) {
    ssize_t count = FileRead(file, Source.buffer.get() + Source.size, capacity - Source.size);
    if (count < 0)
      return false;
    if (count == 0)
      break;
    Source.size += static_cast<size_t>(count);
    if (Source.size > MostSourceBytes) {
      refusal = TooLargeReason;
      return false;
    }
    if (Source.size == capacity) {
      auto larger = std::make_unique_for_overwrite<uint8_t[]>(2 * capacity);
      std::memcpy(larger.get(), Source.buffer.get(), Source.size);
      Source.buffer = std::move(larger);
      capacity *= 2;
    }
  }
  Source.text = Source.buffer.get();
  return true;
}

// A file that cannot be closed may not have been read as it is, as the
// editor's loader holds too.
bool ReadFile(std::string& refusal) {
  int file = OpenSourceForReading(SourcePath, refusal);
  if (file < 0)
    return false;
  struct stat info;
  bool read = fstat(file, &info) == 0 && (MapFile(file, info) || ReadWholeFile(file, refusal));
  int reason = errno;
  bool closed = FileClose(file);
  if (!closed && read) {
    refusal = std::strerror(errno);
    return false;
  }
  if (!read && refusal.empty())
    refusal = std::strerror(reason);
  return read;
}

// The lines up to the limit, then a count of those beyond it, as the loader
// counts them. Everything it calls is inlined into it, the store's
// FindFileLine included: a call for every line, and the record it returns,
// cost 5 % of torvelix-asm's time on the 53,760-line source.
[[gnu::flatten]] void FindLines() {
  const uint8_t* at = Source.text;
  const uint8_t* end = at + Source.size;
  // Every line but the last takes a byte at least.
  size_t mostLines = std::min<size_t>(Source.size + 1, LoadReport.lineLimit);
  Source.lines = std::make_unique_for_overwrite<BatchLine[]>(mostLines);
  FileLine found;
  do {
    found = FindFileLine(at, end, true);
    Source.lines[LoadReport.linesLoaded] =
        BatchLine(static_cast<size_t>(at - Source.text), found.columns);
    ++LoadReport.linesLoaded;
    if (found.cut)
      NoteCutLine(LoadReport.linesLoaded);
    at += found.length;
  } while (!found.last && LoadReport.linesLoaded < LoadReport.lineLimit);
  while (!found.last) {
    found = FindFileLine(at, end, true);
    at += found.length;
    ++LoadReport.linesNotLoaded;
  }
}

}  // namespace

bool ReadBatchSource() {
  ResetBatchSource();
  LoadReport = LoadReportRecord{};
  LoadReport.lineLimit = BatchLineLimit;
  std::string refusal;
  if (!ReadFile(refusal)) {
    LoadReport.failed = true;
    LoadReport.failure = refusal;
    return false;
  }
  FindLines();
  // Looked for from the end, over the source's own lines only.
  Source.lastUsed = LastNonBlankLine(LoadReport.linesLoaded, BatchLineText);
  return true;
}

void CompileFromBatchSource() {
  CompiledLines = {BatchLastUsedLine, BatchLineText};
}

int32_t BatchLastUsedLine() {
  return Source.lastUsed;
}

// A fresh store holds blank lines after those loaded.
std::string_view BatchLineText(int32_t number) {
  if (number < 1 || number > LoadReport.linesLoaded)
    return {};
  BatchLine line = Source.lines[number - 1];
  return {reinterpret_cast<const char*>(Source.text + line.start()), line.columns()};
}

void ResetBatchSource() {
  if (Source.mapping != nullptr)
    munmap(Source.mapping, Source.size);
  Source.mapping = nullptr;
  Source.buffer.reset();
  Source.text = nullptr;
  Source.size = 0;
  Source.lines.reset();
  Source.lastUsed = 1;
}
