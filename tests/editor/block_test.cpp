// Selections, copy, cut and paste, the terminal's clipboard and pastes from
// the terminal, run through the whole program.
#include "editor/block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_runner.h"

namespace {

const std::string Source = "line one\r\nline two\r\nline three\r\n\r\nline five\r\n";

Script OnSource(std::initializer_list<KeyCode> keys) {
  return StartedOnHello({{"hello.asm", Source}}, keys);
}

std::string Row(const ScriptResult& result, int line, int width = 12) {
  return result.Text(line + 2, 2, 1 + width);
}

// Selected cells show the line's own colours reversed.
std::string Reversed(const std::string& attributes) {
  // The string holds two characters per cell and a separator, hence the step of 3. Swapping the
  // pair exchanges background and foreground, so "1F 1E" becomes "F1 E1".
  std::string out = attributes;
  for (size_t i = 0; i + 1 < out.size(); i += 3)
    std::swap(out[i], out[i + 1]);
  return out;
}

TEST(BlockTest, ShiftKeysSelectWholeLinesOrCharactersAndShowThemReversed) {
  ScriptResult plain = RunScript(OnSource({}));
  std::string normal = plain.Attributes(3, 2, 13);
  ScriptResult lines = RunScript(OnSource({KeyShiftDown, KeyShiftDown}));
  EXPECT_EQ(lines.Attributes(3, 2, 13), Reversed(normal));
  // Column 79 lies far behind the text, which shows that a selected line is reversed over its full
  // width.
  EXPECT_EQ(lines.Attributes(4, 79, 79), Reversed(plain.Attributes(4, 79, 79)));
  EXPECT_EQ(lines.Attributes(4, 2, 13), Reversed(normal));
  EXPECT_EQ(lines.Attributes(5, 2, 13), plain.Attributes(5, 2, 13));

  // The plain Right moves the cursor to text column 2, so the two shifted ones select text columns
  // 2 and 3. These are screen columns 3 and 4, and the neighbours 2 and 5 must keep their colours.
  ScriptResult characters = RunScript(OnSource({KeyRight, KeyShiftRight, KeyShiftRight}));
  EXPECT_EQ(characters.Attributes(3, 2, 2), plain.Attributes(3, 2, 2));
  EXPECT_EQ(characters.Attributes(3, 3, 4), Reversed(plain.Attributes(3, 3, 4)));
  EXPECT_EQ(characters.Attributes(3, 5, 5), plain.Attributes(3, 5, 5));

  // A cursor key without Shift drops the selection.
  ScriptResult ended = RunScript(OnSource({KeyShiftDown, KeyDown}));
  EXPECT_EQ(ended.Attributes(3, 2, 13), normal);
  EXPECT_EQ(ended.Attributes(4, 2, 13), plain.Attributes(4, 2, 13));
}

TEST(BlockTest, CopyCutAndPasteOfLinesAndCharacters) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;
    std::vector<std::string> rows;  // lines 1 to 6
    std::string offered;
  };
  // Lines are offered with a bare LF after each, although the file has CR LF. In the overwrite
  // case the cursor is left in column 3 by two Shift+Right, so "li" replaces the "ne" of "line
  // two" and gives "lili two". In the Shift+Delete case Shift+End takes eight characters and three
  // Shift+Left give three back, which leaves "line ". Delete and Backspace remove a selection
  // without offering it.
  const Case cases[] = {
      {"lines copied, pasted before line 5",
       {KeyShiftDown, KeyShiftDown, KeyCtrlC, KeyDown, KeyDown, KeyCtrlV},
       {"line one", "line two", "line three", "", "line one", "line two"},
       "line one\nline two\n"},
      {"a line copied upwards, with Ctrl+Insert and Shift+Insert",
       {KeyDown, KeyShiftUp, KeyCtrlInsert, KeyDown, KeyDown, KeyShiftInsert},
       {"line one", "line two", "line one", "line three", "", "line five"},
       "line one\n"},
      {"a line cut",
       {KeyShiftDown, KeyCtrlX},
       {"line two", "line three", "", "line five", "", ""},
       "line one\n"},
      {"characters cut with Shift+Delete",
       {KeyShiftEnd, KeyShiftLeft, KeyShiftLeft, KeyShiftLeft, KeyShiftDelete},
       {"one", "line two", "line three", "", "line five", ""},
       "line "},
      {"characters copied, pasted into a line",
       {KeyShiftRight, KeyShiftRight, KeyShiftRight, KeyShiftRight, KeyCtrlC, KeyDown, KeyEnd,
        KeyCtrlV},
       {"line one", "line twoline", "line three", "", "line five", ""},
       "line"},
      {"characters pasted over the line in overwrite mode",
       {KeyShiftRight, KeyShiftRight, KeyCtrlC, KeyDown, KeyInsert, KeyCtrlV},
       {"line one", "lili two", "line three", "", "line five", ""},
       "li"},
      {"Delete and Backspace delete the selection",
       {KeyShiftDown, KeyDelete, KeyEnd, KeyShiftHome, KeyBackspace},
       {"", "line three", "", "line five", "", ""},
       ""},
      {"nothing selected: copy and cut do nothing, paste of nothing neither",
       {KeyCtrlC, KeyCtrlX, KeyCtrlV},
       {"line one", "line two", "line three", "", "line five", ""},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script script = OnSource({});
    // OnSource takes an initializer list, which cannot be made from a vector, so the keys are
    // appended one by one.
    for (const KeyCode& key : c.keys)
      script.keys.push_back(Bios(key));
    ScriptResult result = RunScript(script);
    ASSERT_FALSE(result.ended);
    for (int line = 1; line <= 6; ++line) {
      std::string expected = c.rows[line - 1];
      // Comparing all 78 columns, padded with blanks, also catches characters left over from a
      // longer line.
      EXPECT_EQ(Row(result, line, 78), expected + std::string(78 - expected.size(), ' '))
          << "line " << line;
    }
    // An empty text stands for no offer at all, not for one offer of an empty string.
    EXPECT_EQ(result.clipboardOffers,
              c.offered.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.offered});
  }
}

