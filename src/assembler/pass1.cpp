#include <fcntl.h>

#include <string>
#include <string_view>

#include "assembler/assembler.h"
#include "assembler/assembler_screen.h"
#include "assembler/compiled_lines.h"
#include "assembler/emission.h"
#include "assembler/encoder.h"
#include "assembler/include_files.h"
#include "assembler/name_index.h"
#include "assembler/tokenizer.h"
#include "editor/analyzer.h"
#include "platform/files.h"
#include "screen/helpers.h"
#include "state/session.h"
#include "store/line_store.h"

LabelEntry LabelTable[LabelSlots + 1];
ConstantEntry ConstantTable[ConstantSlots + 1];
VariableEntry VariableTable[VariableSlots + 1];
uint16_t LabelCount = 0;
uint16_t ConstantCount = 0;
uint16_t VariableCount = 0;

LabelOperandEntry LabelOperands[LabelOperandSlots];
int32_t LabelOperandCount = 0;

bool LineRecognised = false;
std::string LinePrefix;
int32_t CompiledLineCount = 0;

namespace {

constexpr size_t BinfileBlock = 1024;

NameIndex ConstantIndex;

uint16_t& ConstantSlot(std::string_view name) {
  return NameSlot(ConstantIndex, name, [](uint16_t entry, std::string_view wanted) {
    return IsSameName(ConstantTable[entry].name, wanted);
  });
}

// A look-up gives the first entry of a name, so a later one of the same
// stored name is not indexed.
void AddToConstantIndex(uint16_t entry) {
  uint16_t& slot = ConstantSlot(ConstantTable[entry].name);
  if (slot == 0)
    slot = entry;
}

// The line whose number LinePrefix still has to be written for, or 0: the
// prefix is only made when a message needs it.
int32_t PendingPrefixLine = 0;

std::string StoredName(std::string_view name) {
  return std::string(name.substr(0, SymbolNameWidth));
}

// The characters between a string token's quotes.
std::string_view BetweenQuotes(std::string_view text) {
  if (text.size() < 2)
    return {};
  return text.substr(1, text.size() - 2);
}

void DefineLabel() {
  LineRecognised = true;
  CheckTokenLimit(1);
  std::string_view token = TokenTable[1].text;
  // Names that differ only past the stored width would be stored equal, and
  // a reference could then silently take either address.
  std::string name = StoredName(token.substr(0, token.size() - 1));
  bool duplicate = false;
  for (int i = 1; i <= LabelCount; ++i) {
    if (IsSameName(LabelTable[i].name, name)) {
      AddLineMessage(": Duplicate label found.");
      duplicate = true;
    }
  }
  if (duplicate)
    return;
  if (LabelCount >= LabelSlots) {
    AddLineMessage(": Too many labels.");
    return;
  }
  ++LabelCount;
  LabelTable[LabelCount].name = name;
  LabelTable[LabelCount].address = LocationCounter;
}

void DefineConstant() {
  CheckTokenLimit(3);
  const Token& name = TokenTable[2];
  const Token& value = TokenTable[3];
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
  if (ConstantCount >= ConstantSlots) {
    AddLineMessage(": Too many constants.");
    return;
  }
  ++ConstantCount;
  ConstantEntry& entry = ConstantTable[ConstantCount];
  entry.name = StoredName(name.text);
  entry.value = value.value;
  entry.size = value.kind == CodeHexWord ? 2 : 1;
  AddToConstantIndex(ConstantCount);
}

// A byte literal skips forward; the counter wraps at 16 bits like any
// advance.
void SetOrigin() {
  CheckTokenLimit(2);
  const Token& origin = TokenTable[2];
  if (origin.kind == CodeHexWord) {
    LocationCounter = origin.value;
  } else if (IsByteLiteral(origin.kind)) {
    LocationCounter = static_cast<uint16_t>(LocationCounter + origin.value);
  } else {
    AddLineMessage(": Word or Byte expected.");
  }
}

// A constant item of a data list, emitted when it has the list's size.
void EmitConstantItem(const Token& entry, bool words) {
  const ConstantEntry* constant = ConstantOfSize(entry.text, words ? 2 : 1);
  if (constant == nullptr)
    return;
  EmitByte(LocationCounter, static_cast<uint8_t>(constant->value), UsageUsed, true);
  if (words)
    EmitByte(LocationCounter, static_cast<uint8_t>(constant->value >> 8), UsageUsed, true);
}

// Data lists alternate items and commas from entry 2 on.
void EmitDataList(bool words) {
  for (int k = 2; k <= TokenCount; ++k) {
    const Token& entry = TokenTable[k];
    bool isConstant = entry.kind == CodeConstant;
    bool isItem = words ? entry.kind == CodeHexWord : IsByteLiteral(entry.kind);
    bool isComma = entry.text == ",";
    if (k % 2 == 0) {
      if (isConstant) {
        EmitConstantItem(entry, words);
      } else if (isItem && words) {
        EmitByte(LocationCounter, static_cast<uint8_t>(entry.value), UsageUsed, true);
        EmitByte(LocationCounter, static_cast<uint8_t>(entry.value >> 8), UsageUsed, true);
      } else if (isItem) {
        EmitByte(LocationCounter, static_cast<uint8_t>(entry.value), UsageUsed, true);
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
  int last = TokenDroppedUnknown ? TokenCount + 1 : TokenCount;
  TokenDroppedUnknown = false;
  bool wellFormed = last >= 2;
  for (int k = 2; k <= last; ++k) {
    const Token& entry = TokenTable[k];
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
  for (int k = 2; k <= TokenCount; k += 2) {
    EmitByte(LocationCounter, static_cast<uint8_t>(TokenTable[k].value), UsageUsed, true);
    EmitByte(LocationCounter, static_cast<uint8_t>(TokenTable[k].value >> 8), UsageUsed, true);
  }
}

void EmitText() {
  CheckTokenLimit(2);
  if (TokenTable[2].kind != CodeString) {
    AddLineMessage(": String expected.");
    return;
  }
  for (char c : BetweenQuotes(TokenTable[2].text))
    EmitByte(LocationCounter, static_cast<uint8_t>(c), UsageUsed, true);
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
      pastTheImage = LocationCounter >= RomSize;
      EmitByte(LocationCounter, block[i], UsageUsed, true);
    }
  } while (count > 0 && !pastTheImage && SessionState.MessageCount < MessageSlots);
  return count >= 0;
}

void IncludeFile() {
  CheckTokenLimit(2);
  if (TokenTable[2].kind != CodeString) {
    AddLineMessage(": String expected.");
    return;
  }
  std::string name = IncludeFileName(TokenTable[2].text);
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
  int number = TokenDirectiveNumber(TokenTable[1]);
  if (number < 0)
    return false;
  LineRecognised = true;
  Directives[number].handle();
  return true;
}

// Called before the line's instruction is encoded: its opcode goes to the
// location counter as it is now.
void RecordLabelOperand(int32_t number) {
  const Token* operand = LabelOperand();
  if (operand == nullptr || LabelOperandCount == LabelOperandSlots)
    return;
  LabelOperands[LabelOperandCount++] = {number, LocationCounter, operand->text,
                                        LineJumpsRelative()};
}

void WritePendingPrefix() {
  if (PendingPrefixLine == 0)
    return;
  LinePrefix = WordToText(static_cast<uint16_t>(PendingPrefixLine), 1, ' ');
  PendingPrefixLine = 0;
}

void HandleLine(int32_t number) {
  ShowPassProgress(Pass1LineRow, number);
  LineRecognised = false;
  std::string_view text = CompiledLines.text(number);
  PendingPrefixLine = number;
  // Blank and comment lines are most of a source and hold nothing to do;
  // the next line's tokenizing clears what the table still holds.
  if (HoldsNoTokens(text))
    return;
  SourceLine line = MakeLine(text);
  AnalyzeLine(line);
  TokenizeLine(line);
  RecordLabelOperand(number);
  // A line whose only word is unrecognised has no counted token, yet it is
  // no blank line.
  if (TokenCount == 0 && TokenTable[1].kind == KindEmpty)
    LineRecognised = true;
  if (TokenOverflow)
    AddLineMessage(": Too many stuff on line.");
  if (TokenTable[1].kind == CodeLabelDefinition) {
    DefineLabel();
  } else if (!HandleDirective()) {
    HandleInstruction();
  }
  // A line of one unrecognised word has its "No code found" message.
  if (TokenDroppedUnknown && TokenCount > 0)
    AddLineMessage(": Unrecognised word at end of line.");
  if (!LineRecognised)
    AddLineMessage(": No code found/error.");
}

}  // namespace

void AddLineMessage(std::string_view text) {
  WritePendingPrefix();
  std::string message = LinePrefix;
  message += text;
  AddMessage(message);
}

void ResetLinePrefix() {
  LinePrefix.clear();
  PendingPrefixLine = 0;
}

// An overflowing line has had its message already.
void CheckTokenLimit(int limit) {
  if (TokenCount > limit && !TokenOverflow)
    AddLineMessage(": Too many stuff on line.");
}

const ConstantEntry* FindConstant(std::string_view name) {
  uint16_t entry = ConstantSlot(name);
  return entry != 0 ? &ConstantTable[entry] : nullptr;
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
  ClearNameIndex(ConstantIndex);
  for (uint16_t i = 1; i <= ConstantCount && i <= ConstantSlots; ++i)
    AddToConstantIndex(i);
}

void ClearSymbolTables() {
  for (LabelEntry& entry : LabelTable)
    entry = LabelEntry{};
  for (ConstantEntry& entry : ConstantTable)
    entry = ConstantEntry{};
  for (VariableEntry& entry : VariableTable)
    entry = VariableEntry{};
  LabelCount = 0;
  ConstantCount = 0;
  VariableCount = 0;
  LabelOperandCount = 0;
  ClearNameIndex(ConstantIndex);
}

void RunPass1() {
  int32_t lastHandled = 0;
  for (int32_t number = 1; number <= CompiledLineCount; ++number) {
    if (SessionState.MessageCount >= MessageSlots)
      break;
    HandleLine(number);
    lastHandled = number;
  }
  ShowLinesReached(Pass1LineRow, lastHandled, CompiledLineCount);
  WritePendingPrefix();
}
