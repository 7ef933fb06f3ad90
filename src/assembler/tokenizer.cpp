#include "assembler/tokenizer.h"

#include <cstring>

#include "editor/analyzer.h"
#include "store/line_scan.h"

namespace {

constexpr int GuardColumn = 79;

bool IsUpperCasedRun(uint8_t code) {
  return code == CodeLabelDefinition || code == CodeLabelReference || code == CodeConstant ||
         code == CodeVariable;
}

char UpperCased(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The first column from column on whose code is not a blank, or 80 when
// there is none. Most of a line is blanks and comment, and every column
// after LastCodedColumn is a blank.
int SkipBlankCodes(int column) {
  int after = LastCodedColumn + 1;
  if (column < after) {
    int found = SkipRepeatedByte(ColumnCode, column, after, CodeBlank);
    if (found < after)
      return found;
  }
  return GuardColumn + 1;
}

// from holds at most TokenTextWidth characters: the callers cut it.
void SetText(TokenText& text, std::string_view from) {
  std::memcpy(text.chars.data(), from.data(), from.size());
  text.length = static_cast<uint8_t>(from.size());
}

// Walks the columns once. Entries past the table are counted but not kept.
struct TokenWriter {
  const SourceLine& line;
  LineTokens& tokens;
  int next = 1;
  int lastWritten = 0;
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

  Token* Slot(int number) {
    if (number > TokenSlots)
      return nullptr;
    lastWritten = number;
    return &tokens.Table[number];
  }

  void Add(std::string_view text, uint8_t kind, uint16_t value) {
    if (Token* token = Slot(next)) {
      SetText(token->text, text);
      token->kind = kind;
      token->value = value;
      token->listed = -1;
    }
    Counted(kind);
  }

  // A fixed-width token of width columns from first; returns the column
  // after it.
  int AddFixed(int first, int width, uint8_t code, uint16_t value) {
    Add(Columns(first, width), code, value);
    return first + width;
  }

  // A literal of the shape that ShapeCode names; a high address has its
  // own code but an address's shape.
  template <uint8_t ShapeCode>
  int AddLiteral(int first, uint8_t code) {
    constexpr LiteralShape Shape = ShapeOf(ShapeCode);
    return AddFixed(first, Shape.Width(), code, LiteralValue(Shape, Columns(first, 1).data()));
  }

  // The bit number sits in the entry after the operand without being
  // counted; a following token overwrites it.
  void AddBitNumber(uint8_t value) {
    if (Token* token = Slot(next)) {
      token->text.length = 0;
      token->kind = KindBitNumber;
      token->value = value;
      token->listed = -1;
    }
  }

  // Returns the column after the run; column 78 never joins it.
  int AddRun(int first, uint8_t code) {
    int after = first;
    while (after < LineWidth && ColumnCode[after] == code)
      ++after;
    uint8_t kind = code == CodeVariable ? KindVariable : code;
    int kept = after - first < TokenTextWidth ? after - first : TokenTextWidth;
    if (Token* token = Slot(next)) {
      SetText(token->text, Columns(first, kept));
      if (IsUpperCasedRun(code)) {
        for (int i = 0; i < kept; ++i)
          token->text.chars[i] = UpperCased(token->text.chars[i]);
      }
      token->kind = kind;
      token->value = 0;
      token->listed = ListedNumber(code, first, after, token->text);
    }
    Counted(kind);
    return after;
  }

  // A listed word that reaches column 78 is cut short of it, and its token
  // may be another word or none.
  static int8_t ListedNumber(uint8_t code, int first, int after, std::string_view text) {
    if (code != CodeOpcode && code != CodeDirective)
      return -1;
    if (after < LineWidth)
      return ColumnWordNumber[first];
    return static_cast<int8_t>(code == CodeOpcode ? OpcodeNumber(text) : DirectiveNumber(text));
  }
};

// Entries the previous call wrote beyond this call's become empty again.
void ClearEntriesAfter(LineTokens& tokens, int lastWritten) {
  for (int number = lastWritten + 1; number <= tokens.LastWritten; ++number) {
    tokens.Table[number].text.length = 0;
    tokens.Table[number].kind = KindEmpty;
    tokens.Table[number].value = 0;
    tokens.Table[number].listed = -1;
  }
  tokens.LastWritten = lastWritten;
}

}  // namespace

int TokenizeLine(const SourceLine& text, LineTokens& tokens) {
  TokenWriter writer{text, tokens};
  int column = SkipBlankCodes(1);
  while (column <= LineWidth) {
    uint8_t code = ColumnCode[column];
    switch (code) {
      case CodeRegisterB:
      case CodeRegisterC:
      case CodeRegisterD:
      case CodeRegisterE:
      case CodeRegisterH:
      case CodeRegisterL:
      case CodeRegisterA:
      case CodeComma:
        column = writer.AddFixed(column, 1, code, 0);
        break;
      case CodeIndirectHL:
      case CodeIndirectBC:
      case CodeIndirectDE:
        column = writer.AddFixed(column, 4, code, 0);
        break;
      case CodePairBC:
      case CodePairDE:
      case CodePairHL:
      case CodePairSP:
      case CodePairAF:
        column = writer.AddFixed(column, 2, code, 0);
        break;
      case CodeAddress:
      case CodeHighAddress:
        column = writer.AddLiteral<CodeAddress>(column, code);
        break;
      case CodeHexByte:
        column = writer.AddLiteral<CodeHexByte>(column, code);
        break;
      case CodeDecByte:
        column = writer.AddLiteral<CodeDecByte>(column, code);
        break;
      case CodeBinByte:
        column = writer.AddLiteral<CodeBinByte>(column, code);
        break;
      case CodeHexWord:
        column = writer.AddLiteral<CodeHexWord>(column, code);
        break;
      case CodeDecWord:
        column = writer.AddLiteral<CodeDecWord>(column, code);
        break;
      case CodeBinWord:
        column = writer.AddLiteral<CodeBinWord>(column, code);
        break;
      case CodeString:
      case CodeOpcode:
      case CodeDirective:
      case CodeLabelDefinition:
      case CodeLabelReference:
      case CodeConstant:
      case CodeVariable:
      case CodeUnknown:
        column = writer.AddRun(column, code);
        // A run that reaches column 78 ends the line.
        if (column >= LineWidth)
          column = LineWidth + 1;
        break;
      default:
        if (code >= CodeBitOperandB && code <= CodeBitOperandA) {
          char bitText[] = {static_cast<char>(text[column - 1]), '.', 'b'};
          writer.Add(std::string_view(bitText, 3), code, 0);
          writer.AddBitNumber(ParseDecByte(writer.Columns(column + 2, 1)));
          column += 3;
        } else {
          column = SkipBlankCodes(column + 1);
        }
    }
  }
  ClearEntriesAfter(tokens, writer.lastWritten);
  int count = writer.next - 1;
  // A single unrecognised word at the end of a line is not counted; two or
  // more in a row all are.
  if (count > 0 && writer.lastKind == KindUnknown && writer.kindBeforeLast != KindUnknown)
    --count;
  tokens.Overflow = count > TokenSlots;
  tokens.Count = tokens.Overflow ? TokenSlots : count;
  return tokens.Count;
}

namespace {

// The analyzer's number for a mnemonic's or a directive's token; a
// directive's text is no mnemonic, nor a mnemonic's a directive. Any other
// token is looked up by its text.
int ListedNumberOfKind(const Token& token, uint8_t kind, int (*lookUp)(std::string_view)) {
  if (token.kind == CodeOpcode || token.kind == CodeDirective)
    return token.kind == kind ? token.listed : -1;
  return lookUp(token.text);
}

}  // namespace

int TokenOpcodeNumber(const Token& token) {
  return ListedNumberOfKind(token, CodeOpcode, OpcodeNumber);
}

int TokenDirectiveNumber(const Token& token) {
  return ListedNumberOfKind(token, CodeDirective, DirectiveNumber);
}

void ClearTokenTable(LineTokens& tokens) {
  ClearEntriesAfter(tokens, 0);
  tokens.Overflow = false;
  tokens.Count = 0;
}
