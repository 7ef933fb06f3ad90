/*
 * Checks how AnalyzeLine gives each of a line's 78 columns a class and a code. The results land in
 * the shared arrays ColumnClass and ColumnCode and, for strings, in SessionState, so they have to
 * be read before the next call. DescribeColumns folds the columns into runs, and ExpectColumns
 * compares these with a written list. The digit predicates are tested by themselves at the end.
 */
#include "editor/analyzer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/session.h"

namespace {

// The columns as runs of equal class and code, "first-last class/code",
// without the trailing run of separators that reaches column 78.
std::string DescribeColumns() {
  // Neighbouring tokens of equal class and code show as one run, so a case that must tell them
  // apart needs something between them.
  std::vector<std::string> runs;
  int first = 1;
  for (int column = 1; column <= 78; ++column) {
    // Column 78 closes the last run whatever the column after it holds.
    bool runEnds = column == 78 || ColumnClass[column + 1] != ColumnClass[column] ||
                   ColumnCode[column + 1] != ColumnCode[column];
    if (!runEnds)
      continue;
    // Only blanks are left out: "nop" gives just "1-3 7/50". A comma is a separator too, but has
    // code 253 and is kept even in column 78.
    bool trailingSeparators =
        column == 78 && ColumnClass[column] == ClassSeparator && ColumnCode[column] == 254;
    if (!trailingSeparators) {
      runs.push_back(std::to_string(first) + "-" + std::to_string(column) + " " +
                     std::to_string(ColumnClass[column]) + "/" +
                     std::to_string(ColumnCode[column]));
    }
    first = column + 1;
  }
  std::string text;
  for (const std::string& run : runs)
    text += (text.empty() ? "" : ", ") + run;
  return text;
}

struct AnalyzerCase {
  std::string line;
  std::string columns;  // as DescribeColumns gives them
};

void ExpectColumns(const std::vector<AnalyzerCase>& cases) {
  for (const AnalyzerCase& c : cases) {
    AnalyzeLine(MakeLine(c.line));
    EXPECT_EQ(DescribeColumns(), c.columns) << "line: \"" << c.line << "\"";
    // The columns on both sides of the line hold the code of a blank, so a token in column 1 or 78
    // has a delimiter there like any other.
    EXPECT_EQ(ColumnCode[0], 254) << "line: \"" << c.line << "\"";
    EXPECT_EQ(ColumnCode[79], 254) << "line: \"" << c.line << "\"";
  }
}

// A comment's run takes in one column after its text: "; wait" stands in columns 22 to 27 and is
// marked to 28. The semicolon inside the quotes of the second line starts no comment.
TEST(AnalyzeLine, WorkedExamples) {
  ExpectColumns({
      {"loop:  mov A,[FF44h] ; wait",
       "1-5 6/70, 6-7 31/254, 8-10 7/50, 11-11 31/254, 12-12 4/7, 13-13 31/253, 14-20 5/21, "
       "21-21 31/254, 22-28 1/254"},
      {"  .dt \"a;b\",0Dh",
       "1-2 31/254, 3-5 8/60, 6-6 31/254, 7-11 2/40, 12-12 31/253, 13-15 3/30"},
  });
}

// Class 32 with code 255 marks what fits no shape. A decimal needs three digits for a byte or five
// for a word and must be in range, so 255d and 65535d pass while 256d and 1234d do not. Hex digits
// are capitals and the suffix is a small letter.
TEST(AnalyzeLine, Literals) {
  ExpectColumns({
      {"3Eh", "1-3 3/30"},
      {"255d", "1-4 3/31"},
      {"256d", "1-4 32/255"},
      {"300d", "1-4 32/255"},
      {"1234d", "1-5 32/255"},
      {"65535d", "1-6 3/36"},
      {"65536d", "1-6 32/255"},
      {"00001111b", "1-9 3/32"},
      {"0000111100001111b", "1-17 3/37"},
      {"0101b", "1-5 32/255"},
      {"C000h", "1-5 3/35"},
      {"0FFh", "1-4 32/255"},
      {"0FFH", "1-4 32/255"},
      {"ff00h", "1-5 32/255"},
      {"12H", "1-3 32/255"},
      {"12h;x", "1-3 3/30, 4-6 1/254"},
      {"12hx", "1-4 32/255"},
      {"01h,02h", "1-3 3/30, 4-4 31/253, 5-7 3/30"},
      // a string span next to a shape is no delimiter, on either side
      {"3Eh\"a\"", "1-3 32/255, 4-6 2/40"},
      {"\"a\"3Eh", "1-3 2/40, 4-6 32/255"},
      {"A\"a\"", "1-1 32/255, 2-4 2/40"},
      {"[HL]\"a\"", "1-4 32/255, 5-7 2/40"},
  });
}

// The code of a bit operand tells the register and not the bit: B.7 gives 100 and A.0 gives 107.
// SP and AF are pairs but have no form in brackets.
TEST(AnalyzeLine, RegistersAndAddresses) {
  ExpectColumns({
      {"A B C D E H L",
       "1-1 4/7, 2-2 31/254, 3-3 4/0, 4-4 31/254, 5-5 4/1, 6-6 31/254, 7-7 4/2, "
       "8-8 31/254, 9-9 4/3, 10-10 31/254, 11-11 4/4, 12-12 31/254, 13-13 4/5"},
      {"BC DE HL SP AF",
       "1-2 4/10, 3-3 31/254, 4-5 4/11, 6-6 31/254, 7-8 4/12, 9-9 31/254, "
       "10-11 4/13, 12-12 31/254, 13-14 4/14"},
      {"[BC] [DE] [HL]", "1-4 5/15, 5-5 31/254, 6-9 5/16, 10-10 31/254, 11-14 5/6"},
      {"[SP]", "1-4 32/255"},
      {"[AF]", "1-4 32/255"},
      {"B.7", "1-3 4/100"},
      {"A.0", "1-3 4/107"},
      {"B.8", "1-3 32/255"},
      {"b.7", "1-3 32/255"},
      {"[FF00h]", "1-7 5/21"},
      {"[C000h]", "1-7 5/20"},
      {"[FF00]", "1-6 32/255"},
      {"[ff00h]", "1-7 32/255"},
      {"A:", "1-2 6/70"},
      {"a", "1-1 32/255"},
      {"AB", "1-2 32/255"},
  });
}

// "SP+" is a token by itself and needs no separator after it, so SP+05h gives two runs. With
// nothing behind it the same text is unknown.
TEST(AnalyzeLine, ShapesOfTheWholeCpu) {
  ExpectColumns({
      {"[HL+] [HL-] [C]", "1-5 5/18, 6-6 31/254, 7-11 5/19, 12-12 31/254, 13-15 5/17"},
      {"[hl+] [HL*] [B] [C",
       "1-5 32/255, 6-6 31/254, 7-11 32/255, 12-12 31/254, 13-15 32/255, "
       "16-16 31/254, 17-18 32/255"},
      {"[HL].0 [HL].7", "1-6 4/106, 7-7 31/254, 8-13 4/106"},
      {"[HL].8 [HL]7", "1-6 32/255, 7-7 31/254, 8-12 32/255"},
      {"HL,SP+05h", "1-2 4/12, 3-3 31/253, 4-6 4/22, 7-9 3/30"},
      {"SP+!OFS SP+x SP+",
       "1-3 4/22, 4-7 10/80, 8-8 31/254, 9-11 4/22, 12-12 32/255, "
       "13-13 31/254, 14-16 32/255"},
      // "SP+" starts a token only where a token may start
      {"xSP+05h", "1-7 32/255"},
      {"[!rLY] [@Counter] [!] [@X",
       "1-6 5/8, 7-7 31/254, 8-17 5/9, 18-18 31/254, "
       "19-21 32/255, 22-22 31/254, 23-25 32/255"},
      {"01233210 0123321 01233214",
       "1-8 3/33, 9-9 31/254, 10-16 32/255, 17-17 31/254, "
       "18-25 32/255"},
      {"adc jr jrnz rlca stop .dp",
       "1-3 7/50, 4-4 31/254, 5-6 7/50, 7-7 31/254, 8-11 7/50, 12-12 31/254, 13-16 7/50, "
       "17-17 31/254, 18-21 7/50, 22-22 31/254, 23-25 8/60"},
  });
}

// Opcodes and directives are known in small letters only. A colon after a name with a leading @, !
// or ? belongs to the name, whereas a plain name with a colon defines a label.
TEST(AnalyzeLine, Words) {
  ExpectColumns({
      {"halt", "1-4 7/50"},
      {"MOV", "1-3 32/255"},
      {".binfile", "1-8 8/60"},
      {".DB", "1-3 32/255"},
      {"@loop:", "1-6 6/71"},
      {"!max:", "1-5 10/80"},
      {"?cnt:", "1-5 11/85"},
      {"jmp @Loop", "1-3 7/50, 4-4 31/254, 5-9 6/71"},
      {"x: ld A,\"q\"xyz",
       "1-2 6/70, 3-3 31/254, 4-5 7/50, 6-6 31/254, 7-7 4/7, 8-8 31/253, "
       "9-11 2/40, 12-14 32/255"},
      {"nop,nop", "1-3 7/50, 4-4 31/253, 5-7 7/50"},
      {"junk", "1-4 32/255"},
  });
}

// A string reaches from the first quote of the line to the last, so the first case is one string
// with the semicolon inside it. A semicolon before the first quote makes the rest a comment.
TEST(AnalyzeLine, StringsAndComments) {
  ExpectColumns({
      {"\"a\" ; \"b\"", "1-9 2/40"},
      {"; \"x\"", "1-6 1/254"},
      {"    \"", "1-4 31/254, 5-5 2/40"},
      {"nop ; a;b", "1-3 7/50, 4-4 31/254, 5-10 1/254"},
      {";", "1-2 1/254"},
  });
}

TEST(AnalyzeLine, StringResults) {
  struct Case {
    std::string line;
    uint8_t hasString;
    uint8_t stringLength;
  };
  // The length counts what lies between the first and last quote: 7 for the first line. Quotes in
  // a comment are counted as well, and a single quote gives length 0.
  const std::vector<Case> cases = {
      {"\"a\" ; \"b\"", 1, 7}, {"; \"x\"", 1, 1},           {"    \"", 1, 0},
      {"\"\"", 1, 0},          {"  .dt \"a;b\",0Dh", 1, 3},
  };
  for (const Case& c : cases) {
    // A value that no case expects, so a length of 0 proves that the call wrote it.
    SessionState.StringLength = 99;
    AnalyzeLine(MakeLine(c.line));
    EXPECT_EQ(SessionState.HasString, c.hasString) << "line: \"" << c.line << "\"";
    EXPECT_EQ(SessionState.StringLength, c.stringLength) << "line: \"" << c.line << "\"";
  }
}

// Without a quote only HasString is reset and the length of an earlier line stays, here the 3 of
// "abc". A reader must therefore look at HasString first.
TEST(AnalyzeLine, LineWithoutQuoteKeepsStringLength) {
  AnalyzeLine(MakeLine("\"abc\""));
  for (const std::string line : {"nop", ""}) {
    AnalyzeLine(MakeLine(line));
    EXPECT_EQ(SessionState.HasString, 0) << "line: \"" << line << "\"";
    EXPECT_EQ(SessionState.StringLength, 3) << "line: \"" << line << "\"";
  }
}

// The columns are read one by one because DescribeColumns leaves out a closing run of blanks.
TEST(AnalyzeLine, BlankLineIsAllSeparators) {
  AnalyzeLine(BlankLine);
  for (int column = 1; column <= 78; ++column) {
    EXPECT_EQ(ColumnClass[column], ClassSeparator) << "column " << column;
    EXPECT_EQ(ColumnCode[column], 254) << "column " << column;
  }
}

// The classes reach column 78 in full, although the tokenizer leaves that column out of a longer
// token.
TEST(AnalyzeLine, TokenEndingInColumn78IsDelimitedByTheGuard) {
  ExpectColumns({
      {std::string(74, ' ') + "halt", "1-74 31/254, 75-78 7/50"},
      {std::string(75, ' ') + "3Eh", "1-75 31/254, 76-78 3/30"},
      {std::string(77, ' ') + "A", "1-77 31/254, 78-78 4/7"},
      {std::string(76, ' ') + "; x", "1-76 31/254, 77-78 1/254"},
  });
}

TEST(AnalyzeLine, EveryCallStartsAfresh) {
  // Two quotes and 76 letters fill all 78 columns with string, so anything left behind would show
  // after "nop".
  AnalyzeLine(MakeLine("\"" + std::string(76, 'x') + "\""));
  ExpectColumns({{"nop", "1-3 7/50"}});
}

TEST(DigitTests, CharacterClasses) {
  // The small a and f must fail as hex digits, as must the h that ends a hex number.
  const std::string all = "01279AFafhG ";
  std::string binary, decimal, hex;
  for (char c : all) {
    if (IsBinaryDigit(c))
      binary += c;
    if (IsDecimalDigit(c))
      decimal += c;
    if (IsHexDigit(c))
      hex += c;
  }
  EXPECT_EQ(binary, "01");
  EXPECT_EQ(decimal, "01279");
  EXPECT_EQ(hex, "01279AF");
}

}  // namespace
