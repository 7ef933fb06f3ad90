// The loader on any file bytes: the store holds what the file's lines say,
// cut to 78 columns, and a save and a second load give the same store.
#include <vector>

#include "fuzz_support.h"
#include "store/source_file.h"
#include "ui/store_screens.h"

namespace {

constexpr uint16_t StorePages = 1;  // 210 lines: long files reach the end
HeadlessBackend Backend;

std::vector<SourceLine> StoredLines() {
  std::vector<SourceLine> lines;
  for (int32_t line = 1; line <= LineCapacity; ++line)
    lines.push_back(ReadLine(line));
  return lines;
}

// A line ends at CR, a Ctrl-Z ends the text: neither is ever stored.
void CheckStoredLines(const std::vector<SourceLine>& lines) {
  FUZZ_CHECK(LoadReport.linesLoaded >= 1 && LoadReport.linesLoaded <= LineCapacity);
  for (int32_t n = 1; n <= LineCapacity; ++n) {
    const SourceLine& line = lines[n - 1];
    for (uint8_t c : line)
      FUZZ_CHECK(c != '\r' && c != 0x1A);
    if (n > LoadReport.linesLoaded)
      FUZZ_CHECK(line == BlankLine);
  }
}

bool Start() {
  EnterScratchDirectory();
  StartProgram(Backend, StorePages);
  BaseName = "PROG";
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static bool started = Start();
  WriteWholeFile("PROG.ASM", {reinterpret_cast<const char*>(data), size});
  ResetSourceFile();
  LocateSource();
  ClearStore();
  LoadSourceQuietly();
  FUZZ_CHECK(!LoadReport.failed);
  std::vector<SourceLine> loaded = StoredLines();
  CheckStoredLines(loaded);

  SaveWithProgress();
  ClearStore();
  LoadSourceQuietly();
  FUZZ_CHECK(!LoadReport.failed);
  FUZZ_CHECK(StoredLines() == loaded);
  return 0;
}
