// Every instruction form the encoder knows, decoded by mGBA's SM83 decoder:
// the decoded instruction must be the CPU instruction the form stands for.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assemble_line.h"
#include "assembler/assembler.h"
#include "scratch_directory.h"

extern "C" {
#include <mgba/internal/sm83/decoder.h>
}

namespace {

// Builds a list of source lines paired with the CPU instruction each must become, assembles every
// line, and checks the resulting bytes with mGBA's decoder. The Add functions fill one list of
// forms, which the test walks in order. For each form the decoder's text and the expected text are
// both reduced by Canonical to one spelling, so only meaning is compared, and the decoded length
// is compared with the number of bytes emitted. The fixture must have set up the constants and the
// file before the first line is assembled, because some forms name them.
struct Form {
  std::string source;
  std::string cpu;  // Z80 notation: "LD A,(HL)", "LDH (44h),A", "BIT 7,H"
};

// An empty text fails rather than passing by default, so an operand that is only the suffix "h" is
// not taken for a number with no digits. The loop reads unsigned char because the ctype tests are
// undefined for negative values.
bool AllOf(const std::string& text, int (*test)(int)) {
  if (text.empty())
    return false;
  for (unsigned char c : text) {
    if (!test(c))
      return false;
  }
  return true;
}

// Dropping leading zeros makes numbers compare by value: 00h on one side and $00 on the other both
// become "$0".
std::string NumberText(unsigned long value) {
  char text[16];
  std::snprintf(text, sizeof text, "$%lX", value);
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Blanks after a comma are dropped, so "a, b" and "a,b" split alike. A text ending in a comma
// gives no empty last operand, because the loop stops once start reaches the end.
std::vector<std::string> SplitOperands(const std::string& text) {
  std::vector<std::string> operands;
  size_t start = 0;
  while (start < text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos)
      comma = text.size();
    std::string operand = text.substr(start, comma - start);
    operand.erase(0, operand.find_first_not_of(' '));
    operands.push_back(operand);
    start = comma + 1;
  }
  return operands;
}

// The meaning both notations share: lower-case names, memory in brackets,
// numbers by value, the accumulator of the arithmetic group left implicit.
std::string Canonical(const std::string& mnemonic, std::vector<std::string> operands) {
  static const std::vector<std::string> AccumulatorGroup = {"add", "sub", "and", "or", "xor", "cp"};
  bool accumulatorGroup = std::find(AccumulatorGroup.begin(), AccumulatorGroup.end(), mnemonic) !=
                          AccumulatorGroup.end();
  // "add a,$3E" and "add $3E" both end as "add $3E". The test on the first operand keeps "add
  // hl,bc" whole, since there the destination carries meaning.
  if (accumulatorGroup && operands.size() == 2 && operands[0] == "a")
    operands.erase(operands.begin());
  std::string text = mnemonic;
  for (size_t i = 0; i < operands.size(); ++i)
    text += (i == 0 ? " " : ",") + operands[i];
  return text;
}

// Memory operands recurse on what is inside the parentheses, so "(HL)" gives "[hl]" and "(C123h)"
// gives "[$C123]". The suffix test is for a lower-case h, which keeps the register name H from
// being read as a number.
std::string ExpectedOperand(const std::string& operand, bool highPage) {
  if (operand.front() == '(') {
    std::string inner = ExpectedOperand(operand.substr(1, operand.size() - 2), false);
    // The high-page form holds just the low byte of the address: 44h comes back from the recursion
    // as "$44", the dollar sign is skipped, and FF00h + 44h gives "$FF44".
    if (highPage)
      inner = NumberText(0xFF00 + std::stoul(inner.substr(1), nullptr, 16));
    return "[" + inner + "]";
  }
  if (operand.back() == 'h' && AllOf(operand.substr(0, operand.size() - 1), isxdigit)) {
    return NumberText(std::stoul(operand.substr(0, operand.size() - 1), nullptr, 16));
  }
  if (AllOf(operand, isdigit))
    return NumberText(std::stoul(operand));
  return Lower(operand);
}

std::string CanonicalExpected(const std::string& cpu) {
  size_t space = cpu.find(' ');
  std::string mnemonic = Lower(cpu.substr(0, space));
  // LDH is folded into ld with the full address, so "LDH A,(44h)" is compared as "ld a,[$FF44]".
  bool highPage = mnemonic == "ldh";
  if (highPage)
    mnemonic = "ld";
  std::vector<std::string> operands;
  if (space != std::string::npos) {
    for (const auto& operand : SplitOperands(cpu.substr(space + 1))) {
      operands.push_back(ExpectedOperand(operand, highPage));
    }
  }
  return Canonical(mnemonic, operands);
}

// Numbers are respelled through NumberText as on the expected side, inside brackets too. Names
// pass through unchanged, so they match only if the decoder prints them in lower case.
std::string DecodedOperand(const std::string& operand) {
  if (operand.front() == '[')
    return "[" + DecodedOperand(operand.substr(1, operand.size() - 2)) + "]";
  if (operand.front() == '$')
    return NumberText(std::stoul(operand.substr(1), nullptr, 16));
  return operand;
}

// mGBA prints "rst" alone for the vector 00h, and "jp, $00" for a jump or
// call to 0000h.
std::string CanonicalDecoded(const std::string& text) {
  size_t space = text.find(' ');
  std::string mnemonic = text.substr(0, space);
  if (mnemonic.back() == ',')
    mnemonic.pop_back();
  std::vector<std::string> operands;
  if (space != std::string::npos) {
    for (const auto& operand : SplitOperands(text.substr(space + 1))) {
      operands.push_back(DecodedOperand(operand));
    }
  }
  // Restores the vector the decoder leaves out, so the text matches "RST 00h", which becomes "rst
  // $0".
  if (mnemonic == "rst" && operands.empty())
    operands.push_back(NumberText(0));
  return Canonical(mnemonic, operands);
}

struct Decoded {
  std::string text;
  size_t length = 0;
};

// The first byte tells how many operand bytes follow.
Decoded Decode(const std::vector<uint8_t>& bytes) {
  SM83InstructionInfo info;
  // The decoder fills the structure piece by piece over several calls, so it has to start from
  // zero.
  std::memset(&info, 0, sizeof info);
  size_t following = SM83Decode(bytes.at(0), &info);
  // The second bound stops reading when the assembler emitted too few bytes. The length returned
  // still counts the bytes the first one asked for, so the test's length check shows the
  // shortfall.
  for (size_t i = 1; i <= following && i < bytes.size(); ++i)
    SM83Decode(bytes[i], &info);
  char text[64];
  SM83Disassemble(&info, static_cast<uint16_t>(1 + following), text, sizeof text);
  return {text, 1 + following};
}

// The order is the CPU's own register numbering, with memory at HL as 6. This table and the next
// are read with the same index, so they must keep the same order.
const std::vector<std::string> RegisterNames = {"B", "C", "D", "E", "H", "L", "[HL]", "A"};
const std::vector<std::string> CpuRegisterNames = {"B", "C", "D", "E", "H", "L", "(HL)", "A"};
const std::vector<std::string> PairNames = {"BC", "DE", "HL", "SP"};
// One value, 62, in hexadecimal, decimal and binary; the forms built from it all expect 3Eh. The
// word literals below likewise all spell C000h.
const std::vector<std::string> ByteLiterals = {"3Eh", "062d", "00111110b"};
const std::vector<std::string> WordLiterals = {"C000h", "49152d", "1100000000000000b"};
const std::vector<std::string> MoveNames = {"mov", "ld", "ldi"};

void AddOperandFreeForms(std::vector<Form>& forms) {
  forms.insert(forms.end(), {{"nop", "NOP"},
                             {"not", "CPL"},
                             {"cpl", "CPL"},
                             {"cma", "CPL"},
                             {"daa", "DAA"},
                             {"halt", "HALT"},
                             {"ei", "EI"},
                             {"di", "DI"},
                             {"reti", "RETI"},
                             {"ret", "RET"},
                             {"retz", "RET Z"},
                             {"retnz", "RET NZ"},
                             {"retc", "RET C"},
                             {"retnc", "RET NC"}});
  for (int vector = 0; vector <= 0x38; vector += 8) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", vector);
    forms.push_back({std::string("rst ") + text, std::string("RST ") + text});
  }
}

