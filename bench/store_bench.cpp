// Loading, saving and clearing a full store of 256 pages (53,760 lines).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless_backend.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/ems.h"
#include "store/line_store.h"
#include "store/source_file.h"
#include "ui/store_screens.h"

namespace {

// Times whole-store operations through the routines that report progress. Each benchmark sets up
// its own store first; the load and save ones also write a generated source to a temporary
// directory and reach it through the global BaseName. That setup stays outside the timed loops,
// and the line totals are checked after them.
constexpr uint16_t FullStorePages = 256;

HeadlessBackend Backend;

void MakeFullStore() {
  ResetEmsState();
  ResetLineStore();
  ResetSessionState();
  InitScreenToolkit();
  UseBackend(&Backend);
  AllocateStore(FullStorePages);
  ClearStore();
}

// A mix of the lines a source holds: code, labels, data, comments, blanks.
std::string SourceLineNumber(int n) {
  // The last line, 53,760, divides by 6, so it is a label and not blank: the last used line is
  // then the store's last, which the save benchmark checks.
  switch (n % 6) {
    case 0:
      return "loop" + std::to_string(n) + ":";
    case 1:
      return "        ld   A,[HL]        ; fetch the next byte";
    case 2:
      return "        mov  BC,0100h";
    case 3:
      return "        .db  01h,02h,03h,04h,05h,06h,07h,08h";
    case 4:
      return "";
    default:
      return "; -------------------------------------------------------------";
  }
}

std::filesystem::path WriteFullSource() {
  std::string pattern = (std::filesystem::temp_directory_path() / "torvelix-bench-XXXXXX");
  // mkdtemp replaces the X's in pattern itself, so the directory's name is read from pattern only
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr)
    std::abort();
  std::filesystem::path directory = pattern;
  std::ofstream out(directory / "BENCH.ASM", std::ios::binary);
  for (int n = 1; n <= FullStorePages * LinesPerPage; ++n)
    out << SourceLineNumber(n) << "\r\n";
  // BaseName carries no extension; out is flushed and closed on return, before a caller loads the
  // file.
  BaseName = (directory / "BENCH").string();
  return directory;
}

void BM_LoadSource(benchmark::State& state) {
  MakeFullStore();
  std::filesystem::path directory = WriteFullSource();
  for (auto _ : state)
    LoadWithProgress();
  if (LoadReport.linesLoaded != LineCapacity)
    state.SkipWithError("the file was not loaded whole");
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_LoadSource)->Unit(benchmark::kMillisecond);

void BM_SaveSource(benchmark::State& state) {
  MakeFullStore();
  std::filesystem::path directory = WriteFullSource();
  // Fills the store once, untimed, so that every round saves the same lines.
  LoadWithProgress();
  for (auto _ : state)
    SaveWithProgress();
  if (LastUsedLine != LineCapacity)
    state.SkipWithError("the store was not saved whole");
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_SaveSource)->Unit(benchmark::kMillisecond);

void BM_ClearStore(benchmark::State& state) {
  MakeFullStore();
  for (auto _ : state)
    ClearStore();
}
BENCHMARK(BM_ClearStore)->Unit(benchmark::kMillisecond);

}  // namespace
