// Small text, number and file helpers shared by the whole program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// True when the file can be opened for reading and writing.
bool FileExists(const std::string& name);
// True when the name leads to a regular file (not a directory or a device).
bool IsRegularFile(const std::string& name);
// Opens a regular file for reading and gives its descriptor, or -1: a
// directory, a FIFO or a device (which could block or never end) counts as
// no file.
int OpenRegularFile(const std::string& name);
// The file's size in bytes, or -1 when it cannot be measured.
int32_t FileSizeOf(const std::string& name);

std::string ByteToText(uint8_t value, uint8_t width, char pad);
std::string WordToText(uint16_t value, uint8_t width, char pad);
std::string LongToText(int32_t value, uint8_t width, char pad);
std::string ByteToHex(uint8_t value);
std::string WordToHex(uint16_t value);
std::string UpperCase(std::string_view text);