void AddRegisterMoves(std::vector<Form>& forms) {
  for (int r = 0; r < 8; ++r) {
    for (int source = 0; source < 8; ++source) {
      // The CPU has no move from (HL) to (HL): the opcode in that place is HALT.
      if (r == 6 && source == 6)
        continue;
      // The mnemonic rotates with the sum of the indexes, so each destination meets all three
      // names without tripling the list. For B,B the sum is 0 and gives mov; for B,C it is 1 and
      // gives ld.
      forms.push_back(
          {MoveNames[(r + source) % 3] + " " + RegisterNames[r] + "," + RegisterNames[source],
           "LD " + CpuRegisterNames[r] + "," + CpuRegisterNames[source]});
    }
    for (const auto& literal : ByteLiterals) {
      forms.push_back(
          {"mov " + RegisterNames[r] + "," + literal, "LD " + CpuRegisterNames[r] + ",3Eh"});
    }
    forms.push_back({"ld " + RegisterNames[r] + ",!SPEED", "LD " + CpuRegisterNames[r] + ",3Eh"});
  }
}

void AddPairMoves(std::vector<Form>& forms) {
  for (const auto& pair : PairNames) {
    for (const auto& literal : WordLiterals) {
      forms.push_back({"ldi " + pair + "," + literal, "LD " + pair + ",C000h"});
    }
    forms.push_back({"mov " + pair + ",!BASE", "LD " + pair + ",C000h"});
    // The fixture defines no label, and the address is expected to decode as 0000h.
    forms.push_back({"mov " + pair + ",@TABLE", "LD " + pair + ",0000h"});
    // A quoted file name stands for the file's size: the fixture writes 4096 bytes, which is
    // 1000h.
    if (pair != "SP")
      forms.push_back({"mov " + pair + ",\"TILES.BIN\"", "LD " + pair + ",1000h"});
  }
}

