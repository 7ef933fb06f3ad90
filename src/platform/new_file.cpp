#include "platform/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Enough for any sensible number of earlier copies, and a bound on the
// search when every name is taken.
constexpr int MaxNumberedNames = 1000;

std::string NumberedName(const std::string& path, int number) {
  return number == 0 ? path : path + "." + std::to_string(number);
}

bool WriteAllBytes(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

bool WriteUnderFreeName(const std::string& path, std::string_view bytes, std::string& written,
                        std::string& error) {
  for (int number = 0; number < MaxNumberedNames; ++number) {
    std::string name = NumberedName(path, number);
    int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno == EEXIST)
      continue;
    if (descriptor < 0) {
      error = std::strerror(errno);
      return false;
    }
    bool complete = WriteAllBytes(descriptor, bytes) && fsync(descriptor) == 0;
    std::string reason = complete ? std::string() : std::strerror(errno);
    if (close(descriptor) != 0 && complete) {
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
