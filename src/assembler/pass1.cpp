#include <fcntl.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/assembler.h"
#include "assembler/compiled_lines.h"
#include "assembler/emission.h"
#include "assembler/encoder.h"
#include "assembler/include_files.h"
#include "assembler/name_index.h"
#include "assembler/tokenizer.h"
#include "editor/analyzer.h"
#include "platform/files.h"
#include "platform/helpers.h"
#include "store/line_store.h"

namespace {

constexpr size_t BinfileBlock = 1024;

uint16_t& ConstantSlot(std::string_view name) {
  return NameSlot(Compiling->ConstantIndex, name, [](uint16_t entry, std::string_view wanted) {
    return IsSameName(Compiling->ConstantTable[entry].name, wanted);
  });
}

// A look-up gives the first entry of a name, so a later one of the same
// stored name is not indexed.
void AddToConstantIndex(uint16_t entry) {
  uint16_t& slot = ConstantSlot(Compiling->ConstantTable[entry].name);
  if (slot == 0)
    slot = entry;
}

std::string_view StoredName(std::string_view name) {
  return name.substr(0, SymbolNameWidth);
}

// The characters between a string token's quotes.
std::string_view BetweenQuotes(std::string_view text) {
  if (text.size() < 2)
    return {};
  return text.substr(1, text.size() - 2);
}

void DefineLabel() {
  Compiling->LineRecognised = true;
  CheckTokenLimit(1);
  std::string_view token = Compiling->Tokens.Table[1].text;
  // Names that differ only past the stored width would be stored equal, and
  // a reference could then silently take either address.
  std::string_view name = StoredName(token.substr(0, token.size() - 1));
  bool duplicate = false;
  for (int i = 1; i <= Compiling->LabelCount; ++i) {
    if (IsSameName(Compiling->LabelTable[i].name, name)) {
      AddLineMessage(": Duplicate label found.");
      duplicate = true;
    }
  }
  if (duplicate)
    return;
  if (Compiling->LabelCount >= LabelSlots) {
    AddLineMessage(": Too many labels.");
    return;
  }
  ++Compiling->LabelCount;
  Compiling->LabelTable[Compiling->LabelCount].name = name;
  Compiling->LabelTable[Compiling->LabelCount].address = Compiling->LocationCounter;
}

void DefineConstant() {
  CheckTokenLimit(3);
  const Token& name = Compiling->Tokens.Table[2];
  const Token& value = Compiling->Tokens.Table[3];
  if (name.kind != CodeConstant) {
    AddLineMessage(": constant name expected.");
    return;
  }
  if (!IsByteLiteral(value.kind) && value.kind != CodeHexWord) {
    AddLineMessage(": Byte or Word expected.");
    return;
  }
  // Stored names are compared, as for labels.
  if (FindConstant(StoredName(name.text)) != nullptr) {
    AddLineMessage(": Duplicate constant name.");
    return;
  }
  if (Compiling->ConstantCount >= ConstantSlots) {
    AddLineMessage(": Too many constants.");
    return;
  }
  ++Compiling->ConstantCount;
  ConstantEntry& entry = Compiling->ConstantTable[Compiling->ConstantCount];
  entry.name = StoredName(name.text);
  entry.value = value.value;
  entry.size = value.kind == CodeHexWord ? 2 : 1;
  AddToConstantIndex(Compiling->ConstantCount);
}

// A byte literal skips forward; the counter wraps at 16 bits like any
// advance.
void SetOrigin() {
  CheckTokenLimit(2);
  const Token& origin = Compiling->Tokens.Table[2];
  if (origin.kind == CodeHexWord) {
    Compiling->LocationCounter = origin.value;
  } else if (IsByteLiteral(origin.kind)) {
    Compiling->LocationCounter = static_cast<uint16_t>(Compiling->LocationCounter + origin.value);
  } else {
    AddLineMessage(": Word or Byte expected.");
  }
  Compiling->LineStart = Compiling->LocationCounter;
}

// A constant item of a data list, emitted when it has the list's size.
void EmitConstantItem(const Token& entry, bool words) {
  const ConstantEntry* constant = ConstantOfSize(entry.text, words ? 2 : 1);
  if (constant == nullptr)
    return;
  EmitByte(Compiling->LocationCounter, static_cast<uint8_t>(constant->value), UsageUsed, true);
  if (words)
    EmitByte(Compiling->LocationCounter, static_cast<uint8_t>(constant->value >> 8), UsageUsed,
             true);
}

// Data lists alternate items and commas from entry 2 on.
void EmitDataList(bool words) {
  for (int k = 2; k <= Compiling->Tokens.Count; ++k) {
    const Token& entry = Compiling->Tokens.Table[k];
    bool isConstant = entry.kind == CodeConstant;
    bool isItem = words ? entry.kind == CodeHexWord : IsByteLiteral(entry.kind);
    bool isComma = entry.text.IsComma();
    if (k % 2 == 0) {
      if (isConstant) {
        EmitConstantItem(entry, words);
      } else if (isItem && words) {
        EmitByte(Compiling->LocationCounter, static_cast<uint8_t>(entry.value), UsageUsed, true);
        EmitByte(Compiling->LocationCounter, static_cast<uint8_t>(entry.value >> 8), UsageUsed,
                 true);
      } else if (isItem) {
        EmitByte(Compiling->LocationCounter, static_cast<uint8_t>(entry.value), UsageUsed, true);
      } else {
        AddLineMessage(words ? ": HexWord expected." : ": Byte expected.");
      }
    } else if (!isComma) {
      AddLineMessage(": [,] expected.");
    }
    if (!isComma && !isItem && !isConstant)
      AddLineMessage(": Error found.");
  }
}

// Pixel rows alternate with commas like a data list; a line with any fault
// emits nothing. A misshapen last row is an unrecognised word, which this
// message names better.
bool PixelRowsAreWellFormed() {
  LineTokens& tokens = Compiling->Tokens;
  int last = tokens.DroppedUnknown ? tokens.Count + 1 : tokens.Count;
  tokens.DroppedUnknown = false;
  bool wellFormed = last >= 2;
  for (int k = 2; k <= last; ++k) {
    const Token& entry = tokens.Table[k];
    if (k % 2 == 0 && entry.kind != CodePixelRow) {
      AddLineMessage(": Pixel row expected.");
      wellFormed = false;
    } else if (k % 2 == 1 && entry.kind != KindComma) {
      AddLineMessage(": [,] expected.");
      wellFormed = false;
    }
  }
  if (last < 2)
    AddLineMessage(": Pixel row expected.");
  return wellFormed;
}

void EmitPixelRows() {
  if (!PixelRowsAreWellFormed())
    return;
  const LineTokens& tokens = Compiling->Tokens;
  for (int k = 2; k <= tokens.Count; k += 2) {
    uint16_t row = tokens.Table[k].value;
    EmitByte(Compiling->LocationCounter, static_cast<uint8_t>(row), UsageUsed, true);
    EmitByte(Compiling->LocationCounter, static_cast<uint8_t>(row >> 8), UsageUsed, true);
  }
}

void EmitText() {
  CheckTokenLimit(2);
  if (Compiling->Tokens.Table[2].kind != CodeString) {
    AddLineMessage(": String expected.");
    return;
  }
  for (char c : BetweenQuotes(Compiling->Tokens.Table[2].text))
    EmitByte(Compiling->LocationCounter, static_cast<uint8_t>(c), UsageUsed, true);
}

// Once a byte falls past the image, so would every later one: the line's
// one "Out of memory" message says it all, and the rest of the file is not
// read. Once the message list is full nothing more can show either. Returns
// false when a read fails.
bool EmitFileBytes(int fd) {
  uint8_t block[BinfileBlock];
  ssize_t count = 0;
  bool pastTheImage = false;
  do {
    count = FileRead(fd, block, sizeof block);
    for (ssize_t i = 0; i < count && !pastTheImage; ++i) {
      pastTheImage = Compiling->LocationCounter >= RomSize;
      EmitByte(Compiling->LocationCounter, block[i], UsageUsed, true);
    }
  } while (count > 0 && !pastTheImage && Compiling->MessageCount < MessageSlots);
  return count >= 0;
}

void IncludeFile() {
  CheckTokenLimit(2);
  if (Compiling->Tokens.Table[2].kind != CodeString) {
    AddLineMessage(": String expected.");
    return;
  }
  std::string name = IncludeFileName(Compiling->Tokens.Table[2].text);
  std::string path;
  if (!FindIncludeFile(name, path)) {
    AddLineMessage(": File not found.");
    return;
  }
  int fd = FileOpen(path, O_RDONLY | O_NOCTTY);
  if (fd < 0) {
    AddLineMessage(": Cannot read file.");
    return;
  }
  bool read = EmitFileBytes(fd);
  if (!FileClose(fd) || !read)
    AddLineMessage(": Cannot read file.");
}

struct Directive {
  std::string_view name;
  void (*handle)();
};

// In the order of DirectiveWords, so a directive's number picks its handler.
constexpr Directive Directives[] = {
    {".org", SetOrigin},
    {".binfile", IncludeFile},
    {".equ", DefineConstant},
    {".db", [] { EmitDataList(false); }},
    {".dw", [] { EmitDataList(true); }},
    {".dt", EmitText},
    {".dp", EmitPixelRows},
};

constexpr bool DirectivesFollowTheAnalyzer() {
  for (size_t i = 0; i < DirectiveWords.size(); ++i) {
    if (Directives[i].name != DirectiveWords[i])
      return false;
  }
  return std::size(Directives) == DirectiveWords.size();
}
static_assert(DirectivesFollowTheAnalyzer());

bool HandleDirective() {
  int number = TokenDirectiveNumber(Compiling->Tokens.Table[1]);
  if (number < 0)
    return false;
  Compiling->LineRecognised = true;
  Directives[number].handle();
  return true;
}

// A reference whose "@" stands in column 78 keeps no character of its run,
// not even the "@", so its name is empty.
std::string_view ReferencedName(std::string_view operand) {
  return operand.empty() ? operand : operand.substr(1);
}

// Called before the line's instruction is encoded: its opcode goes to the
// location counter as it is now.
void RecordLabelOperand(int32_t number) {
  const Token* operand = LabelOperand();
  std::vector<LabelOperandEntry>& operands = Compiling->LabelOperands;
  if (operand == nullptr || operands.size() == LabelOperandSlots)
    return;
  std::string_view name = ReferencedName(operand->text);
  operands.push_back({number, Compiling->LocationCounter, LineJumpsRelative(),
                      static_cast<uint8_t>(name.size()), name});
}

void WritePendingPrefix() {
  if (Compiling->PendingPrefixLine == 0)
    return;
  Compiling->LinePrefix = WordToText(static_cast<uint16_t>(Compiling->PendingPrefixLine), 1, ' ');
  Compiling->PendingPrefixLine = 0;
}

void HandleLine(int32_t number) {
  Compilation& compilation = *Compiling;
  compilation.LineRecognised = false;
  std::string_view text = CompiledLines.text(number);
  compilation.PendingPrefixLine = number;
  // Blank and comment lines are most of a source and hold nothing to do;
  // the next line's tokenizing clears what the table still holds.
  if (HoldsNoTokens(text))
    return;
  SourceLine line;
  FillLine(line, text);
  AnalyzeLine(line);
  TokenizeLine(line, compilation.Tokens);
  RecordLabelOperand(number);
  // A line whose only word is unrecognised has no counted token, yet it is
  // no blank line.
  if (compilation.Tokens.Count == 0 && compilation.Tokens.Table[1].kind == KindEmpty)
    compilation.LineRecognised = true;
  if (compilation.Tokens.Overflow)
    AddLineMessage(": Too many stuff on line.");
  if (compilation.Tokens.Table[1].kind == CodeLabelDefinition) {
    DefineLabel();
  } else if (!HandleDirective()) {
    HandleInstruction();
  }
  // A line of one unrecognised word has its "No code found" message.
  if (compilation.Tokens.DroppedUnknown && compilation.Tokens.Count > 0)
    AddLineMessage(": Unrecognised word at end of line.");
  if (!compilation.LineRecognised)
    AddLineMessage(": No code found/error.");
}

}  // namespace

