#include "editor/analyzer.h"

#include <array>
#include <string_view>

#include "assembler/tokenizer.h"
#include "shell/session.h"

uint8_t ColumnClass[80];
uint8_t ColumnCode[80];

namespace {

constexpr int GuardRight = 79;
constexpr uint8_t CodeComma = 253;
constexpr uint8_t CodeBlank = 254;
constexpr uint8_t CodeUnknown = 255;
constexpr uint8_t CodeString = 40;
constexpr uint8_t CodeOpcode = 50;
constexpr uint8_t CodeDirective = 60;
constexpr uint8_t CodeLabelDefinition = 70;
constexpr uint8_t CodeLabelReference = 71;
constexpr uint8_t CodeConstant = 80;
constexpr uint8_t CodeVariable = 85;
constexpr uint8_t CodeBitOperand = 100;

constexpr std::array<std::string_view, 44> Opcodes = {
    "nop", "mov",  "ld",    "ldi",  "inc",   "dec",  "and",  "or",    "xor",    "not",   "cpl",
    "cma", "add",  "sub",   "cmp",  "bit",   "test", "res",  "clr",   "set",    "swap",  "push",
    "pop", "jmp",  "jz",    "jnz",  "jc",    "jnc",  "call", "callz", "callnz", "callc", "callnc",
    "ret", "retz", "retnz", "retc", "retnc", "reti", "daa",  "di",    "ei",     "rst",   "halt"};

constexpr std::array<std::string_view, 6> Directives = {".org", ".binfile", ".equ",
                                                        ".db",  ".dw",      ".dt"};

// Columns 0 and 79 are guards that always hold a blank.
using WorkingCopy = std::array<char, 80>;

bool IsDelimiterCode(uint8_t code) {
  return code == CodeComma || code == CodeBlank;
}

void Claim(int first, int length, uint8_t syntaxClass, uint8_t code) {
  for (int i = first; i < first + length; ++i) {
    ColumnClass[i] = syntaxClass;
    ColumnCode[i] = code;
  }
}

// The CPU's 3-bit number of a register letter, or -1.
int RegisterNumber(char c) {
  switch (c) {
    case 'B':
      return 0;
    case 'C':
      return 1;
    case 'D':
      return 2;
    case 'E':
      return 3;
    case 'H':
      return 4;
    case 'L':
      return 5;
    case 'A':
      return 7;
    default:
      return -1;
  }
}

bool AllOf(std::string_view text, bool (*test)(uint8_t)) {
  for (char c : text) {
    if (!test(static_cast<uint8_t>(c)))
      return false;
  }
  return true;
}

int TextEnd(const WorkingCopy& line) {
  for (int column = LineWidth; column >= 1; --column) {
    if (line[column] != ' ')
      return column + 1;
  }
  return 0;
}

// Steps that cover "columns 1 to the text end" include the blank just after
// the text, short of the guard column.
int LastColumn(int end) {
  return end < LineWidth ? end : LineWidth;
}

void MarkString(const WorkingCopy& line, int end) {
  int first = 0;
  int last = 0;
  for (int column = 1; column < end; ++column) {
    if (line[column] != '"')
      continue;
    if (first == 0)
      first = column;
    last = column;
  }
  if (first == 0)
    return;
  SessionState.HasString = 1;
  SessionState.StringLength = first + 1 < last ? static_cast<uint8_t>(last - first - 1) : 0;
  Claim(first, last - first + 1, ClassString, CodeString);
}

void MarkComment(const WorkingCopy& line, int end) {
  for (int column = 1; column < end; ++column) {
    if (line[column] == ';' && ColumnClass[column] != ClassString) {
      Claim(column, LastColumn(end) - column + 1, ClassComment, CodeBlank);
      return;
    }
  }
}

void MarkSeparators(const WorkingCopy& line, int end) {
  for (int column = 1; column <= LastColumn(end); ++column) {
    if (ColumnClass[column] != ClassError)
      continue;
    if (line[column] == ',')
      Claim(column, 1, ClassSeparator, CodeComma);
    if (line[column] == ' ')
      Claim(column, 1, ClassSeparator, CodeBlank);
  }
}

struct ShapeMatch {
  int length = 0;
  uint8_t syntaxClass = ClassError;
  uint8_t code = CodeUnknown;
};

// Each shape reads the longest text it could need; a shorter line leaves
// guard blanks there, which no shape accepts.
ShapeMatch HexByte(std::string_view s) {
  if (AllOf(s.substr(0, 2), IsHexDigit) && s[2] == 'h')
    return {3, ClassValue, 30};
  return {};
}
ShapeMatch DecByte(std::string_view s) {
  if (AllOf(s.substr(0, 3), IsDecimalDigit) && s[3] == 'd' && ParseDecWord(s.substr(0, 3)) <= 255)
    return {4, ClassValue, 31};
  return {};
}
ShapeMatch BinByte(std::string_view s) {
  if (AllOf(s.substr(0, 8), IsBinaryDigit) && s[8] == 'b')
    return {9, ClassValue, 32};
  return {};
}
ShapeMatch HexWord(std::string_view s) {
  if (AllOf(s.substr(0, 4), IsHexDigit) && s[4] == 'h')
    return {5, ClassValue, 35};
  return {};
}
ShapeMatch DecWord(std::string_view s) {
  if (AllOf(s.substr(0, 5), IsDecimalDigit) && s[5] == 'd' && ParseDecLong(s.substr(0, 5)) <= 65535)
    return {6, ClassValue, 36};
  return {};
}
ShapeMatch BinWord(std::string_view s) {
  if (AllOf(s.substr(0, 16), IsBinaryDigit) && s[16] == 'b')
    return {17, ClassValue, 37};
  return {};
}
ShapeMatch Register(std::string_view s) {
  int number = RegisterNumber(s[0]);
  if (number >= 0)
    return {1, ClassRegister, static_cast<uint8_t>(number)};
  return {};
}
ShapeMatch RegisterPair(std::string_view s) {
  constexpr std::array<std::string_view, 5> Pairs = {"BC", "DE", "HL", "SP", "AF"};
  for (size_t i = 0; i < Pairs.size(); ++i) {
    if (s.substr(0, 2) == Pairs[i])
      return {2, ClassRegister, static_cast<uint8_t>(10 + i)};
  }
  return {};
}
ShapeMatch IndirectPair(std::string_view s) {
  if (s[0] != '[' || s[3] != ']')
    return {};
  std::string_view pair = s.substr(1, 2);
  if (pair == "BC")
    return {4, ClassAddress, 15};
  if (pair == "DE")
    return {4, ClassAddress, 16};
  if (pair == "HL")
    return {4, ClassAddress, 6};
  return {};
}
ShapeMatch BitOperand(std::string_view s) {
  int number = RegisterNumber(s[0]);
  if (number >= 0 && s[1] == '.' && s[2] >= '0' && s[2] <= '7')
    return {3, ClassRegister, static_cast<uint8_t>(CodeBitOperand + number)};
  return {};
}
ShapeMatch Address(std::string_view s) {
  if (s[0] != '[' || !AllOf(s.substr(1, 4), IsHexDigit) || s[5] != 'h' || s[6] != ']')
    return {};
  return {7, ClassAddress, static_cast<uint8_t>(s.substr(1, 2) == "FF" ? 21 : 20)};
}

constexpr std::array<ShapeMatch (*)(std::string_view), 11> Shapes = {
    HexByte,  DecByte,      BinByte,      HexWord,    DecWord, BinWord,
    Register, RegisterPair, IndirectPair, BitOperand, Address};

// The longest shape is 17 columns; the text is padded with blanks past the
// guard so every shape can read its full length.
using ShapeWindow = std::array<char, 80 + 17>;

void MarkFixedShapes(const ShapeWindow& padded, int end) {
  std::string_view all(padded.data(), padded.size());
  for (int column = 1; column < end; ++column) {
    for (auto shape : Shapes) {
      if (ColumnClass[column] != ClassError)
        break;
      ShapeMatch match = shape(all.substr(column));
      if (match.length == 0)
        continue;
      int after = column + match.length;
      if (after - 1 >= end)
        continue;
      if (!IsDelimiterCode(ColumnCode[column - 1]) || !IsDelimiterCode(ColumnCode[after]))
        continue;
      Claim(column, match.length, match.syntaxClass, match.code);
    }
  }
}

template <size_t N>
bool IsListed(const std::array<std::string_view, N>& list, std::string_view word) {
  for (std::string_view entry : list) {
    if (entry == word)
      return true;
  }
  return false;
}

// Later rules replace what earlier ones gave, so a word like "@x:" ends as
// a label reference.
void ClassifyWord(std::string_view word, int first) {
  int length = static_cast<int>(word.size());
  if (IsListed(Opcodes, word))
    Claim(first, length, ClassOpcode, CodeOpcode);
  if (IsListed(Directives, word))
    Claim(first, length, ClassDirective, CodeDirective);
  if (word.back() == ':')
    Claim(first, length, ClassLabel, CodeLabelDefinition);
  if (word.front() == '@')
    Claim(first, length, ClassLabel, CodeLabelReference);
  if (word.front() == '!')
    Claim(first, length, ClassConstant, CodeConstant);
  if (word.front() == '?')
    Claim(first, length, ClassVariable, CodeVariable);
}

void MarkWords(const WorkingCopy& line, int end) {
  int column = 1;
  while (column < end) {
    bool starts = ColumnClass[column] == ClassError &&
                  (line[column - 1] == ' ' || line[column - 1] == ',') && line[column] != ' ';
    if (!starts) {
      ++column;
      continue;
    }
    int after = column;
    while (after < end && ColumnClass[after] == ClassError && line[after] != ' ')
      ++after;
    ClassifyWord(std::string_view(line.data() + column, after - column), column);
    column = after;
  }
}

}  // namespace

