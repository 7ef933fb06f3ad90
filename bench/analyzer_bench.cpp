// The analyzer and the tokenizer on a fixed mix of lines, the shapes of the
// benchmark source's code lines in about its proportions, with a comment
// line and a blank line as the editor's redraw meets them: the figures each
// of the line scans' tricks is weighed by.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "assembler/tokenizer.h"
#include "editor/analyzer.h"
#include "store/line_store.h"

namespace {

constexpr std::string_view LineMix[] = {
    "        mov A,B",
    "        mov [HL],7Fh",
    "        mov HL,!K012 ; copy tile",
    "        ld DE,@L034",
    "        mov A,[C1F6h]",
    "        mov [FF44h],A",
    "        inc HL",
    "        xor A ; clear flag",
    "        cmp 90h",
    "        set B.3",
    "        push AF",
    "        jnz @L112",
    "        call @L021 ; map copy",
    "        swap [HL]",
    "        ret",
    "L096:",
    "        .db 51h,92h,0Bh,01h,58h,15h,D4h",
    "        .dt \"HELLO, WORLD\",00h",
    "        .equ !K239 980Dh",
    "; the load tile offset timer",
    "",
};

std::vector<SourceLine> MixLines() {
  std::vector<SourceLine> lines;
  for (std::string_view text : LineMix)
    lines.push_back(MakeLine(text));
  return lines;
}

void BM_AnalyzeLine(benchmark::State& state) {
  std::vector<SourceLine> lines = MixLines();
  for (auto _ : state) {
    for (const SourceLine& line : lines) {
      AnalyzeLine(line);
      benchmark::DoNotOptimize(ColumnCode);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_AnalyzeLine);

// Each line's codes are analysed once beforehand and put back before it is
// tokenized: 80 bytes copied, a small part of the time.
void BM_TokenizeLine(benchmark::State& state) {
  std::vector<SourceLine> lines = MixLines();
  std::vector<std::array<uint8_t, sizeof ColumnCode>> codes(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    AnalyzeLine(lines[i]);
    std::memcpy(codes[i].data(), ColumnCode, sizeof ColumnCode);
  }
  for (auto _ : state) {
    for (size_t i = 0; i < lines.size(); ++i) {
      std::memcpy(ColumnCode, codes[i].data(), sizeof ColumnCode);
      benchmark::DoNotOptimize(TokenizeLine(lines[i]));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_TokenizeLine);

}  // namespace
