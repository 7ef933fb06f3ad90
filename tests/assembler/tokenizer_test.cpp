/*
 * Checks how a source line becomes a table of tokens. Tokenize makes a stored line of the text,
 * has AnalyzeLine classify its columns and then lets TokenizeLine fill the one table all tests
 * share. DescribeTokens turns that table into text, which ExpectTokens compares with a written
 * list. Further tests cover the table's limits, its clearing, the shortcut for lines without
 * tokens and the opcode and directive numbers of tokens.
 */
#include "assembler/tokenizer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editor/analyzer.h"

namespace {

// Holds the result of the latest call only, so a test has to tokenize its own line before it looks
// here.
LineTokens Tokens;

// A kind by its name; kind 0 after a bit operand is the bit number.
std::string KindName(int entry) {
  static const std::map<uint8_t, std::string> Names = {
      {CodeRegisterB, "RegisterB"},
      {CodeRegisterC, "RegisterC"},
      {CodeRegisterD, "RegisterD"},
      {CodeRegisterE, "RegisterE"},
      {CodeRegisterH, "RegisterH"},
      {CodeRegisterL, "RegisterL"},
      {CodeIndirectHL, "IndirectHL"},
      {CodeRegisterA, "RegisterA"},
      {CodePairBC, "PairBC"},
      {CodePairDE, "PairDE"},
      {CodePairHL, "PairHL"},
      {CodePairSP, "PairSP"},
      {CodePairAF, "PairAF"},
      {CodeIndirectBC, "IndirectBC"},
      {CodeIndirectDE, "IndirectDE"},
      {CodeAddress, "Address"},
      {CodeHighAddress, "HighAddress"},
      {CodeHexByte, "HexByte"},
      {CodeDecByte, "DecByte"},
      {CodeBinByte, "BinByte"},
      {CodeHexWord, "HexWord"},
      {CodeDecWord, "DecWord"},
      {CodeBinWord, "BinWord"},
      {CodeString, "String"},
      {CodeOpcode, "Opcode"},
      {CodeDirective, "Directive"},
      {CodeLabelDefinition, "LabelDefinition"},
      {CodeLabelReference, "LabelReference"},
      {CodeConstant, "Constant"},
      {KindVariable, "Variable"},
      {CodeBitOperandB, "BitOperandB"},
      {CodeBitOperandB + 1, "BitOperandC"},
      {CodeBitOperandB + 2, "BitOperandD"},
      {CodeBitOperandB + 3, "BitOperandE"},
      {CodeBitOperandB + 4, "BitOperandH"},
      {CodeBitOperandB + 5, "BitOperandL"},
      {CodeBitOperandA, "BitOperandA"},
      {KindComma, "Comma"},
      {KindEmpty, "Empty"},
      {KindUnknown, "Unknown"},
  };
  // Register B also has kind 0, so a bit number can be told from it only by the entry before.
  // Entry 1 has no such neighbour and is treated as if an empty one came first.
  uint8_t kind = Tokens.Table[entry].kind;
  uint8_t before = entry > 1 ? Tokens.Table[entry - 1].kind : KindEmpty;
  if (kind == KindBitNumber && before >= CodeBitOperandB && before <= CodeBitOperandA)
    return "BitNumber";
  auto name = Names.find(kind);
  // A kind without a name shows as its number, so an unexpected one appears in the failure text
  // instead of stopping the test.
  return name != Names.end() ? name->second : std::to_string(kind);
}

// The entries 1 to Tokens.Count (plus one more when asked) as
// "text/kind/value" separated by " | ".
std::string DescribeTokens(int extra) {
  std::string text;
  // Entries count from 1. The second limit keeps the extra entry inside the table when all its
  // slots are taken.
  for (int i = 1; i <= Tokens.Count + extra && i <= TokenSlots; ++i) {
    if (i > 1)
      text += " | ";
    text += std::string(Tokens.Table[i].text) + "/" + KindName(i) + "/" +
            std::to_string(Tokens.Table[i].value);
  }
  return text;
}

int Tokenize(const std::string& text) {
  SourceLine line = MakeLine(text);
  AnalyzeLine(line);
  return TokenizeLine(line, Tokens);
}

struct TokenCase {
  std::string line;
  int count;
  std::string tokens;  // the counted entries and the one after them
};

// The entry after the last counted one is compared too, because the tokenizer can leave something
// there: a bit number or an unknown word that was not counted. A line that overflows the table
// fails here, so such lines need a test of their own.
void ExpectTokens(const std::vector<TokenCase>& cases) {
  for (const TokenCase& c : cases) {
    EXPECT_EQ(Tokenize(c.line), c.count) << "line: \"" << c.line << "\"";
    EXPECT_EQ(Tokens.Count, c.count) << "line: \"" << c.line << "\"";
    EXPECT_EQ(DescribeTokens(1), c.tokens) << "line: \"" << c.line << "\"";
    EXPECT_FALSE(Tokens.Overflow) << "line: \"" << c.line << "\"";
  }
}

// Blanks part tokens but take no entry, while a comma takes one. An address in brackets gets its
// own kind when it lies in the FF page: [FF44h] is HighAddress with value 65348, [C000h] is plain
// Address.
TEST(TokenizeLine, OperandsAndSeparators) {
  ExpectTokens({
      {"A,B", 3, "A/RegisterA/0 | ,/Comma/0 | B/RegisterB/0 | /Empty/0"},
      {"A ,  B", 3, "A/RegisterA/0 | ,/Comma/0 | B/RegisterB/0 | /Empty/0"},
      {"mov A,3Eh ; load", 4,
       "mov/Opcode/0 | A/RegisterA/0 | ,/Comma/0 | 3Eh/HexByte/62 | /Empty/0"},
      {"mov [HL],[BC]", 4,
       "mov/Opcode/0 | [HL]/IndirectHL/0 | ,/Comma/0 | [BC]/IndirectBC/0 | /Empty/0"},
      {"ld SP,[DE]", 4, "ld/Opcode/0 | SP/PairSP/0 | ,/Comma/0 | [DE]/IndirectDE/0 | /Empty/0"},
      {"mov A,[FF44h]", 4,
       "mov/Opcode/0 | A/RegisterA/0 | ,/Comma/0 | [FF44h]/HighAddress/65348 | /Empty/0"},
      {"mov [C000h],A", 4,
       "mov/Opcode/0 | [C000h]/Address/49152 | ,/Comma/0 | A/RegisterA/0 | /Empty/0"},
      {"", 0, "/Empty/0"},
      {"   ; only a comment", 0, "/Empty/0"},
  });
}

// The last letter gives the base and the number of digits separates byte from word: 10010001b has
// eight digits and is the byte 128 + 16 + 1 = 145, while sixteen digits make a word.
TEST(TokenizeLine, Literals) {
  ExpectTokens({
      {"064d", 1, "064d/DecByte/64 | /Empty/0"},
      {"10010001b", 1, "10010001b/BinByte/145 | /Empty/0"},
      {"C000h", 1, "C000h/HexWord/49152 | /Empty/0"},
      {"49152d", 1, "49152d/DecWord/49152 | /Empty/0"},
      {"1100000000000000b", 1, "1100000000000000b/BinWord/49152 | /Empty/0"},
      {"C000h,49152d,01h", 5,
       "C000h/HexWord/49152 | ,/Comma/0 | 49152d/DecWord/49152 | ,/Comma/0 | 01h/HexByte/1 | "
       "/Empty/0"},
  });
}

// The text keeps "b" in place of the digit, so "H.7" reads "H.b" and the 7 is found only as the
// value of the next entry, which is not counted. Code that wants the number must look one past the
// operand, and finds a comma there when more tokens follow.
TEST(TokenizeLine, BitOperandLeavesItsNumberInTheNextEntry) {
  ExpectTokens({
      {"set H.7", 2, "set/Opcode/0 | H.b/BitOperandH/0 | /BitNumber/7"},
      {"bit A.0", 2, "bit/Opcode/0 | A.b/BitOperandA/0 | /BitNumber/0"},
      // a following token takes the bit number's entry
      {"set H.7,A", 4, "set/Opcode/0 | H.b/BitOperandH/0 | ,/Comma/0 | A/RegisterA/0 | /Empty/0"},
  });
}

// Names of labels, constants and variables are stored in capitals, opcodes and directives as
// written. An unknown word at the end stays in the table but is left out of the count when it
// stands alone or follows a known token; in "nop junk more" two stand together and both count.
TEST(TokenizeLine, WordsAndNames) {
  ExpectTokens({
      {"jmp @Loop", 2, "jmp/Opcode/0 | @LOOP/LabelReference/0 | /Empty/0"},
      {"Loop:", 1, "LOOP:/LabelDefinition/0 | /Empty/0"},
      {".equ !Speed 03h", 3, ".equ/Directive/0 | !SPEED/Constant/0 | 03h/HexByte/3 | /Empty/0"},
      {"?count", 1, "?COUNT/Variable/0 | /Empty/0"},
      {"nop junk", 1, "nop/Opcode/0 | junk/Unknown/0"},
      {"nop junk more", 3, "nop/Opcode/0 | junk/Unknown/0 | more/Unknown/0 | /Empty/0"},
      {"nop A junk", 2, "nop/Opcode/0 | A/RegisterA/0 | junk/Unknown/0"},
      {"junk", 0, "junk/Unknown/0"},
      {"@a,@b", 3, "@A/LabelReference/0 | ,/Comma/0 | @B/LabelReference/0 | /Empty/0"},
      {".dt \"a, b\",0Dh", 4,
       ".dt/Directive/0 | \"a, b\"/String/0 | ,/Comma/0 | 0Dh/HexByte/13 | /Empty/0"},
      {".dt \"\"", 2, ".dt/Directive/0 | \"\"/String/0 | /Empty/0"},
  });
}

TEST(TokenizeLine, TextsAreCutTo40Characters) {
  using namespace std::string_literals;
  // With its opening quote the string has 47 characters; the quote and 39 of the x's are kept, so
  // the closing quote is lost but the kind is still String.
  std::string inner(45, 'x');
  ExpectTokens({
      {".dt \""s + inner + "\"", 2,
       ".dt/Directive/0 | \""s + std::string(39, 'x') + "/String/0 | /Empty/0"},
      {"@"s + std::string(50, 'y'), 1,
       "@"s + std::string(39, 'Y') + "/LabelReference/0 | /Empty/0"},
  });
}

// A token of several columns loses the character in column 78: "nop" in columns 76 to 78 becomes
// "no", yet keeps the kind Opcode. A token that is only that one column, like the B of the last
// case, is still found.
TEST(TokenizeLine, Column78NeverJoinsARun) {
  ExpectTokens({
      {std::string(75, ' ') + "nop", 1, "no/Opcode/0 | /Empty/0"},
      {std::string(74, ' ') + "A,@x", 3,
       "A/RegisterA/0 | ,/Comma/0 | @/LabelReference/0 | /Empty/0"},
      {std::string(75, ' ') + "A,B", 3, "A/RegisterA/0 | ,/Comma/0 | B/RegisterB/0 | /Empty/0"},
  });
}

// Entries from first on hold nothing: no text, no kind, no value.
void ExpectEmptyFrom(int first) {
  for (int i = first; i <= TokenSlots; ++i) {
    EXPECT_TRUE(Tokens.Table[i].text.empty()) << "entry " << i;
    EXPECT_EQ(Tokens.Table[i].kind, KindEmpty) << "entry " << i;
    EXPECT_EQ(Tokens.Table[i].value, 0) << "entry " << i;
  }
}

TEST(TokenizeLine, EveryCallClearsTheTable) {
  // This line fills six entries, so after the shorter "nop" anything left over would show from
  // entry 2 on.
  const std::string values = "  .dw 1234h,5678h,00001111b";
  Tokenize(values);
  ExpectTokens({{"nop", 1, "nop/Opcode/0 | /Empty/0"}});
  ExpectEmptyFrom(2);
  Tokenize(values);
  ClearTokenTable(Tokens);
  ExpectEmptyFrom(1);
}

TEST(TokenizeLine, MoreThan40TokensStayInsideTheTable) {
  struct Case {
    std::string line;
    bool overflow;
    int count;
  };
  // Forty entries fit. Commas are used because each makes an entry by itself, so the length of the
  // run is the number of tokens.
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
    // ExpectTokens cannot be used for these lines, since it demands that Overflow is false.
    Tokenize(c.line);
    EXPECT_EQ(Tokens.Overflow, c.overflow) << "line: \"" << c.line << "\"";
    EXPECT_EQ(Tokens.Count, c.count) << "line: \"" << c.line << "\"";
  }
  // The flag belongs to one line; the next call must take it back.
  Tokenize("nop");
  EXPECT_FALSE(Tokens.Overflow);
}

