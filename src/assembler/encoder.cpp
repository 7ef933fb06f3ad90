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
#include "screen/helpers.h"

namespace {

constexpr int32_t LargestRegisterPairValue = 65535;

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

bool IsRegister(uint8_t kind) {
  return kind <= CodeRegisterA;
}
bool IsPair(uint8_t kind) {
  return kind >= CodePairBC && kind <= CodePairSP;
}
// The analyzer gives no bit operand to [HL], so none has code 106.
bool IsBitOperand(uint8_t kind) {
  return kind >= CodeBitOperandB && kind <= CodeBitOperandA;
}
bool IsAnyAddress(uint8_t kind) {
  return kind == CodeAddress || kind == CodeHighAddress;
}

uint8_t PairNumber(uint8_t kind) {
  return kind - CodePairBC;
}
uint8_t LowByte(uint16_t value) {
  return static_cast<uint8_t>(value & 0xFF);
}
uint8_t HighByte(uint16_t value) {
  return static_cast<uint8_t>(value >> 8);
}

void Emit(int value) {
  EmitByte(Compiling->LocationCounter, static_cast<uint8_t>(value), UsageUsed, true);
}

void EmitWord(uint16_t value) {
  Emit(LowByte(value));
  Emit(HighByte(value));
}

// The two address bytes stay free: pass 2 finds the opcode by its usage and
// writes the label's address into them.
void EmitLabelOpcode(int opcode) {
  EmitByte(Compiling->LocationCounter, static_cast<uint8_t>(opcode), UsageLabelOpcode, true);
  EmitByte(Compiling->LocationCounter, 0, UsageFree, true);
  EmitByte(Compiling->LocationCounter, 0, UsageFree, true);
}

void Accept(int limit) {
  Compiling->LineRecognised = true;
  CheckTokenLimit(limit);
}

struct FixedInstruction {
  std::string_view mnemonic;
  uint8_t opcode;
};

constexpr FixedInstruction FixedInstructions[] = {
    {"nop", 0x00},  {"not", 0x2F},   {"cpl", 0x2F},  {"cma", 0x2F},   {"daa", 0x27},
    {"halt", 0x76}, {"ei", 0xFB},    {"di", 0xF3},   {"reti", 0xD9},  {"ret", 0xC9},
    {"retz", 0xC8}, {"retnz", 0xC0}, {"retc", 0xD8}, {"retnc", 0xD0},
};

void EncodeFixed(const FixedInstruction& instruction) {
  Accept(1);
  Emit(instruction.opcode);
}

void EncodeRst() {
  Accept(2);
  if (Operand1().kind != CodeHexByte) {
    AddLineMessage(": HexByte expected.");
    return;
  }
  uint16_t vector = Operand1().value;
  if (vector % 8 != 0 || vector > 0x38) {
    AddLineMessage(": Bad rst value.");
    return;
  }
  Emit(0xC7 + vector);
}

// Loads a constant of the wanted size after opcode; false (with the line's
// message) when the constant is missing or of the other size.
bool EmitConstantLoad(int opcode, uint8_t wantedSize) {
  const ConstantEntry* constant = FindConstant(Operand2().text);
  if (constant == nullptr) {
    AddLineMessage(": Constant name not found.");
    return false;
  }
  if (constant->size != wantedSize) {
    AddLineMessage(wantedSize == 1 ? ": Constant must be a Byte." : ": Constant must be a Word.");
    return false;
  }
  Emit(opcode);
  if (wantedSize == 1) {
    Emit(LowByte(constant->value));
  } else {
    EmitWord(constant->value);
  }
  return true;
}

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
  if (size > LargestRegisterPairValue) {
    AddLineMessage(": File size too big for Reg16.");
    return false;
  }
  Emit(opcode);
  EmitWord(static_cast<uint16_t>(size));
  return true;
}

bool EncodeMoveToRegister(uint8_t target, const Token& source) {
  if (IsRegister(source.kind)) {
    if (target == CodeIndirectHL && source.kind == CodeIndirectHL) {
      AddLineMessage(": Invalid \"mov [HL],[HL]\".");
      return false;
    }
    Emit(0x40 + 8 * target + source.kind);
    return true;
  }
  if (IsByteLiteral(source.kind)) {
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
    case CodeHighAddress:
      Emit(0xF0);
      Emit(LowByte(source.value));
      return true;
    default:
      return false;
  }
}

// The two forms whose operand is a label's address, which pass 2 fills in.
bool LoadsLabelAddress(uint8_t target, const Token& source) {
  return IsPair(target) && source.kind == CodeLabelReference;
}
bool JumpsToLabel(const Token& operand) {
  return operand.kind == CodeLabelReference;
}

bool EncodeMoveToPair(uint8_t target, const Token& source) {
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
  return false;
}

bool EncodeMoveToMemory(const Token& target, const Token& source) {
  if (IsAnyAddress(target.kind) && source.kind == CodePairSP) {
    Emit(0x08);
    EmitWord(target.value);
    return true;
  }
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
    default:
      return false;
  }
}