void AddLineMessage(std::string_view text) {
  WritePendingPrefix();
  std::string message = Compiling->LinePrefix;
  message += text;
  AddMessage(message);
}

void ResetLinePrefix() {
  Compiling->LinePrefix.clear();
  Compiling->PendingPrefixLine = 0;
}

// An overflowing line has had its message already.
void CheckTokenLimit(int limit) {
  if (Compiling->Tokens.Count > limit && !Compiling->Tokens.Overflow)
    AddLineMessage(": Too many stuff on line.");
}

const ConstantEntry* FindConstant(std::string_view name) {
  uint16_t entry = ConstantSlot(name);
  return entry != 0 ? &Compiling->ConstantTable[entry] : nullptr;
}

const ConstantEntry* ConstantOfSize(std::string_view name, uint8_t size) {
  if (name.size() > SymbolNameWidth) {
    AddLineMessage(": Name longer than 21 characters.");
    return nullptr;
  }
  const ConstantEntry* constant = FindConstant(name);
  if (constant == nullptr) {
    AddLineMessage(": Constant name not found.");
    return nullptr;
  }
  if (constant->size != size) {
    AddLineMessage(size == 1 ? ": Constant must be a Byte." : ": Constant must be a Word.");
    return nullptr;
  }
  return constant;
}

