/*
 * Checks how lines of the store are drawn into the edit window, as characters and as colours. The
 * fixture gives colour entry i the attribute 40h + i, so the helpers can turn an attribute on the
 * screen back into the entry it was taken from. Plain drawing is expected to leave the line
 * analysis in SessionState alone, whereas coloured drawing replaces it with that of the row just
 * drawn.
 */
#include "editor/edit_window.h"

#include <gtest/gtest.h>

#include <string>

#include "edit_fixture.h"
#include "editor/analyzer.h"
#include "screen_text.h"

namespace {

std::string LineLabel(int32_t n) {
  return "line " + std::to_string(n);
}

// The attribute of text column c, as the entry of ColourTable it came from.
int EntryAt(int row, int column) {
  return CellAttr(column + 1, row + 2) - 0x40;
}

class EditWindowTest : public EditorTest {};

TEST_F(EditWindowTest, WindowShowsScrolledLinesInsideTheFrame) {
  struct GeometryCase {
    uint8_t rows;
    int32_t scroll;
    bool coloured;
  };
  const GeometryCase cases[] = {
      {25, 0, false}, {25, 7, true}, {50, 0, true}, {50, FixtureLines - 46, false}};
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "rows " << int(c.rows) << " scroll " << c.scroll << " coloured " << c.coloured);
    UseRows(c.rows);
    // Writes the whole store again, which also removes the full-width line of the previous case.
    for (int32_t n = 1; n <= FixtureLines; n += 1)
      WriteLine(n, MakeLine(LineLabel(n) + ";"));
    // Fills all 78 columns of the top row, so a line drawn one cell too wide would overwrite
    // column 80.
    SetLines({std::string(78, 'z')}, c.scroll + 1);
    SessionState.ColouredSyntax = c.coloured;
    ScrollOffset = c.scroll;
    DrawEditWindow();
    // Goes through the whole 50-row page even when the screen has 25 rows, so writing below the
    // window is noticed.
    for (int y = 1; y <= PageRows; ++y) {
      int row = y - 2;
      bool inWindow = row >= 1 && row <= H();
      for (int x : {1, 80})
        EXPECT_EQ(CellChar(x, y), UntouchedChar) << "column " << x << " row " << y;
      if (!inWindow) {
        EXPECT_EQ(CellChar(2, y), UntouchedChar) << "row " << y;
        continue;
      }
      std::string expected = row == 1 ? std::string(78, 'z') : LineLabel(c.scroll + row) + ";";
      expected.resize(78, ' ');
      EXPECT_EQ(ScreenRowText(y, 2, 79), expected) << "row " << y;
    }
  }
}

TEST_F(EditWindowTest, PlainDrawingUsesEntryZeroAndAnalysesNothing) {
  // Text that coloured drawing would give several entries, with an opened string on the first
  // line. The values 1 and 42 must survive.
  SetLines({"MOV xyz, \"q", "", "halt ; ok"});
  SessionState.HasString = 1;
  SessionState.StringLength = 42;
  DrawEditWindow();
  for (int row = 1; row <= H(); ++row) {
    for (int column = 1; column <= LineWidth; ++column)
      ASSERT_EQ(EntryAt(row, column), 0) << "row " << row << " column " << column;
  }
  EXPECT_EQ(SessionState.HasString, 1);
  EXPECT_EQ(SessionState.StringLength, 42);
}

// One character per cell keeps every entry visible in a failure message.
std::string EntryRow(int row, int last) {
  std::string entries;
  for (int column = 1; column <= last; ++column)
    entries += static_cast<char>('A' + EntryAt(row, column));
  return entries;
}

// Builds the expected string from runs of entry and count, in the letters of EntryRow: {6, 4}
// gives "GGGG".
std::string Entries(std::initializer_list<std::pair<int, int>> runs) {
  std::string entries;
  for (auto [entry, count] : runs)
    entries += std::string(count, static_cast<char>('A' + entry));
  return entries;
}

TEST_F(EditWindowTest, ColouredDrawingTakesTheEntryOfEachColumnsClass) {
  struct ColourCase {
    std::string text;
    std::string entries;  // of columns 1 to 12
  };
  // Entry 30 is that of blank columns. In "nop ; hi" the comment's run takes columns 5 to 9, one
  // more than its text, which ends in 8. "MOV" in capitals gets entry 31 where the lower-case
  // instructions get 6.
  const ColourCase cases[] = {
      {"", Entries({{30, 12}})},
      {"halt", Entries({{6, 4}, {30, 8}})},
      {"nop ; hi", Entries({{6, 3}, {30, 1}, {0, 5}, {30, 3}})},
      {"MOV", Entries({{31, 3}, {30, 9}})},
      {".dt \"ab\"", Entries({{7, 3}, {30, 1}, {1, 4}, {30, 4}})},
  };
  SessionState.ColouredSyntax = 1;
  for (const ColourCase& c : cases) {
    SCOPED_TRACE("line \"" + c.text + "\"");
    SetLines({c.text});
    DrawEditLine(1);
    EXPECT_EQ(EntryRow(1, 12), c.entries);
    EXPECT_EQ(EntryRow(1, 78).substr(12), std::string(66, 'A' + 30));
    EXPECT_EQ(ScreenRowText(3, 2, 2 + c.text.size() - 1), c.text);
  }
}

TEST_F(EditWindowTest, ColouredRowLeavesTheAnalysisOfThatRow) {
  SetLines({".dt \"abc\"", "nop"});
  SessionState.ColouredSyntax = 1;
  DrawEditLine(1);
  EXPECT_EQ(SessionState.HasString, 1);
  EXPECT_EQ(SessionState.StringLength, 3);
  // The analysis is shared by all rows, so drawing the second one must clear the string found in
  // the first.
  DrawEditLine(2);
  EXPECT_EQ(SessionState.HasString, 0);
  EXPECT_EQ(ColumnClass[1], ClassOpcode);
}

}  // namespace
