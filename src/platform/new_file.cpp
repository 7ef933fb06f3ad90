#include "platform/new_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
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

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file being written: unnamed where the file system allows, else under
// a hidden name that carries this process's id.
struct PendingFile {
  int fd = -1;
  std::string temporaryPath;
};

bool OpenPending(const std::string& path, PendingFile& file) {
  if (access("/proc/self/fd", X_OK) == 0) {
    file.fd = FileOpen(DirectoryOf(path), O_TMPFILE | O_WRONLY, 0600);
    if (file.fd >= 0)
      return true;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
      return false;
  }
  std::string directory = DirectoryOf(path);
  std::string pattern = (directory == "." ? std::string() : directory) + "." + NameOf(path) + "." +
                        std::to_string(getpid()) + "-XXXXXX";
  file.fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (file.fd < 0)
    return false;
  file.temporaryPath = pattern;
  return true;
}

// Gives the complete file the name, failing with EEXIST when the name is
// taken: a link, or where links are unknown a rename that replaces nothing.
bool GiveName(const PendingFile& file, const std::string& name) {
  if (file.temporaryPath.empty()) {
    std::string self = "/proc/self/fd/" + std::to_string(file.fd);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  }
  if (link(file.temporaryPath.c_str(), name.c_str()) == 0)
    return true;
  if (errno == EEXIST)
    return false;
  return renameat2(AT_FDCWD, file.temporaryPath.c_str(), AT_FDCWD, name.c_str(),
                   RENAME_NOREPLACE) == 0;
}

bool Named(const PendingFile& file, const std::string& path, std::string& written) {
  for (int number = 0; number < MaxNumberedNames; ++number) {
    std::string name = NumberedName(path, number);
    if (GiveName(file, name)) {
      written = name;
      return true;
    }
    if (errno != EEXIST)
      return false;
  }
  errno = EEXIST;
  return false;
}

void SyncDirectory(const std::string& path) {
  int fd = FileOpen(DirectoryOf(path), O_RDONLY | O_DIRECTORY);
  if (fd < 0)
    return;
  FileSync(fd);
  FileClose(fd);
}

}  // namespace

bool WriteUnderFreeName(const std::string& path, std::string_view bytes, mode_t mode,
                        std::string& written, std::string& error) {
  PendingFile file;
  if (!OpenPending(path, file)) {
    error = std::strerror(errno);
    return false;
  }
  bool complete = fchmod(file.fd, mode) == 0 && FileWriteAll(file.fd, bytes.data(), bytes.size()) &&
                  FileSync(file.fd) && Named(file, path, written);
  int reason = errno;
  if (!FileClose(file.fd) && complete) {
    reason = errno;
    unlink(written.c_str());
    complete = false;
  }
  if (!file.temporaryPath.empty())
    unlink(file.temporaryPath.c_str());
  if (!complete) {
    error = std::strerror(reason);
    return false;
  }
  SyncDirectory(written);
  return true;
}
