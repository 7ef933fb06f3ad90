/*
 * Turns the tokens of one source line into Game Boy machine code and places the bytes at the
 * location counter. Tables built at compile time lead from the opcode number of token 1 to a
 * family of instructions and an entry in its table, and HandleInstruction calls that family's
 * encoder. The encoders read their operands from fixed entries of the shared token table, so the
 * line must be tokenized first. A label operand gets placeholder bytes, and LabelOperand and
 * LineJumpsRelative go through the same routes to tell pass 2 what belongs in them.
 */
#include "assembler/encoder.h"

#include <fcntl.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "assembler/assembler.h"
#include "assembler/emission.h"
#include "assembler/include_files.h"
#include "assembler/tokenizer.h"
#include "editor/analyzer.h"
#include "platform/files.h"
#include "platform/helpers.h"

namespace {

constexpr int32_t LargestRegisterPairValue = 65535;

// Entry 1 is the mnemonic, so operands begin at entry 2. The reference points into the shared
// table and follows whatever line is tokenized next.
const Token& Operand1() {
  return Compiling->Tokens.Table[2];
}
// Entry 3 holds the comma between two operands, or the bit number that the
// tokenizer leaves after a bit operand.
const Token& Separator() {
  return Compiling->Tokens.Table[3];
}
const Token& BitNumber() {
  return Compiling->Tokens.Table[3];
}
const Token& Operand2() {
  return Compiling->Tokens.Table[4];
}

// The register codes are the lowest ones and equal the CPU's register numbers: B, C, D, E, H, L,
// [HL], A as 0 to 7. [HL] therefore counts as a register here, and the encoders add the code
// straight into an opcode.
bool IsRegister(uint8_t kind) {
  return kind <= CodeRegisterA;
}
// Covers BC, DE, HL and SP. AF lies outside the range, so only EncodeStack deals with it.
bool IsPair(uint8_t kind) {
  return kind >= CodePairBC && kind <= CodePairSP;
}
// [HL].b has code 106, 100 + the number of [HL].
bool IsBitOperand(uint8_t kind) {
  return kind >= CodeBitOperandB && kind <= CodeBitOperandA;
}
bool IsAnyAddress(uint8_t kind) {
  return kind == CodeAddress || kind == CodeHighAddress;
}

// Gives 0 to 3 for BC, DE, HL and SP, the number that opcodes hold in bits 4 and 5.
uint8_t PairNumber(uint8_t kind) {
  return kind - CodePairBC;
}
uint8_t LowByte(uint16_t value) {
  return static_cast<uint8_t>(value & 0xFF);
}
uint8_t HighByte(uint16_t value) {
  return static_cast<uint8_t>(value >> 8);
}

// Takes an int so that opcode sums and negative offsets can be passed as they are. Only the low
// eight bits are placed: -2 becomes FEh.
void Emit(int value) {
  EmitByte(Compiling->LocationCounter, static_cast<uint8_t>(value), UsageUsed, true);
}

// Low byte first, as the CPU reads words: 1234h is placed as 34h 12h.
void EmitWord(uint16_t value) {
  Emit(LowByte(value));
  Emit(HighByte(value));
}

// The two address bytes stay free: pass 2 finds the opcode by its usage and
// writes the label's address into them.
void EmitLabelOpcode(int opcode) {
  // The counter passes all three bytes, so the lines after this one get their final addresses
  // although the label's value is still open.
  EmitByte(Compiling->LocationCounter, static_cast<uint8_t>(opcode), UsageLabelOpcode, true);
  EmitByte(Compiling->LocationCounter, 0, UsageFree, true);
  EmitByte(Compiling->LocationCounter, 0, UsageFree, true);
}

// An operand that may be a literal or a constant of one size: the value
// when it is one, a failure when it names a constant that does not fit (the
// line has its message then), or neither.
enum class Fit : uint8_t { Other, Failed, Taken };
// value means something only when fit is Taken; otherwise it stays 0.
struct SizedValue {
  Fit fit = Fit::Other;
  uint16_t value = 0;
};

// size counts bytes, 1 or 2. A null entry stands for a missing constant as well as for one of the
// other size.
SizedValue ConstantValue(const Token& operand, uint8_t size) {
  const ConstantEntry* constant = ConstantOfSize(operand.text, size);
  if (constant == nullptr)
    return {Fit::Failed};
  return {Fit::Taken, constant->value};
}

SizedValue ByteValue(const Token& operand) {
  if (IsByteLiteral(operand.kind))
    return {Fit::Taken, LowByte(operand.value)};
  if (operand.kind == CodeConstant)
    return ConstantValue(operand, 1);
  return {};
}

SizedValue WordValue(const Token& operand) {
  if (IsWordLiteral(operand.kind))
    return {Fit::Taken, operand.value};
  if (operand.kind == CodeConstant)
    return ConstantValue(operand, 2);
  return {};
}

// A memory operand named by a constant becomes the address literal of its
// value, high page included, in the table itself: the forms then take it
// as they take the literal. A constant that does not fit stays a kind no
// form takes.
void ResolveConstantAddress(Token& operand) {
  if (operand.kind != CodeConstantAddress)
    return;
  // The value decides the kind: FF44h becomes a high address, which a load of A encodes in two
  // bytes, while C000h becomes a plain address and takes three.
  SizedValue value = ConstantValue(operand, 2);
  if (value.fit != Fit::Taken)
    return;
  operand.kind = value.value >= 0xFF00 ? CodeHighAddress : CodeAddress;
  operand.value = value.value;
}

// Runs before the operands are checked, so a line with a known mnemonic counts as recognised even
// when its operands are refused. The limit includes the mnemonic: 2 is one operand, 4 is two
// operands and their comma.
void Accept(int limit) {
  Compiling->LineRecognised = true;
  CheckTokenLimit(limit);
}

// A mnemonic with one opcode of its own. The jump tables use the type too, and their encoders add
// the address or offset after the opcode.
struct FixedInstruction {
  std::string_view mnemonic;
  uint8_t opcode;
};

constexpr FixedInstruction FixedInstructions[] = {
    {"nop", 0x00},  {"not", 0x2F},   {"cpl", 0x2F},  {"cma", 0x2F},   {"daa", 0x27},
    {"halt", 0x76}, {"ei", 0xFB},    {"di", 0xF3},   {"reti", 0xD9},  {"ret", 0xC9},
    {"retz", 0xC8}, {"retnz", 0xC0}, {"retc", 0xD8}, {"retnc", 0xD0}, {"rlca", 0x07},
    {"rrca", 0x0F}, {"rla", 0x17},   {"rra", 0x1F},  {"scf", 0x37},   {"ccf", 0x3F},
};

void EncodeFixed(const FixedInstruction& instruction) {
  Accept(1);
  Emit(instruction.opcode);
}

// stop is followed by a byte the CPU skips, always 00h.
void EncodeStop() {
  Accept(1);
  Emit(0x10);
  Emit(0x00);
}

// The vector as a hexadecimal byte or a byte constant.
SizedValue RstVector(const Token& operand) {
  if (operand.kind == CodeHexByte)
    return {Fit::Taken, operand.value};
  if (operand.kind == CodeConstant)
    return ConstantValue(operand, 1);
  return {};
}

void EncodeRst() {
  Accept(2);
  SizedValue given = RstVector(Operand1());
  if (given.fit != Fit::Taken) {
    if (given.fit == Fit::Other)
      AddLineMessage(": HexByte expected.");
    return;
  }
  uint16_t vector = given.value;
  // The valid vectors are 00h, 08h and so on up to 38h. They already sit in bits 3 to 5, so adding
  // one to C7h gives the opcode: 28h makes EFh.
  if (vector % 8 != 0 || vector > 0x38) {
    AddLineMessage(": Bad rst value.");
    return;
  }
  Emit(0xC7 + vector);
}

// Loads a constant of the wanted size after opcode; false (with the line's
// message) when the constant is missing or of the other size.
bool EmitConstantLoad(int opcode, uint8_t wantedSize) {
  const ConstantEntry* constant = ConstantOfSize(Operand2().text, wantedSize);
  if (constant == nullptr)
    return false;
  // Nothing is placed before the constant is found, so a failing line leaves no opcode without its
  // operand.
  Emit(opcode);
  if (wantedSize == 1) {
    Emit(LowByte(constant->value));
  } else {
    EmitWord(constant->value);
  }
  return true;
}

// Opening the file is the test, because a size can be had for a file that may not be read. A
// failed close counts as unreadable too.
bool CanBeRead(const std::string& path) {
  int fd = FileOpen(path, O_RDONLY | O_NOCTTY);
  return fd >= 0 && FileClose(fd);
}

// Loads a pair with the size of a file, which is measured, not included. A
// read-only file is measured like any other; one that cannot be opened for
// reading is reported instead of being taken as missing.
bool EmitFileSizeLoad(int opcode) {
  std::string path;
  if (!FindIncludeFile(UpperCase(IncludeFileName(Operand2().text)), path)) {
    AddLineMessage(": File not found.");
    return false;
  }
  int32_t size = FileSizeOf(path);
  if (size < 0 || !CanBeRead(path)) {
    AddLineMessage(": Cannot read file.");
    return false;
  }
  // 65535 still loads as FFFFh, while 65536 would wrap to 0 in the cast below.
  if (size > LargestRegisterPairValue) {
    AddLineMessage(": File size too big for Reg16.");
    return false;
  }
  Emit(opcode);
  EmitWord(static_cast<uint16_t>(size));
  return true;
}

// Tries the forms open to every register first, then those that only A has. False means that
// nothing was emitted, either because no form matched or because a check has already added its
// message.
bool EncodeMoveToRegister(uint8_t target, const Token& source) {
  if (IsRegister(source.kind)) {
    // The formula below would give 40h + 8 * 6 + 6 = 76h for this pair, which is the opcode of
    // halt.
    if (target == CodeIndirectHL && source.kind == CodeIndirectHL) {
      AddLineMessage(": Invalid \"mov [HL],[HL]\".");
      return false;
    }
    // The target goes into bits 3 to 5 and the source into bits 0 to 2: B from A is 40h + 0 + 7 =
    // 47h, A from B is 40h + 38h + 0 = 78h.
    Emit(0x40 + 8 * target + source.kind);
    return true;
  }
  if (IsByteLiteral(source.kind)) {
    // For A this is 06h + 38h = 3Eh, for [HL] 06h + 30h = 36h.
    Emit(0x06 + 8 * target);
    Emit(LowByte(source.value));
    return true;
  }
  if (source.kind == CodeConstant)
    return EmitConstantLoad(0x06 + 8 * target, 1);
  if (target != CodeRegisterA)
    return false;
  switch (source.kind) {
    case CodeIndirectBC:
      Emit(0x0A);
      return true;
    case CodeIndirectDE:
      Emit(0x1A);
      return true;
    case CodeAddress:
      Emit(0xFA);
      EmitWord(source.value);
      return true;
    // The CPU supplies the FFh itself, so [FF44h] takes only the byte 44h after the opcode.
    case CodeHighAddress:
      Emit(0xF0);
      Emit(LowByte(source.value));
      return true;
    case CodeIndirectC:
      Emit(0xF2);
      return true;
    case CodeIncrementHL:
      Emit(0x2A);
      return true;
    case CodeDecrementHL:
      Emit(0x3A);
      return true;
    // A label gets the three-byte form even if it turns out to lie in the high page, since the
    // length must be settled before its address is known.
    case CodeLabelAddress:
      EmitLabelOpcode(0xFA);
      return true;
    default:
      return false;
  }
}

// The forms whose operand is a label's address, which pass 2 fills in.
bool LoadsLabelAddress(uint8_t target, const Token& source) {
  return IsPair(target) && source.kind == CodeLabelReference;
}
// EncodeMoveToRegister and EncodeMoveToMemory recognise these cases with tests of their own. A new
// label form has to be added there and here alike, or LabelOperand would miss its placeholders.
bool ReadsLabelAddress(uint8_t target, const Token& source) {
  return target == CodeRegisterA && source.kind == CodeLabelAddress;
}
bool WritesLabelAddress(const Token& target, const Token& source) {
  return target.kind == CodeLabelAddress &&
         (source.kind == CodeRegisterA || source.kind == CodePairSP);
}

// The offset after "SP+" stands in entry 5, a byte literal or constant.
const Token& StackOffset() {
  return Compiling->Tokens.Table[5];
}

// The offset is checked before the opcode is placed, so false means that no byte was emitted.
bool EmitStackOffset(int opcode, const Token& offset) {
  SizedValue value = ByteValue(offset);
  if (value.fit != Fit::Taken)
    return false;
  Emit(opcode);
  Emit(value.value);
  return true;
}
bool JumpsToLabel(const Token& operand) {
  return operand.kind == CodeLabelReference;
}

bool EncodeMoveToPair(uint8_t target, const Token& source) {
  // Gives 01h, 11h, 21h and 31h for BC, DE, HL and SP, the opcodes that are followed by a word.
  int opcode = 0x01 + 16 * PairNumber(target);
  if (IsWordLiteral(source.kind)) {
    Emit(opcode);
    EmitWord(source.value);
    return true;
  }
  if (source.kind == CodeConstant)
    return EmitConstantLoad(opcode, 2);
  if (LoadsLabelAddress(target, source)) {
    EmitLabelOpcode(opcode);
    return true;
  }
  if (source.kind == CodeString && target != CodePairSP)
    return EmitFileSizeLoad(opcode);
  if (target == CodePairSP && source.kind == CodePairHL) {
    Emit(0xF9);
    return true;
  }
  if (target == CodePairHL && source.kind == CodeStackPlus)
    return EmitStackOffset(0xF8, StackOffset());
  return false;
}

bool EncodeMoveToMemory(const Token& target, const Token& source) {
  // SP is the only pair that can be stored, and it has no short form: a high address is written in
  // full, so [FF80h] gives 08h 80h FFh.
  if (IsAnyAddress(target.kind) && source.kind == CodePairSP) {
    Emit(0x08);
    EmitWord(target.value);
    return true;
  }
  if (target.kind == CodeLabelAddress && source.kind == CodePairSP) {
    EmitLabelOpcode(0x08);
    return true;
  }
  // The remaining stores exist for A alone.
  if (source.kind != CodeRegisterA)
    return false;
  switch (target.kind) {
    case CodeIndirectBC:
      Emit(0x02);
      return true;
    case CodeIndirectDE:
      Emit(0x12);
      return true;
    case CodeAddress:
      Emit(0xEA);
      EmitWord(target.value);
      return true;
    case CodeHighAddress:
      Emit(0xE0);
      Emit(LowByte(target.value));
      return true;
    case CodeIndirectC:
      Emit(0xE2);
      return true;
    case CodeIncrementHL:
      Emit(0x22);
      return true;
    case CodeDecrementHL:
      Emit(0x32);
      return true;
    case CodeLabelAddress:
      EmitLabelOpcode(0xEA);
      return true;
    default:
      return false;
  }
}

// mov, ld and ldi: the checks report, and still the one form whose operand
// kinds match is emitted.
void EncodeMove() {
  // "mov HL,SP+n" has the offset as a fifth token.
  Accept(Operand2().kind == CodeStackPlus ? 5 : 4);
  // Both entries are rewritten before their kinds are read, so the tests below see a constant's
  // address as if it had been written as a literal.
  ResolveConstantAddress(Compiling->Tokens.Table[2]);
  ResolveConstantAddress(Compiling->Tokens.Table[4]);
  const Token& target = Operand1();
  const Token& source = Operand2();
  // Relies on the numbering of the token codes: a kind above CodeHighAddress is reported as no
  // target, but the forms below are tried all the same.
  if (target.kind > CodeHighAddress)
    AddLineMessage(": Reg/[Reg16]/[xxxxh] expected.");
  if (!Separator().text.IsComma())
    AddLineMessage(": [,] expected.");
  bool emitted = false;
  if (IsRegister(target.kind)) {
    emitted = EncodeMoveToRegister(target.kind, source);
  } else if (IsPair(target.kind)) {
    emitted = EncodeMoveToPair(target.kind, source);
  } else {
    emitted = EncodeMoveToMemory(target, source);
  }
  // This is added after a more specific message too, so one line can collect several.
  if (!emitted)
    AddLineMessage(": Invalid \"mov ?,?\".");
}

// registerBase is the opcode for register B, to which the register number is added.
// immediateOpcode is followed by the byte itself.
struct AccumulatorInstruction {
  std::string_view mnemonic;
  uint8_t registerBase;
  uint8_t immediateOpcode;
  std::string_view message;
};

constexpr AccumulatorInstruction AccumulatorInstructions[] = {
    {"and", 0xA0, 0xE6, ": Reg8 or Byte expected."},
    {"or", 0xB0, 0xF6, ": Reg8 or Byte expected."},
    {"xor", 0xA8, 0xEE, ": Reg8 or Byte expected."},
    {"cmp", 0xB8, 0xFE, ": Reg8 or Byte expected."},
    {"sub", 0x90, 0xD6, ": Byte or Reg8 expected."},
    {"adc", 0x88, 0xCE, ": Reg8 or Byte expected."},
    {"sbc", 0x98, 0xDE, ": Reg8 or Byte expected."},
};

void EncodeAccumulator(const AccumulatorInstruction& instruction) {
  Accept(2);
  const Token& operand = Operand1();
  if (IsRegister(operand.kind)) {
    // "and C" gives A0h + 1 = A1h.
    Emit(instruction.registerBase + operand.kind);
    return;
  }
  SizedValue value = ByteValue(operand);
  if (value.fit == Fit::Taken) {
    Emit(instruction.immediateOpcode);
    // A constant that failed is passed over in silence after this, because its message has been
    // added already.
    Emit(value.value);
  } else if (value.fit == Fit::Other) {
    AddLineMessage(instruction.message);
  }
}

// The opcode and a byte literal or constant; nothing when the constant does
// not fit.
void EmitByteOperand(int opcode, const Token& operand) {
  SizedValue value = ByteValue(operand);
  if (value.fit != Fit::Taken)
    return;
  Emit(opcode);
  Emit(value.value);
}

// add has a limit per form: "add A,B" is read as "add A" with a surplus.
void EncodeAdd() {
  // The flag is set directly, since Accept would need the token limit before the form is known.
  Compiling->LineRecognised = true;
  const Token& operand = Operand1();
  if (IsByteLiteral(operand.kind) || operand.kind == CodeConstant) {
    CheckTokenLimit(2);
    EmitByteOperand(0xC6, operand);
  } else if (IsRegister(operand.kind)) {
    CheckTokenLimit(2);
    Emit(0x80 + operand.kind);
  } else if (operand.kind == CodePairHL && Separator().text.IsComma() && IsPair(Operand2().kind)) {
    CheckTokenLimit(4);
    // The pair to add goes into bits 4 and 5: DE gives 09h + 10h = 19h.
    Emit(0x09 + 16 * PairNumber(Operand2().kind));
  } else if (operand.kind == CodePairSP && Separator().text.IsComma() &&
             (IsByteLiteral(Operand2().kind) || Operand2().kind == CodeConstant)) {
    CheckTokenLimit(4);
    EmitByteOperand(0xE8, Operand2());
  } else {
    AddLineMessage(": Bad parameters for \"add\".");
  }
}

// base is the second opcode byte for bit 0 of register B; test and clr are further names for bit
// and res.
struct BitInstruction {
  std::string_view mnemonic;
  uint8_t base;
};

constexpr BitInstruction BitInstructions[] = {
    {"bit", 0x40}, {"test", 0x40}, {"res", 0x80}, {"clr", 0x80}, {"set", 0xC0},
};

void EncodeBit(const BitInstruction& instruction) {
  Accept(2);
  if (!IsBitOperand(Operand1().kind)) {
    AddLineMessage(": Reg8.bit expected.");
    return;
  }
  // The operand's code carries only the register, 0 to 7; the bit number comes from entry 3.
  uint8_t reg = Operand1().kind - CodeBitOperandB;
  Emit(0xCB);
  // Setting bit 7 of [HL] gives C0h + 38h + 6 = FEh. The sum needs a bit number from 0 to 7: with
  // 8, bit would run into the opcodes of res at 80h.
  Emit(instruction.base + 8 * BitNumber().value + reg);
}

// The bases are the opcodes for B and for BC. "inc A" is 04h + 38h = 3Ch, and "dec SP" is 0Bh +
// 30h = 3Bh.
void EncodeStep(int registerBase, int pairBase) {
  Accept(2);
  const Token& operand = Operand1();
  if (IsRegister(operand.kind)) {
    Emit(registerBase + 8 * operand.kind);
  } else if (IsPair(operand.kind)) {
    Emit(pairBase + 16 * PairNumber(operand.kind));
  } else {
    AddLineMessage(": Reg8 or Reg16 expected.");
  }
}

// The CB-prefixed rotates, shifts and swap: the operation in bits 3 to 5.
void EncodeShift(int base) {
  Accept(2);
  if (!IsRegister(Operand1().kind)) {
    AddLineMessage(": Reg8 expected.");
    return;
  }
  Emit(0xCB);
  // base is the second byte for register B, so "srl A" becomes CBh and then 38h + 7 = 3Fh.
  Emit(base + Operand1().kind);
}

// push and pop name AF in the slot where other instructions name SP.
void EncodeStack(int base, std::string_view spMessage) {
  Accept(2);
  uint8_t kind = Operand1().kind;
  // SP has to be caught before the IsPair test, which accepts it: its number 3 would give C5h +
  // 30h = F5h, the opcode of "push AF".
  if (kind == CodePairSP) {
    AddLineMessage(spMessage);
  } else if (kind == CodePairAF) {
    Emit(base + 0x30);
  } else if (IsPair(kind)) {
    Emit(base + 16 * PairNumber(kind));
  } else {
    AddLineMessage(": Reg16 expected.");
  }
}

// Holds the name alone, because all the spellings lead to EncodeMove and the operands decide the
// opcode. The table exists so that PlaceIn can find them.
struct MoveInstruction {
  std::string_view mnemonic;
};

constexpr MoveInstruction MoveInstructions[] = {{"mov"}, {"ld"}, {"ldi"}};

constexpr FixedInstruction JumpInstructions[] = {
    {"jmp", 0xC3},  {"jz", 0xCA},    {"jnz", 0xC2},    {"jc", 0xDA},    {"jnc", 0xD2},
    {"call", 0xCD}, {"callz", 0xCC}, {"callnz", 0xC4}, {"callc", 0xDC}, {"callnc", 0xD4},
};

void EncodeJump(const FixedInstruction& instruction) {
  Accept(2);
  const Token& operand = Operand1();
  if (JumpsToLabel(operand)) {
    EmitLabelOpcode(instruction.opcode);
    return;
  }
  // Only jmp has a form that takes its target from HL, a single byte. With any other mnemonic of
  // the table HL ends at the message below.
  if (instruction.mnemonic == "jmp" && operand.kind == CodePairHL) {
    Emit(0xE9);
    return;
  }
  SizedValue target = WordValue(operand);
  if (target.fit == Fit::Taken) {
    Emit(instruction.opcode);
    EmitWord(target.value);
  } else if (target.fit == Fit::Other) {
    AddLineMessage(": Label/word expected for \"" + std::string(instruction.mnemonic) + "\".");
  }
}

constexpr FixedInstruction RelativeJumpInstructions[] = {
    {"jr", 0x18}, {"jrz", 0x28}, {"jrnz", 0x20}, {"jrc", 0x38}, {"jrnc", 0x30},
};

// The offset counts from the address after the two bytes. A label's offset
// is known only in pass 2, which fills the placeholder.
void EncodeRelativeJump(const FixedInstruction& instruction) {
  Accept(2);
  const Token& operand = Operand1();
  if (JumpsToLabel(operand)) {
    // This usage value tells pass 2 that one offset byte follows, not the two bytes of an address.
    EmitByte(Compiling->LocationCounter, instruction.opcode, UsageRelativeOpcode, true);
    EmitByte(Compiling->LocationCounter, 0, UsageFree, true);
    return;
  }
  SizedValue target = WordValue(operand);
  if (target.fit == Fit::Other) {
    AddLineMessage(": Label/word expected for \"" + std::string(instruction.mnemonic) + "\".");
    return;
  }
  // The constant's message is there already.
  if (target.fit == Fit::Failed)
    return;
  // Nothing has been placed yet, so the counter still stands at the opcode and 2 more is the
  // address after the jump. A jump at 0150h to itself gives 0150h - 0152h = -2, placed as FEh.
  int offset = RelativeOffset(static_cast<uint16_t>(Compiling->LocationCounter + 2), target.value);
  if (offset < -128 || offset > 127) {
    AddLineMessage(": Relative jump out of range.");
    return;
  }
  Emit(instruction.opcode);
  Emit(offset);
}

// encode takes no arguments, as the operands are in the shared token table. The lambdas in the
// table capture nothing, so they convert to plain function pointers while carrying the opcode
// bases of their instruction.
struct NamedInstruction {
  std::string_view mnemonic;
  void (*encode)();
};

constexpr NamedInstruction NamedInstructions[] = {
    {"rst", EncodeRst},
    {"add", EncodeAdd},
    {"inc", [] { EncodeStep(0x04, 0x03); }},
    {"dec", [] { EncodeStep(0x05, 0x0B); }},
    {"swap", [] { EncodeShift(0x30); }},
    {"rlc", [] { EncodeShift(0x00); }},
    {"rrc", [] { EncodeShift(0x08); }},
    {"rl", [] { EncodeShift(0x10); }},
    {"rr", [] { EncodeShift(0x18); }},
    {"sla", [] { EncodeShift(0x20); }},
    {"sra", [] { EncodeShift(0x28); }},
    {"srl", [] { EncodeShift(0x38); }},
    {"stop", EncodeStop},
    {"push", [] { EncodeStack(0xC5, ": \"push SP\" not allowed."); }},
    {"pop", [] { EncodeStack(0xC1, ": \"pop SP\" not allowed."); }},
};

// Where each mnemonic of the analyzer's list is encoded: the table that holds
// it and its place there, found once at compile time.
enum class Family : uint8_t { None, Fixed, Named, Move, Accumulator, Bit, Jump, RelativeJump };

// index is a place in the table of its family and means nothing without it. Move ignores it, since
// its mnemonics are encoded alike.
struct Route {
  Family family = Family::None;
  uint8_t index = 0;
};

// The array is taken by reference so that its length is known, and any entry type with a mnemonic
// member will do. A missing name gives -1, because 0 is a valid place.
template <typename Entry, size_t N>
constexpr int PlaceIn(const Entry (&table)[N], std::string_view mnemonic) {
  for (size_t i = 0; i < N; ++i) {
    if (table[i].mnemonic == mnemonic)
      return static_cast<int>(i);
  }
  return -1;
}

// The tables are searched in a fixed order and the first match wins, so a mnemonic entered in two
// of them would reach only the earlier one.
constexpr Route RouteOf(std::string_view mnemonic) {
  auto route = [](Family family, int place) { return Route{family, static_cast<uint8_t>(place)}; };
  if (int place = PlaceIn(FixedInstructions, mnemonic); place >= 0)
    return route(Family::Fixed, place);
  if (int place = PlaceIn(NamedInstructions, mnemonic); place >= 0)
    return route(Family::Named, place);
  if (int place = PlaceIn(MoveInstructions, mnemonic); place >= 0)
    return route(Family::Move, place);
  if (int place = PlaceIn(AccumulatorInstructions, mnemonic); place >= 0)
    return route(Family::Accumulator, place);
  if (int place = PlaceIn(BitInstructions, mnemonic); place >= 0)
    return route(Family::Bit, place);
  if (int place = PlaceIn(JumpInstructions, mnemonic); place >= 0)
    return route(Family::Jump, place);
  if (int place = PlaceIn(RelativeJumpInstructions, mnemonic); place >= 0)
    return route(Family::RelativeJump, place);
  return {};
}

// Routes has one entry for each word of OpcodeWords, at the same place, so an opcode number can
// index it directly.
constexpr std::array<Route, OpcodeWords.size()> MakeRoutes() {
  std::array<Route, OpcodeWords.size()> routes{};
  for (size_t i = 0; i < OpcodeWords.size(); ++i)
    routes[i] = RouteOf(OpcodeWords[i]);
  return routes;
}

constexpr std::array<Route, OpcodeWords.size()> Routes = MakeRoutes();

constexpr bool EveryOpcodeIsEncoded() {
  for (const Route& route : Routes) {
    if (route.family == Family::None)
      return false;
  }
  return true;
}
// A word added to OpcodeWords but to none of the tables stops the build here, rather than leaving
// a mnemonic that no encoder takes.
static_assert(EveryOpcodeIsEncoded());

// A line without a mnemonic in entry 1 gives None, so LabelOperand and LineJumpsRelative can be
// asked about such a line as well.
Family FamilyOfLine() {
  int number = TokenOpcodeNumber(Compiling->Tokens.Table[1]);
  return number < 0 ? Family::None : Routes[number].family;
}

}  // namespace