bool IsBinaryDigit(uint8_t c) {
  return c == '0' || c == '1';
}
bool IsDecimalDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(uint8_t c) {
  return IsDecimalDigit(c) || (c >= 'A' && c <= 'F');
}

void AnalyzeLine(const SourceLine& text) {
  ShapeWindow padded;
  padded.fill(' ');
  for (int column = 1; column <= LineWidth; ++column)
    padded[column] = static_cast<char>(text[column - 1]);
  WorkingCopy line;
  std::copy(padded.begin(), padded.begin() + line.size(), line.begin());

  int end = TextEnd(line);
  for (int column = 1; column <= LineWidth; ++column) {
    bool inText = column <= end;
    ColumnClass[column] = inText ? ClassError : ClassSeparator;
    ColumnCode[column] = inText ? CodeUnknown : CodeBlank;
  }
  ColumnClass[0] = ClassSeparator;
  ColumnClass[GuardRight] = ClassSeparator;
  ColumnCode[0] = CodeBlank;
  ColumnCode[GuardRight] = CodeBlank;
  SessionState.HasString = 0;
  if (end == 0)
    return;

  MarkString(line, end);
  MarkComment(line, end);
  MarkSeparators(line, end);
  MarkFixedShapes(padded, end);
  MarkWords(line, end);
}
