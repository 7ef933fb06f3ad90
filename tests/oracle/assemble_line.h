// Runs one source line through the analyzer, the tokenizer and the
// instruction handlers, as pass 1 does, and collects what it produced.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/assembler.h"
#include "assembler/emission.h"
#include "assembler/encoder.h"
#include "assembler/tokenizer.h"
#include "editor/analyzer.h"
#include "store/line_store.h"

struct LineResult {
  bool accepted = false;
  std::vector<uint8_t> bytes;  // from 0000h up to LocationCounter
  std::vector<uint8_t> usage;
  std::vector<std::string> messages;
};

// The compilation lines are assembled in, made once and made Compiling.
inline Compilation& LineCompilation() {
  static std::unique_ptr<Compilation> compilation = std::make_unique<Compilation>();
  Compiling = compilation.get();
  return *compilation;
}

inline LineResult AssembleLine(std::string_view text) {
  Compilation& compilation = LineCompilation();
  ClearImageAndMessages();
  compilation.LinePrefix.assign(1,
                                '1');  // line 1: assigning a literal trips a false GCC 12 warning
  compilation.LineRecognised = false;
  SourceLine line = MakeLine(text);
  AnalyzeLine(line);
  TokenizeLine(line, compilation.Tokens);
  LineResult result;
  result.accepted = HandleInstruction();
  for (int address = 0; address < compilation.LocationCounter && address < RomSize; ++address) {
    result.bytes.push_back(compilation.RomImage[address]);
    result.usage.push_back(compilation.RomUsage[address]);
  }
  for (int i = 1; i <= compilation.MessageCount; ++i)
    result.messages.push_back(compilation.MessageList[i]);
  return result;
}

inline std::string HexBytes(const std::vector<uint8_t>& bytes) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string text;
  for (uint8_t byte : bytes) {
    if (!text.empty())
      text += ' ';
    text += Digits[byte >> 4];
    text += Digits[byte & 0x0F];
  }
  return text;
}
