#include "assembler/tokenizer.h"

#include "editor/analyzer.h"

Token TokenTable[TokenSlots + 1];
int TokenCount = 0;
bool TokenOverflow = false;

namespace {

constexpr uint8_t CodeIndirectHL = 6;
constexpr uint8_t CodeIndirectBC = 15;
constexpr uint8_t CodeIndirectDE = 16;
constexpr uint8_t CodeFirstPair = 10;
constexpr uint8_t CodeLastPair = 14;
constexpr uint8_t CodeAddress = 20;
constexpr uint8_t CodeHighAddress = 21;
constexpr uint8_t CodeString = 40;
constexpr uint8_t CodeOpcode = 50;
constexpr uint8_t CodeDirective = 60;
constexpr uint8_t CodeLabelDefinition = 70;
constexpr uint8_t CodeLabelReference = 71;
constexpr uint8_t CodeConstant = 80;
constexpr uint8_t CodeVariable = 85;
constexpr uint8_t CodeFirstBit = 100;
constexpr uint8_t CodeLastBit = 107;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return 0;
}

uint32_t ParseHex(std::string_view text, size_t digits) {
  uint32_t value = 0;
  for (size_t i = 0; i < digits; ++i)
    value = value * 16 + (i < text.size() ? HexDigitValue(text[i]) : 0);
  return value;
}

uint32_t ParseBinary(std::string_view text, size_t digits) {
  uint32_t value = 0;
  for (size_t i = 0; i < digits; ++i)
    value = value * 2 + (i < text.size() && text[i] == '1');
  return value;
}

// Any character but a digit makes the whole text invalid, as does a value
// beyond limit.
int64_t ParseDecimal(std::string_view text, int64_t limit) {
  if (text.empty())
    return 0;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return 0;
    value = value * 10 + (c - '0');
    if (value > limit)
      return 0;
  }
  return value;
}

bool IsRunCode(uint8_t code) {
  return code == CodeString || code == CodeOpcode || code == CodeDirective ||
         code == CodeLabelDefinition || code == CodeLabelReference || code == CodeConstant ||
         code == CodeVariable || code == KindUnknown;
}

bool IsUpperCasedRun(uint8_t code) {
  return code == CodeLabelDefinition || code == CodeLabelReference || code == CodeConstant ||
         code == CodeVariable;
}

char UpperCased(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Walks the columns once. Entries past the table are counted but not kept.
struct TokenWriter {
  const SourceLine& line;
  int next = 1;
  uint8_t lastKind = KindEmpty;
  uint8_t kindBeforeLast = KindEmpty;

  std::string_view Columns(int first, int count) const {
    return {reinterpret_cast<const char*>(line.data()) + first - 1, static_cast<size_t>(count)};
  }

  void Counted(uint8_t kind) {
    kindBeforeLast = lastKind;
    lastKind = kind;
    ++next;
  }

  Token* Slot(int number) { return number <= TokenSlots ? &TokenTable[number] : nullptr; }

  void Add(std::string_view text, uint8_t kind, uint16_t value) {
    if (Token* token = Slot(next)) {
      token->text.assign(text);
      token->kind = kind;
      token->value = value;
    }
    Counted(kind);
  }

  // The bit number sits in the entry after the operand without being
  // counted; a following token overwrites it.
  void AddBitNumber(uint8_t value) {
    if (Token* token = Slot(next)) {
      token->text.clear();
      token->kind = KindBitNumber;
      token->value = value;
    }
  }

  // Returns the column after the run.
  int AddRun(int first, uint8_t code) {
    int column = first;
    Token* token = Slot(next);
    if (token != nullptr)
      token->text.clear();
    while (column < LineWidth && ColumnCode[column] == code) {
      char c = static_cast<char>(line[column - 1]);
      if (token != nullptr && token->text.size() < TokenTextWidth)
        token->text.push_back(IsUpperCasedRun(code) ? UpperCased(c) : c);
      ++column;
    }
    uint8_t kind = code == CodeVariable ? KindVariable : code;
    if (token != nullptr) {
      token->kind = kind;
      token->value = 0;
    }
    Counted(kind);
    return column;
  }
};

void ClearTokenTable() {
  for (Token& token : TokenTable) {
    token.text.clear();
    token.kind = KindEmpty;
    token.value = 0;
  }
}

}  // namespace

