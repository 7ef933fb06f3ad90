// Turns an analysed line into tokens with their literal values.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "editor/analyzer.h"
#include "editor/literals.h"
#include "store/line_store.h"

constexpr int TokenSlots = 40;
constexpr int TokenTextWidth = 40;

// A token's kind is the TokenCode of its columns, except for these.
constexpr uint8_t KindBitNumber = 0;  // the entry after a bit operand
constexpr uint8_t KindVariable = 81;  // the columns carry CodeVariable
constexpr uint8_t KindComma = CodeComma;
constexpr uint8_t KindEmpty = CodeBlank;
constexpr uint8_t KindUnknown = CodeUnknown;

// A literal of one byte or of one word, in any of its three bases.
inline bool IsByteLiteral(uint8_t kind) {
  return kind >= CodeHexByte && kind <= CodeBinByte;
}
inline bool IsWordLiteral(uint8_t kind) {
  return kind >= CodeHexWord && kind <= CodeBinWord;
}

// A token's characters, at most TokenTextWidth, kept in the entry itself:
// tokenizing a line allocates nothing and copies only the token's columns.
struct TokenText {
  std::array<char, TokenTextWidth> chars{};
  uint8_t length = 0;

  operator std::string_view() const { return {chars.data(), length}; }
  bool operator==(std::string_view other) const { return std::string_view(*this) == other; }
  // The separators are tested on most lines: two comparisons, where the
  // compiler may leave a comparison of texts as a call.
  bool IsComma() const { return length == 1 && chars[0] == ','; }
  bool empty() const { return length == 0; }
  size_t size() const { return length; }
};

struct Token {
  TokenText text;
  uint8_t kind = KindEmpty;
  uint16_t value = 0;
  // A mnemonic's or a directive's position in OpcodeWords or DirectiveWords,
  // as OpcodeNumber or DirectiveNumber gives it for the token's text: -1 for
  // any other token.
  int8_t listed = -1;
};

// One line's tokens.
struct LineTokens {
  Token Table[TokenSlots + 1];  // entries 1 to 40; entry 0 is unused
  int Count = 0;
  // Set when the line held more tokens than the table: Count then stops at
  // TokenSlots and the tokens beyond are not kept.
  bool Overflow = false;
  // Set when the line ended in one unrecognised word, which Count leaves
  // out (its entry stays filled).
  bool DroppedUnknown = false;
  // The last entry the previous line wrote: the next line empties the
  // entries past its own up to it.
  int LastWritten = 0;
};

// Reads the ColumnCode that AnalyzeLine just left for this same line.
int TokenizeLine(const SourceLine& text, LineTokens& tokens);
// Leaves the table as TokenizeLine leaves it for a line without tokens.
void ClearTokenTable(LineTokens& tokens);

// OpcodeNumber and DirectiveNumber of a token's text, taken from what the
// analyzer found where the token is a mnemonic or a directive.
int TokenOpcodeNumber(const Token& token);
int TokenDirectiveNumber(const Token& token);
