/*
 * Checks the figures the edit screen shows on its bottom frame for the compiled line under the
 * cursor: address, bytes and cycles. CompiledHello compiles the example and returns to the editor,
 * GoToLine moves the cursor, and Figures cuts the text out of the frame. The bytes are compared
 * with the HELLO.GB that the same script writes. Adding keys to a script and running it again
 * replays the session from the start, so each run has its own compilation.
 */
#include "ui/compiled_figures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "example_files.h"
#include "screen_text.h"
#include "script_runner.h"

namespace {

// Counts line ends, so text after the last one would not be counted.
int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// hello compiled as a GamePak, back on the edit screen.
Script CompiledHello() {
  Script script = StartedOnHello(
      {{"hello.asm", WithCrlf(ExampleFile("hello.asm"))}, {"TILES.BIN", ExampleFile("TILES.BIN")}},
      {KeyAltC, KeyEnter, KeyAlt1});
  return script;
}

void GoToLine(Script& script, int line) {
  AddKeys(script, {KeyCtrlG});
  AddText(script, std::to_string(line));
  AddKeys(script, {KeyEnter});
}

// The figures on the bottom frame, without the double lines around them.
std::string Figures(const ScriptResult& result) {
  // The frame character takes three bytes in UTF-8, hence the erasing by line.size(). A frame
  // without figures is stripped to an empty string, which the tests take as "no figures".
  std::string text = result.Text(24, 35, 79);
  const std::string line = "═";
  while (text.starts_with(line))
    text.erase(0, line.size());
  while (text.ends_with(line))
    text.erase(text.size() - line.size());
  if (text.size() >= 2 && text.front() == ' ' && text.back() == ' ')
    text = text.substr(1, text.size() - 2);
  return text;
}

std::string Indicator28(const ScriptResult& result) {
  return result.Text(24, 8, 11);
}

// The script is taken by value, so the caller's copy stays without the added keys and can be used
// for the next line.
std::string FiguresAtLine(Script script, int line) {
  GoToLine(script, line);
  return Figures(RunScript(script));
}

// "0150h  FA 44 FF  16": the address, the bytes, the cycles, two blanks
// apart.
void ParseFigures(const std::string& figures, unsigned& address, std::vector<int>& bytes) {
  address = std::stoul(figures.substr(0, 4), nullptr, 16);
  // In "0101h  C3 50 01  16" the bytes start at index 7 and the next double blank is at 15, which
  // cuts out "C3 50 01". Without a second double blank the bytes run to the end of the text.
  size_t first = figures.find("  ") + 2;
  size_t end = figures.find("  ", first);
  std::istringstream in(figures.substr(first, end == std::string::npos ? end : end - first));
  std::string word;
  while (in >> word)
    bytes.push_back(std::stoi(word, nullptr, 16));
}

TEST(CompiledFiguresTest, EachLineShowsTheBytesTheImageHoldsAtItsAddress) {
  Script script = CompiledHello();
  ScriptResult compiled = RunScript(script);
  std::string image = compiled.FileBytes("HELLO.GB");
  ASSERT_EQ(image.size(), 32768u);
  int lines = LineCount(ExampleFile("hello.asm"));
  int withFigures = 0;
  for (int line = 1; line <= lines; ++line) {
    std::string figures = FiguresAtLine(script, line);
    if (figures.empty())
      continue;
    ++withFigures;
    SCOPED_TRACE("line " + std::to_string(line) + ": " + figures);
    unsigned address = 0;
    std::vector<int> bytes;
    ParseFigures(figures, address, bytes);
    ASSERT_FALSE(bytes.empty());
    // The image has no offset to the addresses shown, so the address is the index. The cast keeps
    // bytes from 80h up from comparing as negative numbers.
    for (size_t i = 0; i < bytes.size(); ++i)
      EXPECT_EQ(bytes[i], static_cast<uint8_t>(image[address + i])) << "byte " << i;
  }
  // Lines without figures are skipped above, so this keeps the loop from passing when hardly any
  // line shows them.
  EXPECT_GT(withFigures, 60);
  EXPECT_EQ(FiguresAtLine(script, 1), "");
  EXPECT_EQ(FiguresAtLine(script, 28), "0100h  00  4");
  EXPECT_EQ(FiguresAtLine(script, 29), "0101h  C3 50 01  16");
}

TEST(CompiledFiguresTest, AnEditedLineLosesItsFiguresTheOthersKeepTheirs) {
  Script typed = CompiledHello();
  GoToLine(typed, 28);
  // A blank at the end of the line leaves its code the same, yet the line counts as edited.
  AddKeys(typed, {KeyEnd, KeyCode::Char(' ')});
  EXPECT_EQ(Figures(RunScript(typed)), "");
  AddKeys(typed, {KeyDown});
  EXPECT_EQ(Figures(RunScript(typed)), "0101h  C3 50 01  16");

  // The lines below a removed line carry their figures up with them.
  Script removed = CompiledHello();
  GoToLine(removed, 28);
  AddKeys(removed, {KeyCtrlY});
  EXPECT_EQ(Figures(RunScript(removed)), "0101h  C3 50 01  16");
  AddKeys(removed, {KeyUp});
  EXPECT_EQ(Figures(RunScript(removed)), "");

  // A new compilation gives the line its figures back.
  Script again = CompiledHello();
  GoToLine(again, 28);
  AddKeys(again, {KeyEnd, KeyCode::Char(' '), KeyAltC, KeyEnter, KeyAlt1});
  EXPECT_EQ(Figures(RunScript(again)), "0100h  00  4");
}

TEST(CompiledFiguresTest, ANewTextHasNoFigures) {
  Script script = CompiledHello();
  AddKeys(script, {KeyAltF, KeyEnter, KeyEnter});
  for (int i = 1; i < 28; ++i)
    AddKeys(script, {KeyDown});
  ScriptResult result = RunScript(script);
  EXPECT_EQ(Indicator28(result), "28:1");
  EXPECT_EQ(Figures(result), "");
}

TEST(CompiledFiguresTest, SelectedLinesShowTheirSums) {
  // nop (4) and jmp (16): 4 bytes in 20 cycles; the blank line adds nothing.
  Script script = CompiledHello();
  GoToLine(script, 28);
  AddKeys(script, {KeyShiftDown, KeyShiftDown, KeyShiftDown});
  EXPECT_EQ(Figures(RunScript(script)), "4 bytes  20");
}

}  // namespace
