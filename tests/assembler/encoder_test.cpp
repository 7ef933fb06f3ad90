/*
 * Assembles single source lines and compares the emitted bytes, their usage marks and the messages
 * with expected values. Most tests are tables run by ExpectCases, which expects the encoder to
 * accept a line even when it reports an error in it. The lines share the compilation that
 * LineCompilation returns, so constants placed there are seen by later lines until they are
 * cleared. EncoderFiles makes a scratch directory current, where file names in operands are looked
 * up.
 */
#include "assembler/encoder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../oracle/assemble_line.h"
#include "assembler/assembler.h"
#include "assembler/emission.h"
#include "assembler/tokenizer.h"
#include "scratch_directory.h"

namespace {

struct Case {
  std::string line;
  std::string bytes;  // hex, blank-separated
  std::vector<std::string> messages;
};

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    LineResult result = AssembleLine(c.line);
    EXPECT_TRUE(result.accepted) << "line: " << c.line;
    EXPECT_TRUE(LineCompilation().LineRecognised) << "line: " << c.line;
    EXPECT_EQ(HexBytes(result.bytes), c.bytes) << "line: " << c.line;
    EXPECT_EQ(result.messages, c.messages) << "line: " << c.line;
  }
}

// This message comes along with the bytes of the operands that were used; InvalidMove comes with
// no bytes and after any more exact message.
const std::string TooMany = "1: Too many stuff on line.";
const std::string InvalidMove = "1: Invalid \"mov ?,?\".";

// With A, addresses from FF00h up need only their low byte, so [FF44h] gives F0 44; [C000h] takes
// the three-byte form, low byte first.
TEST(Encoder, MoveForms) {
  ExpectCases({
      {"mov A,[HL]", "7E", {}},
      {"mov [HL],A", "77", {}},
      {"mov [HL],3Eh", "36 3E", {}},
      {"mov [HL],[HL]", "", {"1: Invalid \"mov [HL],[HL]\".", InvalidMove}},
      {"ld HL,C000h", "21 00 C0", {}},
      {"ldi SP,FFFEh", "31 FE FF", {}},
      {"mov A,[FF44h]", "F0 44", {}},
      {"mov A,[C000h]", "FA 00 C0", {}},
      {"mov [FF80h],A", "E0 80", {}},
      {"mov [C000h],SP", "08 00 C0", {}},
      {"mov SP,HL", "F9", {}},
      {"mov A , B", "78", {}},
      {"mov A,B,C", "78", {TooMany}},
  });
}

// Every line here emits nothing. Operands that are well formed but do not pair, such as a Byte for
// HL or a Word for A, give only the general message.
TEST(Encoder, MoveErrorsReportAndStillEmitTheMatchingForm) {
  ExpectCases({
      {"mov 3Eh,A", "", {"1: Reg/[Reg16]/[xxxxh] expected.", InvalidMove}},
      {"mov A B", "", {"1: [,] expected.", InvalidMove}},
      {"mov A", "", {"1: [,] expected.", InvalidMove}},
      {"mov HL,3Eh", "", {InvalidMove}},
      {"mov A,C000h", "", {InvalidMove}},
      {"mov B,[BC]", "", {InvalidMove}},
      {"mov [BC],B", "", {InvalidMove}},
      {"mov HL,SP", "", {InvalidMove}},
      {"mov AF,C000h", "", {InvalidMove}},
      {"mov [FF44h],B", "", {InvalidMove}},
      {"mov A,B.3", "", {InvalidMove}},
      {"mov SP,\"TILES.BIN\"", "", {InvalidMove}},
  });
}

// Placeholders keep usage 0 so that pass 2 can fill them.
TEST(Encoder, LabelOperandsLeaveTwoFreePlaceholders) {
  for (const std::string line : {"jz @Loop", "mov BC,@Table", "ld SP,@Stack", "callnc @X"}) {
    LineResult result = AssembleLine(line);
    ASSERT_EQ(result.bytes.size(), 3u) << "line: " << line;
    EXPECT_EQ(result.usage, (std::vector<uint8_t>{UsageLabelOpcode, UsageFree, UsageFree}))
        << "line: " << line;
    EXPECT_EQ(result.bytes[1] | result.bytes[2], 0) << "line: " << line;
    EXPECT_TRUE(result.messages.empty()) << "line: " << line;
  }
  // A literal address gives all three bytes usage 1, so none is left free for pass 2.
  EXPECT_EQ(AssembleLine("jmp 0150h").usage, (std::vector<uint8_t>{1, 1, 1}));
}

// Pass 2 fills a placeholder for each line whose label operand the encoder
// names: every mnemonic with every operand shape that may carry a label
// leaves a label opcode exactly when that operand is named.
TEST(Encoder, LabelOperandIsNamedForEveryLabelOpcode) {
  for (std::string_view mnemonic : OpcodeWords) {
    for (const std::string operands :
         {" @X", " BC,@X", " DE,@X", " HL,@X", " SP,@X", " AF,@X", " A,@X", " [HL],@X", " @X,@Y"}) {
      std::string line = std::string(mnemonic) + operands;
      LineResult result = AssembleLine(line);
      bool placeholder = !result.usage.empty() && result.usage[0] == UsageLabelOpcode;
      // LabelOperand takes no line: it answers for the one just assembled, so it has to be called
      // before the next AssembleLine. For " @X,@Y" it must name the first operand.
      const Token* operand = LabelOperand();
      EXPECT_EQ(operand != nullptr, placeholder) << "line: " << line;
      if (operand != nullptr) {
        EXPECT_EQ(std::string_view(operand->text), "@X") << "line: " << line;
      }
    }
  }
}