void AddMemoryMoves(std::vector<Form>& forms) {
  // For A, an address in the FF00h page is expected in the short LDH form, while C123h takes the
  // full address. Storing SP keeps the full address even at FF80h.
  forms.insert(forms.end(), {{"mov SP,HL", "LD SP,HL"},
                             {"mov [BC],A", "LD (BC),A"},
                             {"mov [DE],A", "LD (DE),A"},
                             {"mov [C123h],SP", "LD (C123h),SP"},
                             {"mov [FF80h],SP", "LD (FF80h),SP"},
                             {"mov A,[BC]", "LD A,(BC)"},
                             {"mov A,[DE]", "LD A,(DE)"},
                             {"mov A,[C123h]", "LD A,(C123h)"},
                             {"mov [C123h],A", "LD (C123h),A"},
                             {"mov A,[FF44h]", "LDH A,(44h)"},
                             {"mov [FF80h],A", "LDH (80h),A"}});
}

void AddArithmetic(std::vector<Form>& forms) {
  const std::vector<std::pair<std::string, std::string>> group = {
      {"and", "AND"}, {"or", "OR"},   {"xor", "XOR"},
      {"cmp", "CP"},  {"sub", "SUB"}, {"add", "ADD A,"}};
  for (const auto& [mnemonic, cpu] : group) {
    // "ADD A," already ends where its operand goes; the other names need a space first.
    std::string prefix = cpu.back() == ',' ? cpu : cpu + " ";
    for (int r = 0; r < 8; ++r)
      forms.push_back({mnemonic + " " + RegisterNames[r], prefix + CpuRegisterNames[r]});
    for (const auto& literal : ByteLiterals)
      forms.push_back({mnemonic + " " + literal, prefix + "3Eh"});
  }
  for (const auto& pair : PairNames)
    forms.push_back({"add HL," + pair, "ADD HL," + pair});
}

void AddBitForms(std::vector<Form>& forms) {
  const std::vector<std::pair<std::string, std::string>> group = {
      {"bit", "BIT"}, {"test", "BIT"}, {"res", "RES"}, {"clr", "RES"}, {"set", "SET"}};
  for (const auto& [mnemonic, cpu] : group) {
    for (int r = 0; r < 8; ++r) {
      // Index 6 is left out, so no bit form on [HL] is tried. The source writes the bit after the
      // register and the CPU notation puts it first: "bit H.7" stands for "BIT 7,H".
      if (r == 6)
        continue;
      for (int bit = 0; bit < 8; ++bit) {
        std::string b = std::to_string(bit);
        forms.push_back({mnemonic + " " + RegisterNames[r] + "." + b,
                         cpu + " " + b + "," + CpuRegisterNames[r]});
      }
    }
  }
}

