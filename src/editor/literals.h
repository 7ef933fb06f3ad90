// The values of the fixed-width literals: the analyzer checks decimal
// ranges with them and the tokenizer stores every literal's value.
#pragma once

#include <cstdint>
#include <string_view>

// The given digits of the text; a missing or foreign digit counts as 0.
uint8_t ParseHexByte(std::string_view text);
uint16_t ParseHexWord(std::string_view text);
uint8_t ParseBinByte(std::string_view text);
uint16_t ParseBinWord(std::string_view text);
// 0 when the text holds anything but digits or exceeds the type's range.
uint8_t ParseDecByte(std::string_view text);
uint16_t ParseDecWord(std::string_view text);
int32_t ParseDecLong(std::string_view text);