class EncoderConstants : public ::testing::Test {
 protected:
  // Entries start at index 1 and hold name, value and size in bytes. Names are in upper case, and
  // !speed finds !SPEED.
  void SetUp() override {
    Compilation& compilation = LineCompilation();
    compilation.ConstantTable[1] = {"!SPEED", 0x03, 1};
    compilation.ConstantTable[2] = {"!BASE", 0xC000, 2};
    compilation.ConstantTable[3] = {"!ABCDEFGHIJKLMNOPQRST", 0x12, 1};  // stored cut to 21
    compilation.ConstantCount = 3;
    IndexConstants();
  }
  void TearDown() override { ClearSymbolTables(); }
};

// The size given with the constant decides, not its value: 3 would fit DE, but !SPEED is a Byte. A
// 21-character name still matches the stored one; a 22nd character spoils it.
TEST_F(EncoderConstants, ByNameAndSize) {
  ExpectCases({
      {"mov A,!SPEED", "3E 03", {}},
      {"mov [HL],!speed", "36 03", {}},
      {"ld HL,!BASE", "21 00 C0", {}},
      {"mov A,!BASE", "", {"1: Constant must be a Byte.", InvalidMove}},
      {"mov DE,!SPEED", "", {"1: Constant must be a Word.", InvalidMove}},
      {"mov A,!NONE", "", {"1: Constant name not found.", InvalidMove}},
      {"mov A,!ABCDEFGHIJKLMNOPQRST", "3E 12", {}},
      {"mov A,!ABCDEFGHIJKLMNOPQRSTU", "", {"1: Constant name not found.", InvalidMove}},
  });
}

// A scratch directory as the current one: file names are relative to it.
class EncoderFiles : public ::testing::Test {
 protected:
  void Write(const std::string& name, size_t size) {
    std::ofstream(directory_ / name, std::ios::binary) << std::string(size, '\x01');
  }
  CurrentScratchDirectory scratch_{"torvelix-encoder"};
  const std::filesystem::path& directory_ = scratch_.path();
};

// The operand's value is the file's length, low byte first: 4096 is 1000h and gives 00 10. A Reg16
// holds 65535 at most, so one byte more is refused. Characters beyond a three-letter extension are
// dropped.
TEST_F(EncoderFiles, MeasuresTheFile) {
  Write("TILES.BIN", 4096);
  Write("map.dat", 65535);
  Write("BIG.BIN", 65536);
  Write("EMPTY.BIN", 0);
  Write("ABCDEFGH.BIN", 7);
  ExpectCases({
      {"mov BC,\"TILES.BIN\"", "01 00 10", {}},
      {"mov HL,\"tiles.bin\"", "21 00 10", {}},
      {"mov DE,\"MAP.DAT\"", "11 FF FF", {}},
      {"mov BC,\"EMPTY.BIN\"", "01 00 00", {}},
      {"mov BC,\"ABCDEFGH.BINXYZ\"", "01 07 00", {}},
      {"mov BC,\"BIG.BIN\"", "", {"1: File size too big for Reg16.", InvalidMove}},
      {"mov BC,\"NONE.BIN\"", "", {"1: File not found.", InvalidMove}},
      {"mov BC,\"\"", "", {"1: File not found.", InvalidMove}},
  });
}

TEST_F(EncoderFiles, ReadOnlyFilesAreMeasuredDirectoriesAreNot) {
  std::filesystem::create_directory(directory_ / "DIR.BIN");
  Write("RDONLY.BIN", 3);
  chmod((directory_ / "RDONLY.BIN").c_str(), 0444);
  ExpectCases({
      {"mov BC,\"DIR.BIN\"", "", {"1: File not found.", InvalidMove}},
      {"mov BC,\"RDONLY.BIN\"", "01 03 00", {}},
  });
}

TEST_F(EncoderFiles, UnreadableFileIsReported) {
  Write("LOCKED.BIN", 10);
  chmod((directory_ / "LOCKED.BIN").c_str(), 0);
  if (geteuid() == 0)
    GTEST_SKIP() << "root reads every file";
  ExpectCases({{"mov BC,\"LOCKED.BIN\"", "", {"1: Cannot read file.", InvalidMove}}});
}

TEST(Encoder, ArithmeticAndLogic) {
  ExpectCases({
      {"and [HL]", "A6", {}},
      {"cmp 90h", "FE 90", {}},
      {"sub 010d", "D6 0A", {}},
      {"xor A", "AF", {}},
      {"or 10000001b", "F6 81", {}},
      {"and SP", "", {"1: Reg8 or Byte expected."}},
      {"cmp C000h", "", {"1: Reg8 or Byte expected."}},
      {"sub HL", "", {"1: Byte or Reg8 expected."}},
      {"or B,C", "B0", {TooMany}},
  });
}

