#include "editor/analyzer.h"

#include <cstring>

#include "editor/literals.h"
#include "state/session.h"
#include "store/line_scan.h"

alignas(64) uint8_t ColumnClass[80];
alignas(64) uint8_t ColumnCode[80];
int8_t ColumnWordNumber[80];
int LastCodedColumn = 0;

namespace {

constexpr int GuardRight = 79;

// Columns 0 and 79 are guards that always hold a blank.
using WorkingCopy = std::array<char, 80>;

// A run of columns that no step has claimed yet, from first to after - 1.
struct Run {
  int first;
  int after;
};
// Runs are separated by at least one column, so 78 columns hold at most 39.
// Only the first count entries are written, so the list is not cleared.
struct RunList {
  Run runs[40];
  int count = 0;
};

// The double quotes' span; empty when first is 0.
struct StringSpan {
  int first = 0;
  int last = -1;
};

bool IsDelimiterCode(uint8_t code) {
  return code == CodeComma || code == CodeBlank;
}

// Inlined, as the fill is, into the four steps that claim columns.
[[gnu::always_inline]] inline void Claim(int first, int length, uint8_t syntaxClass, uint8_t code) {
  FillBytes(ColumnClass + first, length, syntaxClass);
  FillBytes(ColumnCode + first, length, code);
}

// The listed words are found through a perfect hash of their packed forms.
template <typename Visit>
constexpr void ForEachListedWord(Visit visit) {
  for (std::string_view word : OpcodeWords)
    visit(word);
  for (std::string_view word : DirectiveWords)
    visit(word);
}

constexpr bool SeparatesListedWords(uint64_t multiplier) {
  bool used[PackedHashSlots] = {};
  bool clash = false;
  ForEachListedWord([&](std::string_view word) {
    int slot = PackedHashSlot(PackWord(word), multiplier);
    clash = clash || used[slot];
    used[slot] = true;
  });
  return !clash;
}

// Found once by a search over odd multipliers (a linear congruential walk
// from 0x9E3779B97F4A7C15); the search itself is too long for a compiler to
// repeat on every build. A change of the word lists that makes two words
// share a slot stops the build here: try further multipliers with
// SeparatesListedWords and put the first that passes here.
constexpr uint64_t Multiplier = 0xDA298ED49B69F527;
static_assert(SeparatesListedWords(Multiplier), "two listed words share a hash slot");

struct ListedWord {
  uint64_t packed = 0;
  uint8_t length = 0;  // 0: a free slot
  int8_t opcode = -1;
  int8_t directive = -1;
};

constexpr std::array<ListedWord, PackedHashSlots> MakeWordSlots() {
  std::array<ListedWord, PackedHashSlots> slots{};
  for (size_t i = 0; i < OpcodeWords.size(); ++i) {
    ListedWord& slot = slots[PackedHashSlot(PackWord(OpcodeWords[i]), Multiplier)];
    slot = {PackWord(OpcodeWords[i]), static_cast<uint8_t>(OpcodeWords[i].size()),
            static_cast<int8_t>(i), -1};
  }
  for (size_t i = 0; i < DirectiveWords.size(); ++i) {
    ListedWord& slot = slots[PackedHashSlot(PackWord(DirectiveWords[i]), Multiplier)];
    slot = {PackWord(DirectiveWords[i]), static_cast<uint8_t>(DirectiveWords[i].size()), -1,
            static_cast<int8_t>(i)};
  }
  return slots;
}

constexpr std::array<ListedWord, PackedHashSlots> WordSlots = MakeWordSlots();

const ListedWord* FindPackedWord(uint64_t packed, size_t length) {
  const ListedWord& slot = WordSlots[PackedHashSlot(packed, Multiplier)];
  if (slot.length != length || slot.packed != packed)
    return nullptr;
  return &slot;
}

const ListedWord* FindListedWord(std::string_view word) {
  if (word.empty() || word.size() > ScanWordWidth)
    return nullptr;
  return FindPackedWord(PackWord(word), word.size());
}

// The CPU's 3-bit number of a register letter, or -1.
int RegisterNumber(char c) {
  switch (c) {
    case 'B':
      return CodeRegisterB;
    case 'C':
      return CodeRegisterC;
    case 'D':
      return CodeRegisterD;
    case 'E':
      return CodeRegisterE;
    case 'H':
      return CodeRegisterH;
    case 'L':
      return CodeRegisterL;
    case 'A':
      return CodeRegisterA;
    default:
      return -1;
  }
}

bool AllOf(const char* text, int count, bool (*test)(uint8_t)) {
  for (int i = 0; i < count; ++i) {
    if (!test(static_cast<uint8_t>(text[i])))
      return false;
  }
  return true;
}

// The column just after the text, or 0 for a blank line.
int TextEnd(const SourceLine& text) {
  int last = LastTextColumn(text);
  return last == 0 ? 0 : last + 1;
}

// The offset of the first character that is not a blank, or the size of
// text when there is none.
size_t FirstNonBlank(std::string_view text) {
  auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  return static_cast<size_t>(SkipRepeatedByte(bytes, 0, static_cast<int>(text.size()), ' '));
}

// The first column that is not a blank, or 0 for a blank line.
int TextStart(const SourceLine& text) {
  size_t start = FirstNonBlank(LineText(text));
  return start == LineWidth ? 0 : static_cast<int>(start) + 1;
}

// Steps that cover "columns 1 to the text end" include the blank just after
// the text, short of the guard column.
int LastColumn(int end) {
  return end < LineWidth ? end : LineWidth;
}

constexpr auto ClassRow = TwoRunRow<ClassError, ClassSeparator>();
constexpr auto CodeRow = TwoRunRow<CodeUnknown, CodeBlank>();

// Columns before start and after the text are separators, the others not
// yet claimed.
void ResetColumns(int start, int end) {
  int inText = LastColumn(end);
  FillTwoRuns(ColumnClass + 1, LineWidth, inText, ClassRow);
  FillTwoRuns(ColumnCode + 1, LineWidth, inText, CodeRow);
  FillBytes(ColumnClass + 1, start - 1, ClassSeparator);
  FillBytes(ColumnCode + 1, start - 1, CodeBlank);
  ColumnClass[0] = ColumnClass[GuardRight] = ClassSeparator;
  ColumnCode[0] = ColumnCode[GuardRight] = CodeBlank;
  SessionState.HasString = 0;
}

StringSpan MarkString(const WorkingCopy& line, int end) {
  StringSpan span;
  const void* quote = std::memchr(line.data() + 1, '"', end - 1);
  if (quote == nullptr)
    return span;
  span.first = static_cast<int>(static_cast<const char*>(quote) - line.data());
  span.last = end - 1;
  while (line[span.last] != '"')
    --span.last;
  SessionState.HasString = 1;
  SessionState.StringLength =
      span.first + 1 < span.last ? static_cast<uint8_t>(span.last - span.first - 1) : 0;
  Claim(span.first, span.last - span.first + 1, ClassString, CodeString);
  return span;
}

// Returns the column where the comment starts, or 0.
int MarkComment(const WorkingCopy& line, int end, const StringSpan& span) {
  int from = 1;
  while (from < end) {
    const void* found = std::memchr(line.data() + from, ';', end - from);
    if (found == nullptr)
      return 0;
    int column = static_cast<int>(static_cast<const char*>(found) - line.data());
    if (span.first == 0 || column < span.first || column > span.last) {
      Claim(column, LastColumn(end) - column + 1, ClassComment, CodeBlank);
      return column;
    }
    from = span.last + 1;
  }
  return 0;
}

// Columns first to last, none of them in the string.
void MarkSeparatorsIn(const WorkingCopy& line, int first, int last, RunList& list) {
  int runStart = 0;
  for (int column = first; column <= last; ++column) {
    char c = line[column];
    if (c != ' ' && c != ',') {
      if (runStart == 0)
        runStart = column;
      continue;
    }
    ColumnClass[column] = ClassSeparator;
    ColumnCode[column] = c == ',' ? CodeComma : CodeBlank;
    if (runStart != 0)
      list.runs[list.count++] = {runStart, column};
    runStart = 0;
  }
  if (runStart != 0)
    list.runs[list.count++] = {runStart, last + 1};
}

// Blanks and commas outside the string become separators; what lies between
// them is gathered as the runs that the two remaining steps look at.
// The blanks before the text start are separators already.
RunList MarkSeparators(const WorkingCopy& line, int start, int last, const StringSpan& span) {
  RunList list;
  if (span.first == 0 || span.first > last) {
    MarkSeparatorsIn(line, start, last, list);
    return list;
  }
  MarkSeparatorsIn(line, start, span.first - 1, list);
  MarkSeparatorsIn(line, span.last + 1, last, list);
  return list;
}

struct ShapeMatch {
  uint8_t syntaxClass = ClassError;
  uint8_t code = CodeUnknown;
  bool Found() const { return syntaxClass != ClassError; }
};

// The shape's characters are constants, so each check below is one compare.
bool MatchesText(const char* s, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (s[i] != text[i])
      return false;
  return true;
}

template <uint8_t Code>
bool MatchesLiteral(const char* s) {
  constexpr LiteralShape Shape = ShapeOf(Code);
  constexpr int Digits = Shape.DigitOffset();
  constexpr auto IsDigit = Shape.base == 16   ? IsHexDigit
                           : Shape.base == 10 ? IsDecimalDigit
                                              : IsBinaryDigit;
  if (!MatchesText(s, Shape.opening) || !AllOf(s + Digits, Shape.digits, IsDigit) ||
      !MatchesText(s + Digits + Shape.digits, Shape.closing))
    return false;
  if constexpr (Shape.base == 10)
    return ParseDecimalUpTo({s + Digits, Shape.digits}, INT32_MAX) <= Shape.largest;
  return true;
}

template <uint8_t Code>
ShapeMatch Literal(const char* s) {
  if (MatchesLiteral<Code>(s))
    return {ClassValue, Code};
  return {};
}

ShapeMatch Register(const char* s) {
  int number = RegisterNumber(s[0]);
  if (number >= 0)
    return {ClassRegister, static_cast<uint8_t>(number)};
  return {};
}
ShapeMatch RegisterPair(const char* s) {
  constexpr std::array<std::string_view, 5> Pairs = {"BC", "DE", "HL", "SP", "AF"};
  for (size_t i = 0; i < Pairs.size(); ++i) {
    if (std::string_view(s, 2) == Pairs[i])
      return {ClassRegister, static_cast<uint8_t>(CodePairBC + i)};
  }
  return {};
}
ShapeMatch IndirectPair(const char* s) {
  if (s[0] != '[' || s[3] != ']')
    return {};
  std::string_view pair(s + 1, 2);
  if (pair == "BC")
    return {ClassAddress, CodeIndirectBC};
  if (pair == "DE")
    return {ClassAddress, CodeIndirectDE};
  if (pair == "HL")
    return {ClassAddress, CodeIndirectHL};
  return {};
}
ShapeMatch BitOperand(const char* s) {
  int number = RegisterNumber(s[0]);
  if (number >= 0 && s[1] == '.' && s[2] >= '0' && s[2] <= '7')
    return {ClassRegister, static_cast<uint8_t>(CodeBitOperandB + number)};
  return {};
}
ShapeMatch Address(const char* s) {
  if (!MatchesLiteral<CodeAddress>(s))
    return {};
  return {ClassAddress, s[1] == 'F' && s[2] == 'F' ? CodeHighAddress : CodeAddress};
}

bool IsPixelDigit(uint8_t c) {
  return c >= '0' && c <= '3';
}
ShapeMatch PixelRow(const char* s) {
  if (AllOf(s, 8, IsPixelDigit))
    return {ClassValue, CodePixelRow};
  return {};
}
// These shapes are tried on every mnemonic and label of their length, so
// they test characters: comparing texts cost torvelix-asm 8 % more
// instructions on the 53,760-line source.
ShapeMatch IndirectC(const char* s) {
  if (s[0] == '[' && s[1] == 'C' && s[2] == ']')
    return {ClassAddress, CodeIndirectC};
  return {};
}
bool StartsWithBracketedHL(const char* s) {
  return s[0] == '[' && s[1] == 'H' && s[2] == 'L';
}
ShapeMatch StepHL(const char* s) {
  if (!StartsWithBracketedHL(s) || s[4] != ']')
    return {};
  if (s[3] == '+')
    return {ClassAddress, CodeIncrementHL};
  if (s[3] == '-')
    return {ClassAddress, CodeDecrementHL};
  return {};
}
ShapeMatch BitOperandHL(const char* s) {
  if (StartsWithBracketedHL(s) && s[3] == ']' && s[4] == '.' && s[5] >= '0' && s[5] <= '7')
    return {ClassRegister, CodeBitOperandHL};
  return {};
}
// "[!name]" or "[@name]": a memory operand named by a constant or a label.
ShapeMatch NamedAddress(const char* s, int length) {
  if (length < 4 || s[0] != '[' || s[length - 1] != ']')
    return {};
  if (s[1] == '!')
    return {ClassAddress, CodeConstantAddress};
  if (s[1] == '@')
    return {ClassAddress, CodeLabelAddress};
  return {};
}

constexpr int WidthOf(uint8_t code) {
  return ShapeOf(code).Width();
}

// A shape needs a delimiter on both sides, so it covers a whole run and the
// run's length picks the shapes to try. Where lengths are shared, a
// hexadecimal byte goes before a bit operand and [C], a decimal byte before
// an indirect pair, a hexadecimal word before [HL+] and [HL-], a decimal
// word before [HL].b.
ShapeMatch MatchFixedLength(const char* s, int length) {
  switch (length) {
    case 1:
      return Register(s);
    case 2:
      return RegisterPair(s);
    case WidthOf(CodeHexByte):
      if (ShapeMatch match = Literal<CodeHexByte>(s); match.Found())
        return match;
      if (ShapeMatch match = BitOperand(s); match.Found())
        return match;
      return IndirectC(s);
    case WidthOf(CodeDecByte):
      if (ShapeMatch match = Literal<CodeDecByte>(s); match.Found())
        return match;
      return IndirectPair(s);
    case WidthOf(CodeHexWord):
      if (ShapeMatch match = Literal<CodeHexWord>(s); match.Found())
        return match;
      return StepHL(s);
    case WidthOf(CodeDecWord):
      if (ShapeMatch match = Literal<CodeDecWord>(s); match.Found())
        return match;
      return BitOperandHL(s);
    case WidthOf(CodeAddress):
      return Address(s);
    case 8:
      return PixelRow(s);
    case WidthOf(CodeBinByte):
      return Literal<CodeBinByte>(s);
    case WidthOf(CodeBinWord):
      return Literal<CodeBinWord>(s);
    default:
      return {};
  }
}

// The fixed shapes, then the named memory operands, whose
// length is the name's.
ShapeMatch MatchShape(const char* s, int length) {
  if (ShapeMatch match = MatchFixedLength(s, length); match.Found())
    return match;
  return NamedAddress(s, length);
}

// "SP+" and the offset written straight after it are two tokens: the
// offset's run starts after the "+".
[[gnu::noinline]] void SplitStackOffset(Run& run) {
  Claim(run.first, 3, ClassRegister, CodeStackPlus);
  run.first += 3;
}

bool StartsWithStackPlus(const char* s, int length) {
  return length > 3 && s[0] == 'S' && s[1] == 'P' && s[2] == '+';
}

void MarkFixedShapes(const WorkingCopy& line, RunList& list) {
  for (int i = 0; i < list.count; ++i) {
    Run& run = list.runs[i];
    if (!IsDelimiterCode(ColumnCode[run.first - 1]) || !IsDelimiterCode(ColumnCode[run.after]))
      continue;
    if (StartsWithStackPlus(line.data() + run.first, run.after - run.first))
      SplitStackOffset(run);
    int length = run.after - run.first;
    ShapeMatch match = MatchShape(line.data() + run.first, length);
    if (match.Found())
      Claim(run.first, length, match.syntaxClass, match.code);
  }
}

// A listed mnemonic or directive, a label definition (a final ':'), a label
// reference (a leading '@'), a constant ('!') or a variable ('?'): each test
// that matches replaces what an earlier one gave, so a word like "@x:" ends
// as a label reference.
void ClassifyWord(std::string_view word, int first) {
  ShapeMatch rule;
  const ListedWord* listed = FindListedWord(word);
  if (listed != nullptr && listed->opcode >= 0) {
    rule = {ClassOpcode, CodeOpcode};
    ColumnWordNumber[first] = listed->opcode;
  }
  if (listed != nullptr && listed->directive >= 0) {
    rule = {ClassDirective, CodeDirective};
    ColumnWordNumber[first] = listed->directive;
  }
  if (word.back() == ':')
    rule = {ClassLabel, CodeLabelDefinition};
  if (word.front() == '@')
    rule = {ClassLabel, CodeLabelReference};
  if (word.front() == '!')
    rule = {ClassConstant, CodeConstant};
  if (word.front() == '?')
    rule = {ClassVariable, CodeVariable};
  if (rule.Found())
    Claim(first, static_cast<int>(word.size()), rule.syntaxClass, rule.code);
}

// A word starts after a blank or a comma (the guard column counts as a
// blank), so text glued to a closing quote is none.
void MarkWords(const WorkingCopy& line, const RunList& list) {
  for (int i = 0; i < list.count; ++i) {
    const Run& run = list.runs[i];
    char before = line[run.first - 1];
    bool afterStackPlus = ColumnCode[run.first - 1] == CodeStackPlus;
    if (ColumnClass[run.first] != ClassError || (before != ' ' && before != ',' && !afterStackPlus))
      continue;
    ClassifyWord(std::string_view(line.data() + run.first, run.after - run.first), run.first);
  }
}

}  // namespace