bool HandleInstruction() {
  int number = TokenOpcodeNumber(Compiling->Tokens.Table[1]);
  // Nothing has been changed or emitted at this point.
  if (number < 0)
    return false;
  const Route& route = Routes[number];
  switch (route.family) {
    case Family::Fixed:
      EncodeFixed(FixedInstructions[route.index]);
      break;
    case Family::Named:
      NamedInstructions[route.index].encode();
      break;
    case Family::Move:
      EncodeMove();
      break;
    case Family::Accumulator:
      EncodeAccumulator(AccumulatorInstructions[route.index]);
      break;
    case Family::Bit:
      EncodeBit(BitInstructions[route.index]);
      break;
    case Family::Jump:
      EncodeJump(JumpInstructions[route.index]);
      break;
    case Family::RelativeJump:
      EncodeRelativeJump(RelativeJumpInstructions[route.index]);
      break;
    // Routes holds no such entry, as the assertion above has checked; the case only completes the
    // switch.
    case Family::None:
      return false;
  }
  return true;
}

// Has to name a token in the same cases in which the encoders leave placeholders, or pass 2 would
// pair labels with the wrong bytes.
const Token* LabelOperand() {
  switch (FamilyOfLine()) {
    case Family::Jump:
    case Family::RelativeJump:
      return JumpsToLabel(Operand1()) ? &Operand1() : nullptr;
    case Family::Move:
      // A move can hold the label on either side, but not on both: the first two tests need a pair
      // or A as the target, the last one a label address. A store to a label from A therefore
      // returns entry 2.
      if (LoadsLabelAddress(Operand1().kind, Operand2()) ||
          ReadsLabelAddress(Operand1().kind, Operand2()))
        return &Operand2();
      return WritesLabelAddress(Operand1(), Operand2()) ? &Operand1() : nullptr;
    default:
      return nullptr;
  }
}

bool LineJumpsRelative() {
  return FamilyOfLine() == Family::RelativeJump;
}

// The difference wraps in 16 bits and is then read as signed: 0150h - 0152h is FFFEh, which is -2.
// The result can lie anywhere from -32768 to 32767, so the caller must check that it fits a byte.
int RelativeOffset(uint16_t after, uint16_t target) {
  return static_cast<int16_t>(static_cast<uint16_t>(target - after));
}