void AddSingleOperandForms(std::vector<Form>& forms) {
  for (int r = 0; r < 8; ++r) {
    forms.push_back({"inc " + RegisterNames[r], "INC " + CpuRegisterNames[r]});
    forms.push_back({"dec " + RegisterNames[r], "DEC " + CpuRegisterNames[r]});
    forms.push_back({"swap " + RegisterNames[r], "SWAP " + CpuRegisterNames[r]});
  }
  for (const auto& pair : PairNames) {
    forms.push_back({"inc " + pair, "INC " + pair});
    forms.push_back({"dec " + pair, "DEC " + pair});
  }
  // AF takes the place SP has in the other pair forms, as PUSH and POP work on AF. The element
  // type is spelled out because a string literal cannot be added to a plain character pointer.
  for (const std::string pair : {"BC", "DE", "HL", "AF"}) {
    forms.push_back({"push " + pair, "PUSH " + pair});
    forms.push_back({"pop " + pair, "POP " + pair});
  }
}

void AddJumps(std::vector<Form>& forms) {
  // Each CPU text ends in the space or comma its address follows, so the address is simply
  // appended.
  const std::vector<std::pair<std::string, std::string>> group = {
      {"jmp", "JP "},       {"jz", "JP Z,"},       {"jnz", "JP NZ,"},    {"jc", "JP C,"},
      {"jnc", "JP NC,"},    {"call", "CALL "},     {"callz", "CALL Z,"}, {"callnz", "CALL NZ,"},
      {"callc", "CALL C,"}, {"callnc", "CALL NC,"}};
  for (const auto& [mnemonic, cpu] : group) {
    for (const auto& literal : WordLiterals)
      forms.push_back({mnemonic + " " + literal, cpu + "C000h"});
    forms.push_back({mnemonic + " @LOOP", cpu + "0000h"});
  }
}

std::vector<Form> AllForms() {
  std::vector<Form> forms;
  AddOperandFreeForms(forms);
  AddRegisterMoves(forms);
  AddPairMoves(forms);
  AddMemoryMoves(forms);
  AddArithmetic(forms);
  AddBitForms(forms);
  AddSingleOperandForms(forms);
  AddJumps(forms);
  return forms;
}

// A byte and a word constant, and a 4096-byte file for the file-size form,
// in a scratch directory that is the current one while the test runs.
class DecodeOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(directory_ / "TILES.BIN", std::ios::binary) << std::string(4096, '\x55');
    Compilation& compilation = LineCompilation();
    // Entries start at index 1, so the count equals the last index used. The values match what the
    // forms expect: 3Eh for !SPEED and C000h for !BASE. IndexConstants runs once both entries and
    // the count are in place.
    compilation.ConstantTable[1] = {"!SPEED", 0x3E, 1};
    compilation.ConstantTable[2] = {"!BASE", 0xC000, 2};
    compilation.ConstantCount = 2;
    IndexConstants();
  }
  void TearDown() override { ClearSymbolTables(); }
  // Must stay declared before directory_, which is a reference taken from it: members are
  // initialized in the order of declaration.
  CurrentScratchDirectory scratch_{"torvelix-oracle"};
  const std::filesystem::path& directory_ = scratch_.path();
};

TEST_F(DecodeOracle, EveryFormDecodesAsItsCpuInstruction) {
  for (const Form& form : AllForms()) {
    SCOPED_TRACE(form.source);
    LineResult line = AssembleLine(form.source);
    // A refused line ends the whole test, as does one without bytes, because Decode reads the
    // first byte. The other checks let the loop go on, so one run can report several wrong forms.
    ASSERT_TRUE(line.accepted);
    EXPECT_TRUE(line.messages.empty()) << line.messages.front();
    ASSERT_FALSE(line.bytes.empty());
    Decoded decoded = Decode(line.bytes);
    EXPECT_EQ(CanonicalDecoded(decoded.text), CanonicalExpected(form.cpu))
        << "bytes " << HexBytes(line.bytes) << " decode as \"" << decoded.text << "\"";
    // The text alone would not show surplus bytes after a correct instruction, since Decode stops
    // at the instruction's end.
    EXPECT_EQ(decoded.length, line.bytes.size()) << "bytes " << HexBytes(line.bytes);
  }
}

}  // namespace
