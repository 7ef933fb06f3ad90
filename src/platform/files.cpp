#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int MaxLinkDepth = 40;

std::string SystemReason() {
  return std::strerror(errno);
}

// "dir/name" gives "dir/", "name" gives "".
std::string DirectoryPrefix(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string DirectoryToOpen(const std::string& path) {
  std::string prefix = DirectoryPrefix(path);
  return prefix.empty() ? std::string(".") : prefix;
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i]))
      return false;
  }
  return true;
}

bool EntryExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The file a chain of symbolic links ends at, so that saving replaces the
// target and keeps the link. A dangling link gives the path it points to.
std::string FollowLinks(std::string path) {
  for (int depth = 0; depth < MaxLinkDepth; ++depth) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      break;
    char target[4096];
    ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0)
      break;
    std::string linked(target, static_cast<size_t>(length));
    path = linked.front() == '/' ? linked : DirectoryPrefix(path) + linked;
  }
  return path;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// An existing file keeps its permissions and, where allowed, its owner.
void TakeOverAttributes(int fd, const std::string& finalPath) {
  struct stat info;
  if (stat(finalPath.c_str(), &info) != 0) {
    fchmod(fd, NewFileMode());
    return;
  }
  fchmod(fd, info.st_mode & 07777);
  // Only root may give a file away; for anyone else the new file stays theirs.
  [[maybe_unused]] int owned = fchown(fd, info.st_uid, info.st_gid);
}

// The new name is already in place when this runs; a file system that
// cannot sync a directory changes nothing the user could act on.
void SyncDirectoryOf(const std::string& path) {
  int fd = open(DirectoryToOpen(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0)
    return;
  fsync(fd);
  close(fd);
}

bool IsLink(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Renaming over a file we may not write would bypass its protection, and
// renaming over a link that leads nowhere (a cycle) would replace the link.
bool MayReplace(const std::string& path) {
  if (IsLink(path)) {
    errno = ELOOP;
    return false;
  }
  return access(path.c_str(), F_OK) != 0 || access(path.c_str(), W_OK) == 0;
}

bool Fail(AtomicOutput& output, std::string& error) {
  error = SystemReason();
  AtomicAbandon(output);
  return false;
}

}  // namespace

std::string FindFileIgnoringCase(const std::string& path) {
  if (EntryExists(path))
    return path;
  std::string prefix = DirectoryPrefix(path);
  std::string name = path.substr(prefix.size());
  if (name.empty())
    return path;
  DIR* directory = opendir(DirectoryToOpen(path).c_str());
  if (directory == nullptr)
    return path;
  std::string match;
  while (dirent* entry = readdir(directory)) {
    std::string_view candidate = entry->d_name;
    // Several spellings of one name: take the first in byte order, so the
    // choice does not depend on the directory's order.
    if (SameIgnoringCase(candidate, name) && (match.empty() || candidate < match))
      match = candidate;
  }
  closedir(directory);
  return match.empty() ? path : prefix + match;
}

bool AtomicOpen(AtomicOutput& output, const std::string& path, std::string& error) {
  output = AtomicOutput{};
  output.finalPath = FollowLinks(path);
  if (!MayReplace(output.finalPath))
    return Fail(output, error);
  std::string finalName = output.finalPath.substr(DirectoryPrefix(output.finalPath).size());
  std::string pattern = DirectoryPrefix(output.finalPath) + "." + finalName + ".XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0)
    return Fail(output, error);
  output.temporaryPath = pattern;
  TakeOverAttributes(fd, output.finalPath);
  output.file = fdopen(fd, "wb");
  if (output.file == nullptr) {
    int reason = errno;
    close(fd);
    errno = reason;
    return Fail(output, error);
  }
  return true;
}

bool AtomicWrite(AtomicOutput& output, const void* bytes, size_t count, std::string& error) {
  if (output.file == nullptr) {
    errno = EBADF;
    return Fail(output, error);
  }
  if (std::fwrite(bytes, 1, count, output.file) != count)
    return Fail(output, error);
  return true;
}

bool AtomicCommit(AtomicOutput& output, std::string& error, bool syncToDisk) {
  if (output.file == nullptr) {
    errno = EBADF;
    return Fail(output, error);
  }
  if (std::fflush(output.file) != 0 || (syncToDisk && fsync(fileno(output.file)) != 0))
    return Fail(output, error);
  std::FILE* file = output.file;
  output.file = nullptr;
  if (std::fclose(file) != 0)
    return Fail(output, error);
  if (rename(output.temporaryPath.c_str(), output.finalPath.c_str()) != 0)
    return Fail(output, error);
  if (syncToDisk)
    SyncDirectoryOf(output.finalPath);
  output.temporaryPath.clear();
  return true;
}

void AtomicAbandon(AtomicOutput& output) {
  if (output.file != nullptr)
    std::fclose(output.file);
  if (!output.temporaryPath.empty())
    unlink(output.temporaryPath.c_str());
  output.file = nullptr;
  output.temporaryPath.clear();
}
