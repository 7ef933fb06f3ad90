// A compilation's whole state: the tables pass 1 fills, the image, the
// messages, the output step's outcome and the map of what each source line
// emitted. A caller makes one, runs it with CompileSource and reads it; the
// passes reach the one being run through Compiling.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/emission.h"
#include "assembler/name_index.h"
#include "assembler/tokenizer.h"
#include "store/line_store.h"

constexpr int LabelSlots = 128;
constexpr int ConstantSlots = 500;
constexpr int VariableSlots = 500;
constexpr int SymbolNameWidth = 21;

// A symbol's name as the tables keep it, cut to SymbolNameWidth characters.
// Kept in the entry itself, the tables need no construction: a compilation
// touches only the pages of the entries it fills (each page first touched
// costs about 2 us on the development machine).
class SymbolName {
 public:
  constexpr SymbolName() = default;
  SymbolName(std::string_view text)
      : length_(static_cast<uint8_t>(std::min<size_t>(text.size(), SymbolNameWidth))) {
    std::copy_n(text.data(), length_, chars_.data());
  }
  SymbolName(const char* text) : SymbolName(std::string_view(text)) {}
  operator std::string_view() const { return {chars_.data(), length_}; }
  bool operator==(std::string_view other) const { return std::string_view(*this) == other; }
  size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  char back() const { return chars_[length_ - 1]; }

 private:
  std::array<char, SymbolNameWidth> chars_{};
  uint8_t length_ = 0;
};

struct LabelEntry {
  SymbolName name;
  uint16_t address = 0;
};
struct ConstantEntry {
  SymbolName name;  // with its leading "!"
  uint16_t value = 0;
  uint8_t size = 0;  // 1 byte, 2 word
};
struct VariableEntry {
  SymbolName name;
  uint16_t value = 0;
};

// The label operands of the lines pass 1 read, in source order, each with
// the address of the opcode whose placeholders it fills in pass 2. A
// compilation that reaches pass 2 placed each opcode at an address of its
// own, so the image bounds how many there can be; any beyond come with a
// message.
struct LabelOperandEntry {
  int32_t line = 0;
  uint16_t opcodeAddress = 0;
  bool relative = false;   // one byte, the offset from the address after it
  uint8_t nameLength = 0;  // as written: a name longer than it keeps is never found
  SymbolName name;         // without its "@"
};
constexpr int LabelOperandSlots = RomSize;

// What one source line emitted: bytes went to the image from address on,
// as the location counter counted them. A line that emitted nothing has the
// address the counter stood at after it (a label's, an origin's).
struct LineExtent {
  uint16_t address = 0;
  uint16_t bytes = 0;  // a line stops emitting at the end of the image
};
// The same, and whether the bytes are one instruction.
struct LineSpan {
  uint16_t address = 0;
  uint16_t bytes = 0;        // a line stops emitting at the end of the image
  bool instruction = false;  // the bytes are one CPU instruction, not data
};

// The output step's outcome when it could not create, write or close one of
// its files: which one, and the system's reason.
struct OutputOutcome {
  bool failed = false;
  std::string file;
  std::string reason;
};

// Made value-initialised (in static storage, by make_unique or as
// Compilation{}), a compilation starts empty; the constructor leaves the
// image and address tables to that zeroing, so that the pages of a static
// one are not touched before a compilation needs them.
struct Compilation {
  LineTokens Tokens;  // the line pass 1 is on

  // Entries from 1; entry 0 is unused.
  LabelEntry LabelTable[LabelSlots + 1];
  ConstantEntry ConstantTable[ConstantSlots + 1];
  VariableEntry VariableTable[VariableSlots + 1];
  uint16_t LabelCount = 0;
  uint16_t ConstantCount = 0;
  uint16_t VariableCount = 0;
  NameIndex ConstantIndex;  // by the full token text, kept by pass 1
  NameIndex LabelIndex;     // made from LabelTable when pass 2 starts

  // Room for LabelOperandSlots is taken once: a short source touches little
  // of it.
  std::vector<LabelOperandEntry> LabelOperands;

  uint8_t RomImage[RomSize];
  uint8_t RomUsage[RomSize];  // UsageFree, UsageUsed, UsageLabelOpcode, UsageRelativeOpcode
  // Set by the owner of a record that no compilation has used yet and that
  // holds zeros (static storage): clearing the image, its usage and its
  // address map would then only touch each of their 32 pages first, which
  // costs a short source about 75 us.
  bool ImageHoldsZeros = false;
  uint16_t LocationCounter = 0;
  std::string MessageList[MessageSlots + 1];  // slots 1 to 44, as the pane shows them
  uint8_t MessageCount = 0;
  // Beside each message: its whole text, which the pane may cut, and the
  // source line it belongs to (0 for a message of no one line).
  std::string MessageWhole[MessageSlots + 1];
  int32_t MessageLine[MessageSlots + 1] = {};

  // The line pass 1 is handling.
  bool LineRecognised = false;
  std::string LinePrefix;  // the line number as text, no leading blanks
  // The line whose number LinePrefix still has to be written for, or 0: the
  // prefix is only made when a message needs it.
  int32_t PendingPrefixLine = 0;

  // The last non-blank line of the source, the last line pass 1 reads; no
  // line source holds more than the largest store.
  int32_t CompiledLineCount = 0;
  OutputOutcome Output;

  // Whether pass 1 keeps the line map below. The editor reads it (the
  // debugger, the messages' lines, the figures of a line) and so does the
  // listing; a batch compilation without one leaves it empty and saves its
  // pages and its work, 4 % of the time of a long source.
  bool MapsLines = true;
  // Entry n for line n, from 1 to CompiledLineCount: where its bytes began
  // and how many the location counter counted, and whether they are one
  // instruction. Lines pass 1 did not reach emitted nothing.
  std::vector<LineExtent> LineExtents;
  std::bitset<LargestStoreLines + 1> LineIsInstruction;
  // The line whose byte was placed at each address, 0 for none.
  uint16_t AddressLine[RomSize];
  // The line now emitting, 0 outside pass 1, and where its bytes began; an
  // origin moves that to where the next byte goes.
  int32_t EmittingLine = 0;
  uint16_t LineStart = 0;
};

// The compilation the passes are working on.
extern Compilation* Compiling;

// What line emitted; an empty span for a line outside the map.
LineSpan LineEmitted(const Compilation& compilation, int32_t line);
// The line that emitted the byte at address, or 0 when none did (pass 2's
// address bytes belong to the line of their opcode).
int32_t LineAtAddress(const Compilation& compilation, uint16_t address);
