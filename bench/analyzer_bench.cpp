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

// Each line is analysed once beforehand, and what the tokenizer reads of
// the analysis is put back before it is tokenized: 160 bytes copied, a small
// part of the time.
struct LineAnalysis {
  std::array<uint8_t, sizeof ColumnCode> codes;
  std::array<int8_t, sizeof ColumnWordNumber> wordNumbers;
  int lastCodedColumn;
};

void BM_TokenizeLine(benchmark::State& state) {
  std::vector<SourceLine> lines = MixLines();
  std::vector<LineAnalysis> analyses(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    AnalyzeLine(lines[i]);
    std::memcpy(analyses[i].codes.data(), ColumnCode, sizeof ColumnCode);
    std::memcpy(analyses[i].wordNumbers.data(), ColumnWordNumber, sizeof ColumnWordNumber);
    analyses[i].lastCodedColumn = LastCodedColumn;
  }
  LineTokens tokens;
  for (auto _ : state) {
    for (size_t i = 0; i < lines.size(); ++i) {
      std::memcpy(ColumnCode, analyses[i].codes.data(), sizeof ColumnCode);
      std::memcpy(ColumnWordNumber, analyses[i].wordNumbers.data(), sizeof ColumnWordNumber);
      LastCodedColumn = analyses[i].lastCodedColumn;
      benchmark::DoNotOptimize(TokenizeLine(lines[i], tokens));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_TokenizeLine);

}  // namespace