TEST(BlockTest, CutAndPasteAreOneUndoStepEach) {
  Script script =
      OnSource({KeyShiftDown, KeyShiftDown, KeyCtrlX, KeyCtrlV, KeyCtrlV, KeyAltU, KeyAltU});
  ScriptResult result = RunScript(script);
  EXPECT_EQ(Row(result, 1), "line three  ");
  EXPECT_EQ(Row(result, 2), "            ");
  // The longer script is run as a whole, and its third Alt+U takes back the cut.
  AddKeys(script, {KeyAltU});
  ScriptResult all = RunScript(script);
  EXPECT_EQ(Row(all, 1), "line one    ");
  EXPECT_EQ(Row(all, 3), "line three  ");
}

TEST(BlockTest, ASelectionStretchesAcrossTheWindowsEdge) {
  Script script = OnSource({KeyCtrlEnd, KeyShiftDown, KeyShiftDown, KeyShiftDown});
  ScriptResult selected = RunScript(script);
  // Lines 21 to 23 on window rows 18 to 20 after a scroll of three lines.
  std::string normal = selected.Attributes(19, 2, 79);
  for (int row = 20; row <= 22; ++row)
    EXPECT_EQ(selected.Attributes(row, 2, 79), Reversed(normal)) << row;
  EXPECT_EQ(selected.Attributes(23, 2, 79), normal);
  AddKeys(script, {KeyCtrlC, KeyCtrlPgUp, KeyCtrlV});
  ScriptResult result = RunScript(script);
  EXPECT_EQ(result.clipboardOffers, (std::vector<std::string>{"\n\n\n"}));
  EXPECT_EQ(Row(result, 3), "            ");
  EXPECT_EQ(Row(result, 4), "line one    ");
}

TEST(BlockTest, ShiftPgDnAndShiftPgUpSelectTheLinesTheyPass) {
  std::vector<std::string> window(20, "");
  window[0] = "line one";
  window[1] = "line two";
  window[2] = "line three";
  window[4] = "line five";
  std::string twenty;
  for (const std::string& line : window)
    twenty += line + "\n";
  for (auto keys : {std::vector<KeyCode>{KeyShiftPgDn, KeyCtrlC},
                    std::vector<KeyCode>{KeyPgDn, KeyShiftPgUp, KeyCtrlC}}) {
    Script script = OnSource({});
    for (const KeyCode& key : keys)
      script.keys.push_back(Bios(key));
    EXPECT_EQ(RunScript(script).clipboardOffers, (std::vector<std::string>{twenty}));
  }
}

TEST(BlockTest, APasteIntoAFullStoreChangesNothingAndSaysSo) {
  // The 'z' on the store's last line leaves no room to push lines down, so even a paste of one
  // line must be refused.
  Script script =
      OnSource({KeyCtrlPgDn, KeyCode::Char('z'), KeyCtrlPgUp, KeyShiftDown, KeyCtrlC, KeyCtrlV});
  ScriptResult asked = RunScript(script);
  ASSERT_FALSE(asked.ended);
  bool told = false;
  for (int row = 2; row < 25; ++row)
    told = told || asked.Text(row).find("nothing was pasted") != std::string::npos;
  EXPECT_TRUE(told);
  AddKeys(script, {KeyEnter});
  ScriptResult after = RunScript(script);
  EXPECT_EQ(Row(after, 1), "line one    ");
  EXPECT_EQ(Row(after, 2), "line two    ");
}

TEST(BlockTest, ATerminalPasteArrivesAsText) {
  struct Case {
    const char* what;
    std::string pasted;
    std::vector<std::string> rows;  // lines 1 to 4
    std::string note;
  };
  const std::string longLine(80, 'x');
  // A paste without a line end goes in at the cursor, here column 3. One with a line end anywhere
  // goes in as whole lines before the cursor's line, so "x\ny" gives two lines even though "y" has
  // no end.
  const Case cases[] = {
      {"characters into the line at the cursor",
       "ab",
       {"liabne one", "line two", "line three", ""},
       ""},
      {"lines before the cursor's line",
       "ld A,B\r\n\tret\n",
       {"ld A,B", "\tret", "line one", "line two"},
       ""},
      {"a last line without its end", "x\ny", {"x", "y", "line one", "line two"}, ""},
      {"an over-long line cut as the loader cuts it",
       longLine + "\n",
       {std::string(78, 'x'), "line one", "line two", "line three"},
       "1 line cut to 78 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script script = OnSource({KeyRight, KeyRight, KeyPastedText});
    script.pastes = {c.pasted};
    ScriptResult result = RunScript(script);
    ASSERT_FALSE(result.ended);
    for (int line = 1; line <= 4; ++line) {
      std::string expected = c.rows[line - 1];
      std::string shown = result.Text(line + 2, 2, 79);
      // For a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, which gives the
      // empty string. The tab stays one character of the line and is shown as the glyph ○.
      EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1),
                expected == "\tret" ? "○ret" : expected)
          << "line " << line;
    }
    std::string note = result.Text(25, 38, 80);
    EXPECT_EQ(note.substr(0, c.note.size()), c.note);
  }
}

}  // namespace