int TokenizeLine(const SourceLine& text) {
  ClearTokenTable();
  TokenWriter writer{text};
  int column = 1;
  while (column <= LineWidth) {
    uint8_t code = ColumnCode[column];
    if (code <= 7 && code != CodeIndirectHL) {
      writer.Add(writer.Columns(column, 1), code, 0);
    } else if (code == CodeIndirectHL || code == CodeIndirectBC || code == CodeIndirectDE) {
      writer.Add(writer.Columns(column, 4), code, 0);
      column += 3;
    } else if (code >= CodeFirstPair && code <= CodeLastPair) {
      writer.Add(writer.Columns(column, 2), code, 0);
      column += 1;
    } else if (code == CodeAddress || code == CodeHighAddress) {
      writer.Add(writer.Columns(column, 7), code, ParseHexWord(writer.Columns(column + 1, 4)));
      column += 6;
    } else if (code == 30) {
      writer.Add(writer.Columns(column, 3), code, ParseHexByte(writer.Columns(column, 2)));
      column += 2;
    } else if (code == 31) {
      writer.Add(writer.Columns(column, 4), code, ParseDecByte(writer.Columns(column, 3)));
      column += 3;
    } else if (code == 32) {
      writer.Add(writer.Columns(column, 9), code, ParseBinByte(writer.Columns(column, 8)));
      column += 8;
    } else if (code == 35) {
      writer.Add(writer.Columns(column, 5), code, ParseHexWord(writer.Columns(column, 4)));
      column += 4;
    } else if (code == 36) {
      writer.Add(writer.Columns(column, 6), code, ParseDecWord(writer.Columns(column, 5)));
      column += 5;
    } else if (code == 37) {
      writer.Add(writer.Columns(column, 17), code, ParseBinWord(writer.Columns(column, 16)));
      column += 16;
    } else if (code >= CodeFirstBit && code <= CodeLastBit) {
      char bitText[] = {static_cast<char>(text[column - 1]), '.', 'b'};
      writer.Add(std::string_view(bitText, 3), code, 0);
      writer.AddBitNumber(ParseDecByte(writer.Columns(column + 2, 1)));
      column += 2;
    } else if (code == KindComma) {
      writer.Add(",", KindComma, 0);
    } else if (IsRunCode(code)) {
      // A run that reaches column 78 ends the line: column 78 never joins it.
      column = writer.AddRun(column, code);
      if (column >= LineWidth)
        break;
      continue;
    }
    ++column;
  }
  int count = writer.next - 1;
  // A single unrecognised word at the end of a line is not counted; two or
  // more in a row all are.
  if (count > 0 && writer.lastKind == KindUnknown && writer.kindBeforeLast != KindUnknown)
    --count;
  TokenOverflow = count > TokenSlots;
  TokenCount = TokenOverflow ? TokenSlots : count;
  return TokenCount;
}

uint8_t ParseHexByte(std::string_view text) {
  return static_cast<uint8_t>(ParseHex(text, 2));
}
uint16_t ParseHexWord(std::string_view text) {
  return static_cast<uint16_t>(ParseHex(text, 4));
}
uint8_t ParseBinByte(std::string_view text) {
  return static_cast<uint8_t>(ParseBinary(text, 8));
}
uint16_t ParseBinWord(std::string_view text) {
  return static_cast<uint16_t>(ParseBinary(text, 16));
}
uint8_t ParseDecByte(std::string_view text) {
  return static_cast<uint8_t>(ParseDecimal(text, 255));
}
uint16_t ParseDecWord(std::string_view text) {
  return static_cast<uint16_t>(ParseDecimal(text, 65535));
}
int32_t ParseDecLong(std::string_view text) {
  return static_cast<int32_t>(ParseDecimal(text, INT32_MAX));
}