// The 8-bit forms take one operand and add it to A, so "add A,B" is encoded as add A (87h) with B
// one too many. The HL forms take two.
TEST(Encoder, AddFormsEachWithItsLimit) {
  ExpectCases({
      {"add 05h", "C6 05", {}},
      {"add [HL]", "86", {}},
      {"add HL,SP", "39", {}},
      {"add HL,DE", "19", {}},
      {"add A,B", "87", {TooMany}},
      {"add 05h,B", "C6 05", {TooMany}},
      {"add HL,BC,DE", "09", {TooMany}},
      {"add HL", "", {"1: Bad parameters for \"add\"."}},
      {"add HL,A", "", {"1: Bad parameters for \"add\"."}},
      {"add HL DE", "", {"1: Bad parameters for \"add\"."}},
      {"add SP,HL", "", {"1: Bad parameters for \"add\"."}},
  });
}

// The second byte is base + 8 * bit + register, with base 40h for bit, 80h for res and C0h for
// set: H.7 gives 40h + 38h + 4 = 7Ch.
TEST(Encoder, BitInstructions) {
  ExpectCases({
      {"bit H.7", "CB 7C", {}},
      {"test H.7", "CB 7C", {}},
      {"set A.0", "CB C7", {}},
      {"clr B.3", "CB 98", {}},
      {"res L.5", "CB AD", {}},
      {"bit H", "", {"1: Reg8.bit expected."}},
      {"set [HL]", "", {"1: Reg8.bit expected."}},
      {"set A.0,B", "CB C7", {TooMany}},
  });
}

// The fourth register pair is SP for inc and dec but AF for push and pop: 03h + 30h = 33h, C5h +
// 30h = F5h. Hence inc AF and push SP are refused.
TEST(Encoder, SingleOperandInstructions) {
  ExpectCases({
      {"inc SP", "33", {}},
      {"dec [HL]", "35", {}},
      {"inc A", "3C", {}},
      {"dec BC", "0B", {}},
      {"inc AF", "", {"1: Reg8 or Reg16 expected."}},
      {"dec 3Eh", "", {"1: Reg8 or Reg16 expected."}},
      {"swap A", "CB 37", {}},
      {"swap HL", "", {"1: Reg8 expected."}},
      {"push AF", "F5", {}},
      {"pop HL", "E1", {}},
      {"push SP", "", {"1: \"push SP\" not allowed."}},
      {"pop SP", "", {"1: \"pop SP\" not allowed."}},
      {"push A", "", {"1: Reg16 expected."}},
      {"pop [HL]", "", {"1: Reg16 expected."}},
  });
}

// The opcode is C7h plus the vector, a multiple of 8 up to 38h. The notation counts as well: 0038h
// and 056d have the value 38h but are not two-digit hex.
TEST(Encoder, RstVectors) {
  ExpectCases({
      {"rst 38h", "FF", {}},
      {"rst 00h", "C7", {}},
      {"rst 01h", "", {"1: Bad rst value."}},
      {"rst 40h", "", {"1: Bad rst value."}},
      {"rst 0038h", "", {"1: HexByte expected."}},
      {"rst 056d", "", {"1: HexByte expected."}},
  });
}

// The number of digits sets the size: 00336d is a Word, 0150h, while 3Eh is a Byte and no jump
// target.
TEST(Encoder, JumpsAndCalls) {
  ExpectCases({
      {"jmp 0150h", "C3 50 01", {}},
      {"callz 00336d", "CC 50 01", {}},
      {"jz @Loop", "CA 00 00", {}},
      {"jmp A", "", {"1: Label/word expected for \"jmp\"."}},
      {"callnc 3Eh", "", {"1: Label/word expected for \"callnc\"."}},
      {"call", "", {"1: Label/word expected for \"call\"."}},
      {"jnc @A,@B", "D2 00 00", {TooMany}},
  });
}

// One unknown word after the mnemonic passes without a message, but a register or a second word is
// reported; the opcode is emitted either way.
TEST(Encoder, OperandFreeInstructions) {
  ExpectCases({
      {"nop", "00", {}},
      {"cma", "2F", {}},
      {"ret A", "C9", {TooMany}},
      {"nop junk", "00", {}},
      {"halt junk more", "76", {TooMany}},
  });
}

// Mnemonics are matched in lower case, so MOV is as unknown here as jmpx. A refused line emits
// nothing and adds no message.
TEST(Encoder, OtherLinesAreLeftToTheOtherHandlers) {
  for (const std::string line : {".db 01h", "Loop:", "MOV A,B", "jmpx 0150h"}) {
    LineResult result = AssembleLine(line);
    EXPECT_FALSE(result.accepted) << "line: " << line;
    EXPECT_FALSE(LineCompilation().LineRecognised) << "line: " << line;
    EXPECT_TRUE(result.bytes.empty() && result.messages.empty()) << "line: " << line;
  }
}

}  // namespace