int OpcodeNumber(std::string_view word) {
  const ListedWord* listed = FindListedWord(word);
  return listed != nullptr ? listed->opcode : -1;
}

int DirectiveNumber(std::string_view word) {
  const ListedWord* listed = FindListedWord(word);
  return listed != nullptr ? listed->directive : -1;
}

bool IsBinaryDigit(uint8_t c) {
  return c == '0' || c == '1';
}
bool IsDecimalDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(uint8_t c) {
  return IsDecimalDigit(c) || (c >= 'A' && c <= 'F');
}

bool HoldsNoTokens(std::string_view text) {
  size_t start = FirstNonBlank(text);
  return start == text.size() || text[start] == ';';
}

// The text end is found on the line itself, so the blank line is done
// before any copy is made.
void AnalyzeLine(const SourceLine& text) {
  int end = TextEnd(text);
  int start = end == 0 ? 0 : TextStart(text);
  ResetColumns(start, end);
  LastCodedColumn = 0;
  if (end == 0)
    return;

  WorkingCopy line;
  line[0] = ' ';
  std::memcpy(line.data() + 1, text.data(), LineWidth);
  line[GuardRight] = ' ';

  StringSpan span = MarkString(line, end);
  int comment = MarkComment(line, end, span);
  // A comment reaches the text end: only the columns before it hold tokens.
  int last = comment != 0 ? comment - 1 : LastColumn(end);
  LastCodedColumn = last;
  RunList runs = MarkSeparators(line, start, last, span);
  MarkFixedShapes(line, runs);
  MarkWords(line, runs);
}
