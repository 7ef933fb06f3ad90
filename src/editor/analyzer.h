// The line analyzer: the single lexical definition of the source language.
// Gives each of a line's 78 columns a syntax class and a token code.
#pragma once

#include <cstdint>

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

// Entries 1 to 78 describe columns 1 to 78; 0 and 79 are guard columns.
extern uint8_t ColumnClass[80];
extern uint8_t ColumnCode[80];

// Fills ColumnClass, ColumnCode, and SessionState's HasString and StringLength.
void AnalyzeLine(const SourceLine& text);

bool IsBinaryDigit(uint8_t c);
bool IsDecimalDigit(uint8_t c);
bool IsHexDigit(uint8_t c);
