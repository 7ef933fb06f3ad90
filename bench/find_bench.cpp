// Find and replace over a full 256-page store: a search that finds nothing
// reads every line, and a replace-all of 10,000 matches.
#include <benchmark/benchmark.h>

#include "editor/find.h"
#include "editor/undo_history.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/ems.h"
#include "store/line_store.h"

namespace {

constexpr uint16_t FullStorePages = 256;
constexpr int32_t ReplacedLines = 10000;

void MakeFullStore() {
  ResetEmsState();
  ResetLineStore();
  ResetSessionState();
  InitScreenToolkit();
  AllocateStore(FullStorePages);
  ClearStore();
  ForgetHistory();
  for (int32_t n = 1; n <= LineCapacity; ++n)
    WriteLine(n, MakeLine("loop:   mov A,[FF44h]      ; wait for line 144"));
}

void BM_FindNothingInAFullStore(benchmark::State& state) {
  MakeFullStore();
  SearchOptions options{"jmp @nowhere", false};
  for (auto _ : state)
    benchmark::DoNotOptimize(FindText(options, {1, 1}));
  EmsFree(EmsHandle);
}
BENCHMARK(BM_FindNothingInAFullStore)->Unit(benchmark::kMillisecond);

// Each round replaces the 10,000 matches and puts them back with undo.
void BM_ReplaceAllOf10000Matches(benchmark::State& state) {
  MakeFullStore();
  for (int32_t n = 1; n <= ReplacedLines; ++n)
    WriteLine(n * 5, MakeLine("        cmp A,90h"));
  SearchOptions options{"cmp A,90h", true};
  for (auto _ : state) {
    BeginStep(CursorPlace{});
    ReplaceCount count = ReplaceAll(options, "cp A,90h", {1, 1});
    EndStep(CursorPlace{}, false);
    state.PauseTiming();
    if (count.replaced != ReplacedLines)
      state.SkipWithError("not every match was replaced");
    UndoStep();
    state.ResumeTiming();
  }
  EmsFree(EmsHandle);
}
BENCHMARK(BM_ReplaceAllOf10000Matches)->Unit(benchmark::kMillisecond);

}  // namespace
