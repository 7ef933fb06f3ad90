// The editor's compilation over the largest source the store holds: 53,760 lines of
// code, labels, constants, data, comments and blank lines; and its parts one
// by one, to show where the batch assembler's time goes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "assembler/assembler.h"
#include "assembler/batch_source.h"
#include "assembler/compiled_lines.h"
#include "assembler/emission.h"
#include "assembler/listing.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "state/session.h"
#include "store/ems.h"
#include "store/line_store.h"
#include "store/source_file.h"
#include "ui/assembler_screen.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t StorePages = 256;

// The generator lies beside this file; it writes BENCH.ASM into directory.
bool GenerateSource(const fs::path& directory) {
  fs::path generator = fs::path(__FILE__).parent_path() / "generate_source.py";
  std::string command =
      "python3 '" + generator.string() + "' '" + directory.string() + "' BENCH >/dev/null";
  return std::system(command.c_str()) == 0;
}

void LoadBenchmarkSource(const fs::path& directory) {
  ResetEmsState();
  ResetLineStore();
  AllocateStore(StorePages);
  ClearStore();
  BaseName = (directory / "BENCH").string();
  LocateSource();
  LoadSourceQuietly();
}

// The generated source in a directory of its own, loaded into a full store;
// the directory goes when the benchmark ends.
struct LoadedSource {
  fs::path directory =
      fs::temp_directory_path() / ("torvelix-asm-bench-" + std::to_string(getpid()));
  bool generated = false;

  explicit LoadedSource(benchmark::State& state) {
    static HeadlessBackend backend;
    UseBackend(&backend);
    fs::create_directories(directory);
    generated = GenerateSource(directory);
    if (!generated) {
      state.SkipWithError("generate_source.py failed");
      return;
    }
    LoadBenchmarkSource(directory);
  }
  ~LoadedSource() { fs::remove_all(directory); }
};

// The compilation every benchmark runs, as the editor's, in static storage;
// the batch assembler's and the steps' report, which nobody watches.
Compilation Compiled;
SilentReport Silent;

void CompileLargestSource(benchmark::State& state, bool gamePak) {
  LoadedSource source(state);
  if (!source.generated)
    return;
  for (auto _ : state)
    CompileOnScreen(Compiled, gamePak);
  if (Compiled.MessageCount != 0)
    state.SkipWithError(Compiled.MessageList[1].c_str());
  state.counters["lines"] = static_cast<double>(LastUsedLine);
}

// The editor's quiet load: the file into the store, the rest blanked.
void BM_LoadSourceQuietly(benchmark::State& state) {
  LoadedSource source(state);
  if (!source.generated)
    return;
  for (auto _ : state) {
    LoadSourceQuietly();
    ClearLinesAfter(LoadReport.linesLoaded);
  }
  state.counters["lines"] = static_cast<double>(LoadReport.linesLoaded);
}

// The batch assembler's reading: the file into its buffer and its lines found.
void BM_ReadBatchSource(benchmark::State& state) {
  LoadedSource source(state);
  if (!source.generated)
    return;
  for (auto _ : state)
    ReadBatchSource();
  state.counters["lines"] = static_cast<double>(LoadReport.linesLoaded);
}

// CompileSource reading the lines from the batch assembler's view of the file.
void BM_CompileBatchSource(benchmark::State& state) {
  LoadedSource source(state);
  if (!source.generated)
    return;
  ReadBatchSource();
  CompileFromBatchSource();
  for (auto _ : state)
    CompileSource(Compiled, true, Silent);
  CompileFromStore();
  if (Compiled.MessageCount != 0)
    state.SkipWithError(Compiled.MessageList[1].c_str());
}

// The listing of the batch source's compilation: to /dev/null, its rows
// alone; to a file beside the source, with the file system's work of making
// the new file's pages and dropping the old one's.
void WriteListingOfBatchSource(benchmark::State& state, const std::string& path) {
  LoadedSource source(state);
  if (!source.generated)
    return;
  ReadBatchSource();
  CompileFromBatchSource();
  Compiled.MapsLines = true;
  CompileSource(Compiled, true, Silent);
  std::string listing = path.empty() ? (source.directory / "BENCH.LST").string() : path;
  std::string error;
  for (auto _ : state) {
    if (!WriteListing(Compiled, listing, "BENCH.ASM", true, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  CompileFromStore();
}

void BM_WriteListingRows(benchmark::State& state) {
  WriteListingOfBatchSource(state, "/dev/null");
}
void BM_WriteListingFile(benchmark::State& state) {
  WriteListingOfBatchSource(state, "");
}

// Pass 1 and pass 2 alone, each from the state CompileSource gives it.
void StartCompilation() {
  ClearCompilation(Compiled);
  Compiled.CompiledLineCount = FindLastUsedLine();
}

// One step timed from the state the steps before it leave.
void TimeCompilationStep(benchmark::State& state, void (*stepsBefore)(), void (*step)()) {
  LoadedSource source(state);
  if (!source.generated)
    return;
  for (auto _ : state) {
    state.PauseTiming();
    StartCompilation();
    stepsBefore();
    state.ResumeTiming();
    step();
  }
  if (Compiled.MessageCount != 0)
    state.SkipWithError(Compiled.MessageList[1].c_str());
}

void BM_Pass1(benchmark::State& state) {
  TimeCompilationStep(
      state, [] {}, [] { RunPass1(Silent); });
}

void BM_ResolveLabels(benchmark::State& state) {
  TimeCompilationStep(
      state, [] { RunPass1(Silent); }, [] { ResolveLabels(Silent); });
}

void BM_CompileSourceGamePak(benchmark::State& state) {
  CompileLargestSource(state, true);
}
void BM_CompileSourceSubroutine(benchmark::State& state) {
  CompileLargestSource(state, false);
}

}  // namespace

BENCHMARK(BM_CompileSourceGamePak)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileSourceSubroutine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSourceQuietly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBatchSource)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileBatchSource)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pass1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteListingRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteListingFile)->Unit(benchmark::kMillisecond);
