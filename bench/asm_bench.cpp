// CompileSource over the largest source the store holds: 53,760 lines of
// code, labels, constants, data, comments and blank lines.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "assembler/assembler.h"
#include "assembler/emission.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "shell/session.h"
#include "store/ems.h"
#include "store/line_store.h"
#include "store/source_file.h"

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

void CompileLargestSource(benchmark::State& state, bool gamePak) {
  static HeadlessBackend backend;
  UseBackend(&backend);
  fs::path directory =
      fs::temp_directory_path() / ("torvelix-asm-bench-" + std::to_string(getpid()));
  fs::create_directories(directory);
  if (!GenerateSource(directory)) {
    state.SkipWithError("generate_source.py failed");
    return;
  }
  LoadBenchmarkSource(directory);
  for (auto _ : state)
    CompileSource(gamePak);
  if (SessionState.MessageCount != 0)
    state.SkipWithError(MessageList[1].c_str());
  state.counters["lines"] = static_cast<double>(LastUsedLine);
  fs::remove_all(directory);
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
