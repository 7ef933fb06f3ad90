/*
 * Finds what the text's lines became in the last good compilation and writes it on the edit
 * screen's bottom frame. CompiledLineOf maps the text's present line numbers to the compiled ones;
 * KeepCompiledLines fills it, text changes shift it and ForgetCompiledLines empties it. The
 * figures themselves are worked out from EditorCompilation at each call, so the map must belong to
 * the compilation held there.
 */
#include "ui/compiled_figures.h"

#include <algorithm>
#include <span>
#include <vector>

#include "assembler/line_figures.h"
#include "editor/block.h"
#include "editor/text_changes.h"
#include "screen/text_screen.h"
#include "ui/compile_menu.h"

namespace {

constexpr uint8_t FrameAttribute = 0x1F;
constexpr int FirstFiguresColumn = 35;  // past the string indicator
constexpr int LastFiguresColumn = 79;   // the corner is at 80
constexpr char DoubleHorizontal = '\xCD';

// Entry n: the line of the compilation that line n of the text still is, or
// 0 when it was changed or came in since.
std::vector<int32_t> CompiledLineOf;

int32_t CompiledLine(int32_t line) {
  // Also covers an empty map and lines below the last compiled one.
  if (line < 1 || line >= static_cast<int32_t>(CompiledLineOf.size()))
    return 0;
  return CompiledLineOf[line];
}

// A view into the compilation's image, not a copy: use it before the next compilation writes
// there.
std::span<const uint8_t> BytesOf(const LineSpan& span) {
  return {EditorCompilation.RomImage + span.address, span.bytes};
}

std::string FiguresOfLine(int32_t line) {
  LineSpan span = LineEmitted(EditorCompilation, CompiledLine(line));
  if (span.bytes == 0)
    return "";
  return LineFigures(span.address, BytesOf(span), span.instruction);
}

// Conditional instructions add their cycles both ways.
std::string SumsOfLines(int32_t first, int32_t last) {
  int bytes = 0;
  int taken = 0;
  int notTaken = 0;
  for (int32_t line = first; line <= last; ++line) {
    LineSpan span = LineEmitted(EditorCompilation, CompiledLine(line));
    bytes += span.bytes;
    // Data lines add to the bytes but have no cycles.
    if (!span.instruction || span.bytes == 0)
      continue;
    InstructionCycles cycles = CyclesOfBytes(BytesOf(span));
    taken += cycles.taken;
    notTaken += cycles.notTaken;
  }
  // Lines of 2 bytes in all, with 3 cycles taken and 2 not, give "2 bytes  3/2"; equal sums are
  // written once.
  std::string text = std::to_string(bytes) + " bytes  " + std::to_string(taken);
  if (notTaken != taken)
    text += "/" + std::to_string(notTaken);
  return text;
}

}  // namespace

void KeepCompiledLines(const Compilation& compilation) {
  // One entry more than there are lines, so that line numbers index directly; entry 0 stands for
  // no line.
  CompiledLineOf.resize(compilation.CompiledLineCount + 1);
  for (int32_t line = 0; line <= compilation.CompiledLineCount; ++line)
    CompiledLineOf[line] = line;
}

void FiguresFollowTextChange(int32_t line, int32_t shift) {
  auto size = static_cast<int32_t>(CompiledLineOf.size());
  if (line < 1 || line >= size)
    return;
  auto at = CompiledLineOf.begin() + line;
  if (shift == 0)
    *at = 0;
  else if (shift > 0)
    CompiledLineOf.insert(at, shift, 0);
  else
    CompiledLineOf.erase(at, at + std::min(-shift, size - line));
}

void ForgetCompiledLines() {
  CompiledLineOf.clear();
}

std::string BottomFrameFigures() {
  int32_t first = 0;
  int32_t last = 0;
  if (SelectedLines(first, last))
    return SumsOfLines(first, last);
  return FiguresOfLine(CurrentLine());
}

void ShowBottomFrameFigures() {
  std::string figures = BottomFrameFigures();
  int width = LastFiguresColumn - FirstFiguresColumn + 1;
  std::string text(width, DoubleHorizontal);
  if (!figures.empty()) {
    figures = " " + figures + " ";
    // Replaces the tail of the frame line, so the figures end at column 79. With their two blanks
    // they must fit the 45 columns, or the start position would wrap below zero.
    text.replace(text.size() - figures.size(), figures.size(), figures);
  }
  PutText(FirstFiguresColumn, ScreenHeight - 1, FrameAttribute, text);
}
