#include "editor/literals.h"

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return 0;
}

uint32_t ParseHex(std::string_view text, size_t digits) {
  uint32_t value = 0;
  for (size_t i = 0; i < digits; ++i)
    value = value * 16 + (i < text.size() ? HexDigitValue(text[i]) : 0);
  return value;
}

uint32_t ParseBinary(std::string_view text, size_t digits) {
  uint32_t value = 0;
  for (size_t i = 0; i < digits; ++i)
    value = value * 2 + (i < text.size() && text[i] == '1');
  return value;
}

// Any character but a digit makes the whole text invalid, as does a value
// beyond limit.
int64_t ParseDecimal(std::string_view text, int64_t limit) {
  if (text.empty())
    return 0;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return 0;
    value = value * 10 + (c - '0');
    if (value > limit)
      return 0;
  }
  return value;
}

}  // namespace

uint8_t ParseHexByte(std::string_view text) {
  return static_cast<uint8_t>(ParseHex(text, 2));
}
uint16_t ParseHexWord(std::string_view text) {
  return static_cast<uint16_t>(ParseHex(text, 4));
}
uint8_t ParseBinByte(std::string_view text) {
  return static_cast<uint8_t>(ParseBinary(text, 8));
}
uint16_t ParseBinWord(std::string_view text) {
  return static_cast<uint16_t>(ParseBinary(text, 16));
}
uint8_t ParseDecByte(std::string_view text) {
  return static_cast<uint8_t>(ParseDecimal(text, 255));
}
uint16_t ParseDecWord(std::string_view text) {
  return static_cast<uint16_t>(ParseDecimal(text, 65535));
}
int32_t ParseDecLong(std::string_view text) {
  return static_cast<int32_t>(ParseDecimal(text, INT32_MAX));
}