// mov, ld and ldi: the checks report, and still the one form whose operand
// kinds match is emitted.
void EncodeMove() {
  Accept(4);
  const Token& target = Operand1();
  const Token& source = Operand2();
  if (target.kind > CodeHighAddress)
    AddLineMessage(": Reg/[Reg16]/[xxxxh] expected.");
  if (Separator().text != ",")
    AddLineMessage(": [,] expected.");
  bool emitted = false;
  if (IsRegister(target.kind)) {
    emitted = EncodeMoveToRegister(target.kind, source);
  } else if (IsPair(target.kind)) {
    emitted = EncodeMoveToPair(target.kind, source);
  } else {
    emitted = EncodeMoveToMemory(target, source);
  }
  if (!emitted)
    AddLineMessage(": Invalid \"mov ?,?\".");
}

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
};

void EncodeAccumulator(const AccumulatorInstruction& instruction) {
  Accept(2);
  const Token& operand = Operand1();
  if (IsRegister(operand.kind)) {
    Emit(instruction.registerBase + operand.kind);
  } else if (IsByteLiteral(operand.kind)) {
    Emit(instruction.immediateOpcode);
    Emit(LowByte(operand.value));
  } else {
    AddLineMessage(instruction.message);
  }
}

// add has a limit per form: "add A,B" is read as "add A" with a surplus.
void EncodeAdd() {
  Compiling->LineRecognised = true;
  const Token& operand = Operand1();
  if (IsByteLiteral(operand.kind)) {
    CheckTokenLimit(2);
    Emit(0xC6);
    Emit(LowByte(operand.value));
  } else if (IsRegister(operand.kind)) {
    CheckTokenLimit(2);
    Emit(0x80 + operand.kind);
  } else if (operand.kind == CodePairHL && Separator().text == "," && IsPair(Operand2().kind)) {
    CheckTokenLimit(4);
    Emit(0x09 + 16 * PairNumber(Operand2().kind));
  } else {
    AddLineMessage(": Bad parameters for \"add\".");
  }
}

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
  uint8_t reg = Operand1().kind - CodeBitOperandB;
  Emit(0xCB);
  Emit(instruction.base + 8 * BitNumber().value + reg);
}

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

void EncodeSwap() {
  Accept(2);
  if (!IsRegister(Operand1().kind)) {
    AddLineMessage(": Reg8 expected.");
    return;
  }
  Emit(0xCB);
  Emit(0x30 + Operand1().kind);
}

// push and pop name AF in the slot where other instructions name SP.
void EncodeStack(int base, std::string_view spMessage) {
  Accept(2);
  uint8_t kind = Operand1().kind;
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
  } else if (IsWordLiteral(operand.kind)) {
    Emit(instruction.opcode);
    EmitWord(operand.value);
  } else {
    AddLineMessage(": Label/word expected for \"" + std::string(instruction.mnemonic) + "\".");
  }
}

struct NamedInstruction {
  std::string_view mnemonic;
  void (*encode)();
};

constexpr NamedInstruction NamedInstructions[] = {
    {"rst", EncodeRst},
    {"add", EncodeAdd},
    {"inc", [] { EncodeStep(0x04, 0x03); }},
    {"dec", [] { EncodeStep(0x05, 0x0B); }},
    {"swap", EncodeSwap},
    {"push", [] { EncodeStack(0xC5, ": \"push SP\" not allowed."); }},
    {"pop", [] { EncodeStack(0xC1, ": \"pop SP\" not allowed."); }},
};

// Where each mnemonic of the analyzer's list is encoded: the table that holds
// it and its place there, found once at compile time.
enum class Family : uint8_t { None, Fixed, Named, Move, Accumulator, Bit, Jump };

struct Route {
  Family family = Family::None;
  uint8_t index = 0;
};

template <typename Entry, size_t N>
constexpr int PlaceIn(const Entry (&table)[N], std::string_view mnemonic) {
  for (size_t i = 0; i < N; ++i) {
    if (table[i].mnemonic == mnemonic)
      return static_cast<int>(i);
  }
  return -1;
}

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
  return {};
}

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
static_assert(EveryOpcodeIsEncoded());

Family FamilyOfLine() {
  int number = TokenOpcodeNumber(Compiling->Tokens.Table[1]);
  return number < 0 ? Family::None : Routes[number].family;
}

}  // namespace

bool HandleInstruction() {
  int number = TokenOpcodeNumber(Compiling->Tokens.Table[1]);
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
    case Family::None:
      return false;
  }
  return true;
}

const Token* LabelOperand() {
  switch (FamilyOfLine()) {
    case Family::Jump:
      return JumpsToLabel(Operand1()) ? &Operand1() : nullptr;
    case Family::Move:
      return LoadsLabelAddress(Operand1().kind, Operand2()) ? &Operand2() : nullptr;
    default:
      return nullptr;
  }
}
