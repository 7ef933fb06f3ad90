/*
 * Reads digit text as numbers; input that cannot be read counts as 0 instead of raising an error.
 */
#include "editor/literals.h"

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return 0;
}

}  // namespace

// Missing digits count at the low end: "C0" read as 4 digits gives C000h.
uint32_t ParseHexDigits(std::string_view text, size_t digits) {
  uint32_t value = 0;
  for (size_t i = 0; i < digits; ++i)
    value = value * 16 + (i < text.size() ? HexDigitValue(text[i]) : 0);
  return value;
}

uint32_t ParseBinaryDigits(std::string_view text, size_t digits) {
  uint32_t value = 0;
  for (size_t i = 0; i < digits; ++i)
    value = value * 2 + (i < text.size() && text[i] == '1');
  return value;
}

int64_t ParseDecimalUpTo(std::string_view text, int64_t limit) {
  if (text.empty())
    return 0;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return 0;
    value = value * 10 + (c - '0');
    // Checked at every digit, so a long run stops before it can overflow: "256" with limit 255
    // goes 2, 25, 256 and gives 0.
    if (value > limit)
      return 0;
  }
  return value;
}

uint8_t ParseDecByte(std::string_view text) {
  return static_cast<uint8_t>(ParseDecimalUpTo(text, 255));
}
