/*
 * Checks files and formats numbers; the file checks accept regular files only, and stat follows a
 * symbolic link to its target.
 */
#include "platform/helpers.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/files.h"

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

std::string PadLeft(std::string digits, uint8_t width, char pad) {
  // Width is a minimum: 7 at width 3 with pad '0' gives "007", while 1234 stays whole.
  if (digits.size() < width)
    digits.insert(0, width - digits.size(), pad);
  return digits;
}

}  // namespace

bool FileExists(const std::string& name) {
  return ReadWriteRefusal(name).empty();
}

bool IsRegularFile(const std::string& name) {
  struct stat info;
  return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int OpenRegularFile(const std::string& name) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would wait; O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  int fd = FileOpen(name, O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return -1;
  struct stat info;
  // Asks the open descriptor, not the name, which could lead to another file by now.
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
    return fd;
  FileClose(fd);
  return -1;
}

int32_t FileSizeOf(const std::string& name) {
  struct stat info;
  if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return -1;
  // Larger sizes are capped, since the cast could turn them negative, like the failure value.
  if (info.st_size > INT32_MAX)
    return INT32_MAX;
  return static_cast<int32_t>(info.st_size);
}

std::string ByteToText(uint8_t value, uint8_t width, char pad) {
  return PadLeft(std::to_string(value), width, pad);
}

std::string WordToText(uint16_t value, uint8_t width, char pad) {
  return PadLeft(std::to_string(value), width, pad);
}

std::string LongToText(int32_t value, uint8_t width, char pad) {
  return PadLeft(std::to_string(value), width, pad);
}

std::string ByteToHex(uint8_t value) {
  return {HexDigits[value >> 4], HexDigits[value & 0x0F]};
}

std::string WordToHex(uint16_t value) {
  return ByteToHex(static_cast<uint8_t>(value >> 8)) + ByteToHex(static_cast<uint8_t>(value));
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    // ASCII letters only; other bytes, code page 437 or UTF-8, pass unchanged.
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}
