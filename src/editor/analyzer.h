// The line analyzer: the single lexical definition of the source language.
// Gives each of a line's 78 columns a syntax class and a token code.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "store/line_store.h"

enum SyntaxClass : uint8_t {
  ClassComment = 1,
  ClassString = 2,
  ClassValue = 3,
  ClassRegister = 4,
  ClassAddress = 5,
  ClassLabel = 6,
  ClassOpcode = 7,
  ClassDirective = 8,
  ClassConstant = 10,
  ClassVariable = 11,
  ClassSeparator = 31,
  ClassError = 32,
};

// The code every column of a recognised token carries. A register's code is
// its 3-bit CPU number, so [HL] sits between L and A; a pair's code is 10 +
// its 2-bit number; a bit operand's is 100 + its register's number.
enum TokenCode : uint8_t {
  CodeRegisterB = 0,
  CodeRegisterC = 1,
  CodeRegisterD = 2,
  CodeRegisterE = 3,
  CodeRegisterH = 4,
  CodeRegisterL = 5,
  CodeIndirectHL = 6,
  CodeRegisterA = 7,
  CodeConstantAddress = 8,  // [!name]
  CodeLabelAddress = 9,     // [@name]
  CodePairBC = 10,
  CodePairDE = 11,
  CodePairHL = 12,
  CodePairSP = 13,
  CodePairAF = 14,
  CodeIndirectBC = 15,
  CodeIndirectDE = 16,
  CodeIndirectC = 17,    // [C], the high page at FF00h + C
  CodeIncrementHL = 18,  // [HL+]
  CodeDecrementHL = 19,  // [HL-]
  CodeAddress = 20,
  CodeHighAddress = 21,
  CodeStackPlus = 22,  // the "SP+" before an offset
  CodeHexByte = 30,
  CodeDecByte = 31,
  CodeBinByte = 32,
  CodePixelRow = 33,  // eight digits 0 to 3
  CodeHexWord = 35,
  CodeDecWord = 36,
  CodeBinWord = 37,
  CodeString = 40,
  CodeOpcode = 50,
  CodeDirective = 60,
  CodeLabelDefinition = 70,
  CodeLabelReference = 71,
  CodeConstant = 80,
  CodeVariable = 85,
  CodeBitOperandB = 100,
  CodeBitOperandHL = 106,
  CodeBitOperandA = 107,
  CodeComma = 253,
  CodeBlank = 254,
  CodeUnknown = 255,
};

constexpr std::array<std::string_view, 65> OpcodeWords = {
    "nop", "mov",  "ld",    "ldi",  "inc",   "dec",  "and",  "or",    "xor",    "not",   "cpl",
    "cma", "add",  "sub",   "cmp",  "bit",   "test", "res",  "clr",   "set",    "swap",  "push",
    "pop", "jmp",  "jz",    "jnz",  "jc",    "jnc",  "call", "callz", "callnz", "callc", "callnc",
    "ret", "retz", "retnz", "retc", "retnc", "reti", "daa",  "di",    "ei",     "rst",   "halt",
    "adc", "sbc",  "rlc",   "rrc",  "rl",    "rr",   "sla",  "sra",   "srl",    "rlca",  "rrca",
    "rla", "rra",  "scf",   "ccf",  "stop",  "jr",   "jrz",  "jrnz",  "jrc",    "jrnc"};

constexpr std::array<std::string_view, 7> DirectiveWords = {".org", ".binfile", ".equ", ".db",
                                                            ".dw",  ".dt",      ".dp"};

// Entries 1 to 78 describe columns 1 to 78; 0 and 79 are guard columns.
extern uint8_t ColumnClass[80];
extern uint8_t ColumnCode[80];

// At the first column of each word the last AnalyzeLine coloured as a
// mnemonic or a directive: the word's position in OpcodeWords or
// DirectiveWords, so the assembler need not look the word up again. Other
// entries hold whatever an earlier line left.
extern int8_t ColumnWordNumber[80];

// The last column whose code the last AnalyzeLine may have left other than
// CodeBlank, or 0: every column after it holds CodeBlank.
extern int LastCodedColumn;

// Fills ColumnClass, ColumnCode, ColumnWordNumber, LastCodedColumn, and
// SessionState's HasString and StringLength.
void AnalyzeLine(const SourceLine& text);
// Whether AnalyzeLine would find no token on the line: it holds only blanks,
// or blanks and then a comment. text is the line's characters, at most 78;
// its columns after them are blanks. Pass 1 skips such lines unanalysed.
bool HoldsNoTokens(std::string_view text);

// The word's position in OpcodeWords or DirectiveWords, or -1 when it is not
// listed there (compared exactly, letter case included).
int OpcodeNumber(std::string_view word);
int DirectiveNumber(std::string_view word);

bool IsBinaryDigit(uint8_t c);
bool IsDecimalDigit(uint8_t c);
bool IsHexDigit(uint8_t c);
