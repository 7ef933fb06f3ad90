// The literals of fixed width, declared once: the analyzer recognises a run
// of columns by these shapes and the tokenizer reads each literal's value
// through the same entry.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/analyzer.h"

// A literal is its opening, its digits and its closing, with no room for
// fewer digits: "0Fh", "065d", "[C000h]".
struct LiteralShape {
  uint8_t code;  // the TokenCode of the literal's columns
  std::string_view opening;
  int digits;
  int base;  // 2, 10 or 16; hexadecimal digits are upper case
  std::string_view closing;
  int32_t largest;  // a decimal one above it is no literal; 2 and 16 digits cannot exceed it

  constexpr int DigitOffset() const { return static_cast<int>(opening.size()); }
  constexpr int Width() const { return DigitOffset() + digits + static_cast<int>(closing.size()); }
};

constexpr LiteralShape LiteralShapes[] = {
    {CodeHexByte, "", 2, 16, "h", 0xFF},
    {CodeDecByte, "", 3, 10, "d", 255},
    {CodeBinByte, "", 8, 2, "b", 0xFF},
    {CodeHexWord, "", 4, 16, "h", 0xFFFF},
    {CodeDecWord, "", 5, 10, "d", 65535},
    {CodeBinWord, "", 16, 2, "b", 0xFFFF},
    // A high address, FFxxh, reads the same; only its code differs.
    {CodeAddress, "[", 4, 16, "h]", 0xFFFF},
};

constexpr const LiteralShape& ShapeOf(uint8_t code) {
  for (const LiteralShape& shape : LiteralShapes)
    if (shape.code == code)
      return shape;
  return LiteralShapes[0];
}

// 0 when the text holds anything but digits or exceeds 255.
uint8_t ParseDecByte(std::string_view text);
// The first digits characters of the text read in base 16 or 2; a missing
// or foreign digit counts as 0.
uint32_t ParseHexDigits(std::string_view text, size_t digits);
uint32_t ParseBinaryDigits(std::string_view text, size_t digits);
// The whole text in base 10: 0 as soon as a character is no digit or the
// value exceeds limit.
int64_t ParseDecimalUpTo(std::string_view text, int64_t limit);

// The value of a literal of the shape whose first column is at text.
inline uint16_t LiteralValue(const LiteralShape& shape, const char* text) {
  std::string_view digits(text + shape.DigitOffset(), static_cast<size_t>(shape.digits));
  if (shape.base == 16)
    return static_cast<uint16_t>(ParseHexDigits(digits, digits.size()));
  if (shape.base == 2)
    return static_cast<uint16_t>(ParseBinaryDigits(digits, digits.size()));
  return static_cast<uint16_t>(ParseDecimalUpTo(digits, shape.largest));
}