// Pass 1 skips the lines HoldsNoTokens names, so it must name exactly those
// on which analysing and tokenizing find nothing, whether it is given the
// 78 columns of a stored line or only the characters before its blanks.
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
    TokenizeLine(line, Tokens);
    // A count of 0 is not enough, because a lone unknown word is not counted but still sits in
    // entry 1. Pass 1 would otherwise skip a line that has something on it.
    bool nothingFound = Tokens.Count == 0 && Tokens.Table[1].kind == KindEmpty;
    EXPECT_EQ(HoldsNoTokens(LineText(line)), nothingFound) << "line: \"" << text << "\"";
    EXPECT_EQ(HoldsNoTokens(text), nothingFound) << "characters: \"" << text << "\"";
  }
}

// The numbers the encoder and pass 1 read are those of the token's own
// text, also where column 78 cuts a word short.
TEST(TokenListedNumbers, AreThoseOfTheTokensText) {
  const std::vector<std::string> lines = {
      "  callnc @x",
      "  .binfile \"a\"",
      "  nop,halt,.dt",
      "lab: ldi",
      "  ldi A,[HL]",
      std::string(75, ' ') + "ldi",    // cut to "ld"
      std::string(74, ' ') + ".dw",    // ".dw" whole: it ends in column 77
      std::string(75, ' ') + ".dw",    // cut to ".d"
      std::string(73, ' ') + "callz",  // cut to "call"
      "\"x\"nop"};
  for (const std::string& text : lines) {
    Tokenize(text);
    // Each token goes through both lookups whatever its kind, so a comma or a directive must also
    // give the same opcode number as its text does.
    for (int i = 1; i <= Tokens.Count; ++i) {
      const Token& token = Tokens.Table[i];
      EXPECT_EQ(TokenOpcodeNumber(token), OpcodeNumber(token.text)) << text << ", entry " << i;
      EXPECT_EQ(TokenDirectiveNumber(token), DirectiveNumber(token.text))
          << text << ", entry " << i;
    }
  }
  // Two lookups that agree could both be wrong, so one number is fixed here: the word was cut to
  // "ld" and must count as that opcode, not as "ldi".
  Tokenize(std::string(75, ' ') + "ldi");
  EXPECT_EQ(TokenOpcodeNumber(Tokens.Table[1]), 2);  // "ld"
}

TEST(ClearTokenTable, LeavesTheTableOfABlankLine) {
  // Forty-one commas fill forty entries and set Overflow, so the clearing has entries, a count and
  // a flag to reset.
  Tokenize(std::string(41, ','));
  ClearTokenTable(Tokens);
  EXPECT_EQ(Tokens.Count, 0);
  EXPECT_FALSE(Tokens.Overflow);
  for (int i = 1; i <= TokenSlots; ++i)
    EXPECT_EQ(Tokens.Table[i].kind, KindEmpty) << "entry " << i;
}

}  // namespace