void IndexConstants() {
  ClearNameIndex(Compiling->ConstantIndex);
  for (uint16_t i = 1; i <= Compiling->ConstantCount && i <= ConstantSlots; ++i)
    AddToConstantIndex(i);
}

// Only the entries up to a table's count are ever read: those are emptied,
// and no page of the rest is touched.
void ClearSymbolTables() {
  Compilation& compilation = *Compiling;
  std::fill_n(compilation.LabelTable, std::min<int>(compilation.LabelCount, LabelSlots) + 1,
              LabelEntry{});
  std::fill_n(compilation.ConstantTable,
              std::min<int>(compilation.ConstantCount, ConstantSlots) + 1, ConstantEntry{});
  std::fill_n(compilation.VariableTable,
              std::min<int>(compilation.VariableCount, VariableSlots) + 1, VariableEntry{});
  Compiling->LabelCount = 0;
  Compiling->ConstantCount = 0;
  Compiling->VariableCount = 0;
  Compiling->LabelOperands.clear();
  Compiling->LabelOperands.reserve(LabelOperandSlots);
  ClearNameIndex(Compiling->ConstantIndex);
}

namespace {

// A line that emitted bytes for a mnemonic; a blank or comment line leaves
// the last line's tokens, but emits nothing.
bool EmittedAnInstruction(const Compilation& compilation, uint16_t bytes) {
  return bytes != 0 && compilation.Tokens.Table[1].kind == CodeOpcode;
}

void MapLine(Compilation& compilation, int32_t number) {
  auto bytes = static_cast<uint16_t>(compilation.LocationCounter - compilation.LineStart);
  compilation.LineExtents[static_cast<size_t>(number)] = {compilation.LineStart, bytes};
  if (EmittedAnInstruction(compilation, bytes))
    compilation.LineIsInstruction.set(static_cast<size_t>(number));
}

}  // namespace

// Each line's address is where its bytes began, or for an origin where the
// counter stands after it. Marked hot: with link-time optimisation the
// compiler sees it run once, judges the branches of its loop cold and
// copies the short texts of tokens with a string instruction there, which
// takes about 9 ns a copy on the development machine instead of 1.
[[gnu::hot]] void RunPass1(WorkReport& report) {
  Compilation& compilation = *Compiling;
  report.Begin("Compiling...", compilation.CompiledLineCount);
  compilation.LineExtents.clear();
  if (compilation.MapsLines) {
    compilation.LineExtents.resize(static_cast<size_t>(compilation.CompiledLineCount) + 1);
    compilation.LineIsInstruction.reset();
  }
  int32_t lastHandled = 0;
  for (int32_t number = 1; number <= compilation.CompiledLineCount; ++number) {
    if (compilation.MessageCount >= MessageSlots)
      break;
    if (number % ProgressInterval == 0)
      report.Progress(number);
    compilation.EmittingLine = number;
    compilation.LineStart = compilation.LocationCounter;
    HandleLine(number);
    if (compilation.MapsLines)
      MapLine(compilation, number);
    lastHandled = number;
  }
  compilation.EmittingLine = 0;
  report.End(lastHandled);
  WritePendingPrefix();
}
