#include "assembler/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/analyzer.h"

namespace {

// The entries 1 to TokenCount (plus one more when asked) as
// "text/kind/value" separated by " | ".
std::string DescribeTokens(int extra) {
  std::string text;
  for (int i = 1; i <= TokenCount + extra && i <= TokenSlots; ++i) {
    if (i > 1)
      text += " | ";
    text += std::string(TokenTable[i].text) + "/" + std::to_string(TokenTable[i].kind) + "/" +
            std::to_string(TokenTable[i].value);
  }
  return text;
}

int Tokenize(const std::string& text) {
  SourceLine line = MakeLine(text);
  AnalyzeLine(line);
  return TokenizeLine(line);
}

struct TokenCase {
  std::string line;
  int count;
  std::string tokens;  // the counted entries and the one after them
};

void ExpectTokens(const std::vector<TokenCase>& cases) {
  for (const TokenCase& c : cases) {
    EXPECT_EQ(Tokenize(c.line), c.count) << "line: \"" << c.line << "\"";
    EXPECT_EQ(TokenCount, c.count) << "line: \"" << c.line << "\"";
    EXPECT_EQ(DescribeTokens(1), c.tokens) << "line: \"" << c.line << "\"";
    EXPECT_FALSE(TokenOverflow) << "line: \"" << c.line << "\"";
  }
}

TEST(TokenizeLine, OperandsAndSeparators) {
  ExpectTokens({
      {"A,B", 3, "A/7/0 | ,/253/0 | B/0/0 | /254/0"},
      {"A ,  B", 3, "A/7/0 | ,/253/0 | B/0/0 | /254/0"},
      {"mov A,3Eh ; load", 4, "mov/50/0 | A/7/0 | ,/253/0 | 3Eh/30/62 | /254/0"},
      {"mov [HL],[BC]", 4, "mov/50/0 | [HL]/6/0 | ,/253/0 | [BC]/15/0 | /254/0"},
      {"ld SP,[DE]", 4, "ld/50/0 | SP/13/0 | ,/253/0 | [DE]/16/0 | /254/0"},
      {"mov A,[FF44h]", 4, "mov/50/0 | A/7/0 | ,/253/0 | [FF44h]/21/65348 | /254/0"},
      {"mov [C000h],A", 4, "mov/50/0 | [C000h]/20/49152 | ,/253/0 | A/7/0 | /254/0"},
      {"", 0, "/254/0"},
      {"   ; only a comment", 0, "/254/0"},
  });
}

TEST(TokenizeLine, Literals) {
  ExpectTokens({
      {"064d", 1, "064d/31/64 | /254/0"},
      {"10010001b", 1, "10010001b/32/145 | /254/0"},
      {"C000h", 1, "C000h/35/49152 | /254/0"},
      {"49152d", 1, "49152d/36/49152 | /254/0"},
      {"1100000000000000b", 1, "1100000000000000b/37/49152 | /254/0"},
      {"C000h,49152d,01h", 5,
       "C000h/35/49152 | ,/253/0 | 49152d/36/49152 | ,/253/0 | 01h/30/1 | /254/0"},
  });
}

TEST(TokenizeLine, BitOperandLeavesItsNumberInTheNextEntry) {
  ExpectTokens({
      {"set H.7", 2, "set/50/0 | H.b/104/0 | /0/7"},
      {"bit A.0", 2, "bit/50/0 | A.b/107/0 | /0/0"},
      // a following token takes the bit number's entry
      {"set H.7,A", 4, "set/50/0 | H.b/104/0 | ,/253/0 | A/7/0 | /254/0"},
  });
}

TEST(TokenizeLine, WordsAndNames) {
  ExpectTokens({
      {"jmp @Loop", 2, "jmp/50/0 | @LOOP/71/0 | /254/0"},
      {"Loop:", 1, "LOOP:/70/0 | /254/0"},
      {".equ !Speed 03h", 3, ".equ/60/0 | !SPEED/80/0 | 03h/30/3 | /254/0"},
      {"?count", 1, "?COUNT/81/0 | /254/0"},
      {"nop junk", 1, "nop/50/0 | junk/255/0"},
      {"nop junk more", 3, "nop/50/0 | junk/255/0 | more/255/0 | /254/0"},
      {"nop A junk", 2, "nop/50/0 | A/7/0 | junk/255/0"},
      {"junk", 0, "junk/255/0"},
      {"@a,@b", 3, "@A/71/0 | ,/253/0 | @B/71/0 | /254/0"},
      {".dt \"a, b\",0Dh", 4, ".dt/60/0 | \"a, b\"/40/0 | ,/253/0 | 0Dh/30/13 | /254/0"},
      {".dt \"\"", 2, ".dt/60/0 | \"\"/40/0 | /254/0"},
  });
}

TEST(TokenizeLine, TextsAreCutTo40Characters) {
  using namespace std::string_literals;
  std::string inner(45, 'x');
  ExpectTokens({
      {".dt \""s + inner + "\"", 2, ".dt/60/0 | \""s + std::string(39, 'x') + "/40/0 | /254/0"},
      {"@"s + std::string(50, 'y'), 1, "@"s + std::string(39, 'Y') + "/71/0 | /254/0"},
  });
}

TEST(TokenizeLine, Column78NeverJoinsARun) {
  ExpectTokens({
      {std::string(75, ' ') + "nop", 1, "no/50/0 | /254/0"},
      {std::string(74, ' ') + "A,@x", 3, "A/7/0 | ,/253/0 | @/71/0 | /254/0"},
      {std::string(75, ' ') + "A,B", 3, "A/7/0 | ,/253/0 | B/0/0 | /254/0"},
  });
}

TEST(TokenizeLine, EveryCallClearsTheTable) {
  Tokenize("mov A,B");
  ExpectTokens({{"nop", 1, "nop/50/0 | /254/0"}});
  EXPECT_TRUE(TokenTable[3].text.empty());
  EXPECT_EQ(TokenTable[3].kind, KindEmpty);
}

TEST(TokenizeLine, MoreThan40TokensStayInsideTheTable) {
  struct Case {
    std::string line;
    bool overflow;
    int count;
  };
  const std::vector<Case> cases = {
      {std::string(78, ','), true, 40},
      {std::string(40, ','), false, 40},
      {std::string(41, ','), true, 40},
      // the dropped last word brings 41 entries back to 40
      {std::string(40, ',') + " junk", false, 40},
      // a bit operand as the fortieth token has no room for its number
      {std::string(39, ',') + "H.7", false, 40},
  };
  for (const Case& c : cases) {
    Tokenize(c.line);
    EXPECT_EQ(TokenOverflow, c.overflow) << "line: \"" << c.line << "\"";
    EXPECT_EQ(TokenCount, c.count) << "line: \"" << c.line << "\"";
  }
  Tokenize("nop");
  EXPECT_FALSE(TokenOverflow);
}

// The passes skip the lines HoldsNoTokens names, so it must name exactly
// those on which analysing and tokenizing find nothing.
TEST(HoldsNoTokens, AgreesWithTheTokenizer) {
  const std::vector<std::string> lines = {
      "",
      "        ; a comment",
      ";",
      std::string(77, ' ') + ";",
      std::string(72, ' ') + ";",
      std::string(71, ' ') + "nop",
      "  ; \"quoted\" in a comment",
      "  ;;;",
      "nop",
      "   hlt",
      "  , ; comma first",
      "\t; a tab is no blank",
      "\"a;b\"",
      "x;",
      std::string(77, ' ') + "x",
      "       !K ; constant",
  };
  for (const std::string& text : lines) {
    SourceLine line = MakeLine(text);
    AnalyzeLine(line);
    TokenizeLine(line);
    bool nothingFound = TokenCount == 0 && TokenTable[1].kind == KindEmpty;
    EXPECT_EQ(HoldsNoTokens(line), nothingFound) << "line: \"" << text << "\"";
  }
}

TEST(ClearTokenTable, LeavesTheTableOfABlankLine) {
  Tokenize(std::string(41, ','));
  ClearTokenTable();
  EXPECT_EQ(TokenCount, 0);
  EXPECT_FALSE(TokenOverflow);
  for (int i = 1; i <= TokenSlots; ++i)
    EXPECT_EQ(TokenTable[i].kind, KindEmpty) << "entry " << i;
}

TEST(LiteralConversions, FixedWidthDigits) {
  EXPECT_EQ(ParseHexByte("3E"), 62);
  EXPECT_EQ(ParseHexByte("3e"), 48);  // lower-case digits count 0
  EXPECT_EQ(ParseHexByte("FF00"), 255);
  EXPECT_EQ(ParseHexWord("C000"), 49152);
  EXPECT_EQ(ParseHexWord("FFFF"), 65535);
  EXPECT_EQ(ParseBinByte("10000001"), 129);
  EXPECT_EQ(ParseBinByte("1x000001"), 129);
  EXPECT_EQ(ParseBinWord("1100000000000001"), 49153);
}

TEST(LiteralConversions, DecimalTextsAndInvalidOnes) {
  struct Case {
    std::string text;
    int32_t byte, word, longValue;
  };
  const std::vector<Case> cases = {
      {"255", 255, 255, 255},     {"064", 64, 64, 64},    {"256", 0, 256, 256},
      {"65535", 0, 65535, 65535}, {"65536", 0, 0, 65536}, {"", 0, 0, 0},
      {"12a", 0, 0, 0},           {"-1", 0, 0, 0},        {"99999", 0, 0, 99999},
      {"99999999999", 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDecByte(c.text), c.byte) << "text: \"" << c.text << "\"";
    EXPECT_EQ(ParseDecWord(c.text), c.word) << "text: \"" << c.text << "\"";
    EXPECT_EQ(ParseDecLong(c.text), c.longValue) << "text: \"" << c.text << "\"";
  }
}

}  // namespace
