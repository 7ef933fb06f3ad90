// The line analyzer and the tokenizer on any 78 bytes: every column gets a
// listed class and code, the tokens fit their table, and what a line gives
// does not depend on the line tokenized before it.
#include <cstring>
#include <memory>

#include "assembler/tokenizer.h"
#include "editor/analyzer.h"
#include "fuzz_support.h"

namespace {

bool IsListedClass(uint8_t value) {
  switch (value) {
    case ClassComment:
    case ClassString:
    case ClassValue:
    case ClassRegister:
    case ClassAddress:
    case ClassLabel:
    case ClassOpcode:
    case ClassDirective:
    case ClassConstant:
    case ClassVariable:
    case ClassSeparator:
    case ClassError:
      return true;
    default:
      return false;
  }
}

bool IsListedCode(uint8_t value) {
  if (value <= CodeRegisterA || (value >= CodePairBC && value <= CodeIndirectDE) ||
      (value >= CodeBitOperandB && value <= CodeBitOperandA))
    return true;
  switch (value) {
    case CodeAddress:
    case CodeHighAddress:
    case CodeHexByte:
    case CodeDecByte:
    case CodeBinByte:
    case CodeHexWord:
    case CodeDecWord:
    case CodeBinWord:
    case CodeString:
    case CodeOpcode:
    case CodeDirective:
    case CodeLabelDefinition:
    case CodeLabelReference:
    case CodeConstant:
    case CodeVariable:
    case CodeComma:
    case CodeBlank:
    case CodeUnknown:
      return true;
    default:
      return false;
  }
}

bool IsTokenKind(uint8_t kind) {
  return IsListedCode(kind) || kind == KindBitNumber || kind == KindVariable;
}

// A line that fills every entry of the table with a value, so that a
// shorter line after it shows any entry it fails to clear.
SourceLine MakeFullLine() {
  std::string text;
  while (text.size() + 4 <= LineWidth)
    text += "9Ah,";
  return MakeLine(text);
}
const SourceLine FullLine = MakeFullLine();

// A line of mnemonics from column first + 1 on, every third column, so that
// a line after it shows any mnemonic's number it fails to find afresh.
SourceLine MakeMnemonicLine(size_t first) {
  std::string text(first, ' ');
  while (text.size() + 3 <= LineWidth)
    text += "di ";
  return MakeLine(text);
}
const SourceLine EarlierLines[] = {FullLine, MakeMnemonicLine(0), MakeMnemonicLine(1),
                                   MakeMnemonicLine(2)};

LineTokens Tokens;

struct TableCopy {
  Token tokens[TokenSlots + 1];
  int count;
  bool overflow;
};

TableCopy CopyTable() {
  TableCopy copy;
  std::copy(std::begin(Tokens.Table), std::end(Tokens.Table), copy.tokens);
  copy.count = Tokens.Count;
  copy.overflow = Tokens.Overflow;
  return copy;
}

bool SameToken(const Token& a, const Token& b) {
  return a.kind == b.kind && a.value == b.value && a.listed == b.listed &&
         std::string_view(a.text) == b.text;
}

bool SameTable(const TableCopy& a, const TableCopy& b) {
  if (a.count != b.count || a.overflow != b.overflow)
    return false;
  for (int i = 1; i <= TokenSlots; ++i)
    if (!SameToken(a.tokens[i], b.tokens[i]))
      return false;
  return true;
}

void CheckColumns() {
  FUZZ_CHECK(ColumnCode[0] == CodeBlank && ColumnCode[LineWidth + 1] == CodeBlank);
  for (int column = 1; column <= LineWidth; ++column) {
    FUZZ_CHECK(IsListedClass(ColumnClass[column]));
    FUZZ_CHECK(IsListedCode(ColumnCode[column]));
    FUZZ_CHECK(column <= LastCodedColumn || ColumnCode[column] == CodeBlank);
  }
}

void CheckTokens() {
  FUZZ_CHECK(Tokens.Count >= 0 && Tokens.Count <= TokenSlots);
  for (int i = 1; i <= TokenSlots; ++i) {
    const Token& token = Tokens.Table[i];
    FUZZ_CHECK(token.text.length <= TokenTextWidth);
    FUZZ_CHECK(IsTokenKind(token.kind));
    FUZZ_CHECK(TokenOpcodeNumber(token) == OpcodeNumber(token.text));
    FUZZ_CHECK(TokenDirectiveNumber(token) == DirectiveNumber(token.text));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > LineWidth)
    return -1;
  // The line alone in a block of its own: a read past its 78 bytes is
  // reported by the address sanitizer.
  auto line = std::make_unique<SourceLine>(BlankLine);
  std::memcpy(line->data(), data, size);

  ClearTokenTable(Tokens);
  AnalyzeLine(*line);
  CheckColumns();
  TokenizeLine(*line, Tokens);
  CheckTokens();
  if (HoldsNoTokens(LineText(*line)))
    FUZZ_CHECK(Tokens.Count == 0);
  TableCopy afterEmpty = CopyTable();

  for (const SourceLine& earlier : EarlierLines) {
    AnalyzeLine(earlier);
    TokenizeLine(earlier, Tokens);
    AnalyzeLine(*line);
    TokenizeLine(*line, Tokens);
    FUZZ_CHECK(SameTable(CopyTable(), afterEmpty));
  }
  return 0;
}
