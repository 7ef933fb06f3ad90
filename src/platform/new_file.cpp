#include "platform/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace {

// Enough for any sensible number of earlier copies, and a bound on the
// search when every name is taken.
constexpr int MaxNumberedNames = 1000;

std::string NumberedName(const std::string& path, int number) {
  return number == 0 ? path : path + "." + std::to_string(number);
}

}  // namespace

bool WriteUnderFreeName(const std::string& path, std::string_view bytes, std::string& written,
                        std::string& error) {
  for (int number = 0; number < MaxNumberedNames; ++number) {
    std::string name = NumberedName(path, number);
    int fd = FileOpen(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno == EEXIST)
      continue;
    if (fd < 0) {
      error = std::strerror(errno);
      return false;
    }
    bool complete = FileWriteAll(fd, bytes.data(), bytes.size()) && FileSync(fd);
    std::string reason = complete ? std::string() : std::strerror(errno);
    if (!FileClose(fd) && complete) {
      complete = false;
      reason = std::strerror(errno);
    }
    if (!complete) {
      unlink(name.c_str());
      error = reason;
      return false;
    }
    written = name;
    return true;
  }
  error = std::strerror(EEXIST);
  return false;
}
