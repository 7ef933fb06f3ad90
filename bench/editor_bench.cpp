// The editor's heaviest keys: Enter and Ctrl+Y on line 1 of a full 256-page
// store move every line, as do undo and redo of that Ctrl+Y, and a coloured
// redraw of a 50-row window.
#include <benchmark/benchmark.h>

#include <string>

#include "editor/edit_keys.h"
#include "editor/edit_window.h"
#include "editor/undo_history.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"
#include "shell/settings.h"
#include "state/session.h"
#include "store/ems.h"
#include "store/line_store.h"

namespace {

constexpr uint16_t FullStorePages = 256;

void MakeFullStore(uint8_t rows) {
  ResetEmsState();
  ResetLineStore();
  ResetSessionState();
  InitScreenToolkit();
  SessionState.ScreenRows = rows;
  SetScreenRows(rows);
  AllocateStore(FullStorePages);
  ClearStore();
  ForgetHistory();
  for (int i = 0; i < ColourEntries; ++i)
    ColourTable[i] = static_cast<uint8_t>(0x10 + i);
}

void ReleaseStore() {
  EmsFree(EmsHandle);
}

void Press(const KeyCode& key) {
  LastKey = key;
  EditKey();
}

// Each iteration opens a line above the text and closes it again, so the
// store is the same for every round.
void BM_EnterOnLineOne(benchmark::State& state) {
  MakeFullStore(25);
  WriteLine(1, MakeLine("start:  ld A,[FF44h]  ; wait for the line"));
  for (auto _ : state) {
    CursorColumn = 1;
    Press(KeyEnter);
    state.PauseTiming();
    ScrollOffset = 0;
    CursorRow = 1;
    CloseLine(1);
    state.ResumeTiming();
  }
  ReleaseStore();
}
BENCHMARK(BM_EnterOnLineOne)->Unit(benchmark::kMillisecond);

void BM_CtrlYOnLineOne(benchmark::State& state) {
  MakeFullStore(25);
  WriteLine(2, MakeLine("start:  ld A,[FF44h]  ; wait for the line"));
  // Every line moves whatever the lines hold, so no round needs undoing.
  for (auto _ : state)
    Press(KeyCtrlY);
  ReleaseStore();
}
BENCHMARK(BM_CtrlYOnLineOne)->Unit(benchmark::kMillisecond);

// Undo opens the closed line again and redo closes it: each moves every line.
void BM_UndoOfCtrlYOnLineOne(benchmark::State& state) {
  MakeFullStore(25);
  WriteLine(1, MakeLine("start:  ld A,[FF44h]  ; wait for the line"));
  Press(KeyCtrlY);
  for (auto _ : state) {
    Press(KeyAltU);
    state.PauseTiming();
    Press(KeyAltE);
    state.ResumeTiming();
  }
  ReleaseStore();
}
BENCHMARK(BM_UndoOfCtrlYOnLineOne)->Unit(benchmark::kMillisecond);

void BM_RedoOfCtrlYOnLineOne(benchmark::State& state) {
  MakeFullStore(25);
  WriteLine(1, MakeLine("start:  ld A,[FF44h]  ; wait for the line"));
  Press(KeyCtrlY);
  for (auto _ : state) {
    state.PauseTiming();
    Press(KeyAltU);
    state.ResumeTiming();
    Press(KeyAltE);
  }
  ReleaseStore();
}
BENCHMARK(BM_RedoOfCtrlYOnLineOne)->Unit(benchmark::kMillisecond);

void BM_ColouredRedrawAt50Rows(benchmark::State& state) {
  MakeFullStore(50);
  SessionState.ColouredSyntax = 1;
  const std::string sample[] = {
      "loop:   mov A,[FF44h]      ; wait for line 144",
      "        cmp A,90h",
      "        jnz @loop",
      "        .dt \"HELLO, WORLD\",00h",
      "!max:   .equ 0FFh",
  };
  for (int32_t n = 1; n <= 46; ++n)
    WriteLine(n, MakeLine(sample[n % 5]));
  for (auto _ : state) {
    DrawEditWindow();
    benchmark::DoNotOptimize(TextScreen[CellOffset(2, 3)]);
  }
  ReleaseStore();
}
BENCHMARK(BM_ColouredRedrawAt50Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
