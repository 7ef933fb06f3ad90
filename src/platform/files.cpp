#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

FileFaultRecord FileFaults;

namespace {

constexpr int MaxLinkDepth = 40;
constexpr int NamingAttempts = 16;

std::string SystemReason() {
  return std::strerror(errno);
}

// Counts and logs the call; true when the seam makes this one fail.
bool FaultInjected(FileCall call) {
  int number = ++FileFaults.counts[static_cast<int>(call)];
  if (FileFaults.logged < FileCallLogSize)
    FileFaults.log[FileFaults.logged++] = call;
  if (FileFaults.error == 0 || call != FileFaults.call)
    return false;
  if (number < FileFaults.failAt || number >= FileFaults.failAt + FileFaults.failures)
    return false;
  ++FileFaults.injected;
  errno = FileFaults.error;
  return true;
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

std::string FileNameOf(const std::string& path) {
  return path.substr(DirectoryPrefix(path).size());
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
  int fd = FileOpen(DirectoryToOpen(path), O_RDONLY | O_DIRECTORY);
  if (fd < 0)
    return;
  FileSync(fd);
  FileClose(fd);
}

bool IsLink(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool IsRegular(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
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

// A hidden name beside the final one that no other save picks at once.
std::string TemporaryName(const std::string& finalPath, int attempt) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long tag = static_cast<unsigned long>(now.tv_nsec) ^
                      (static_cast<unsigned long>(getpid()) << 20) ^
                      static_cast<unsigned long>(attempt) * 2654435761u;
  return DirectoryPrefix(finalPath) + "." + FileNameOf(finalPath) + "." +
         std::to_string(tag % 1000000000u);
}

// Where the file system cannot make a file without a name, it gets one at
// once, as mkstemp gives it.
bool OpenNamedTemporary(AtomicOutput& output) {
  if (FaultInjected(FileCall::Open))
    return false;
  std::string pattern =
      DirectoryPrefix(output.finalPath) + "." + FileNameOf(output.finalPath) + ".XXXXXX";
  output.fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (output.fd < 0)
    return false;
  output.temporaryPath = pattern;
  return true;
}

bool UnnamedFilesUnsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Naming the unnamed file goes through /proc; without it the file could
// never get a name.
bool CanNameUnnamedFiles() {
  return access("/proc/self/fd", X_OK) == 0;
}

bool OpenNewFile(AtomicOutput& output) {
  if (CanNameUnnamedFiles()) {
    output.fd = FileOpen(DirectoryToOpen(output.finalPath), O_TMPFILE | O_WRONLY, 0600);
    if (output.fd >= 0) {
      output.unnamed = true;
      return true;
    }
    if (!UnnamedFilesUnsupported(errno))
      return false;
  }
  return OpenNamedTemporary(output);
}

// A directory the user may not write to holds no new file, but a file in
// it may still be writable.
bool OpenInPlace(AtomicOutput& output) {
  int reason = errno;
  if (reason == EACCES || reason == EPERM) {
    if (IsRegular(output.finalPath))
      output.fd = FileOpen(output.finalPath, O_WRONLY | O_NOCTTY);
    output.inPlace = output.fd >= 0;
  }
  errno = reason;
  return output.inPlace;
}

bool LinkOnce(int fd, const std::string& name) {
  if (FaultInjected(FileCall::Link))
    return false;
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return true;
  int reason = errno;
  if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
    return true;
  errno = reason;
  return false;
}

// The complete unnamed file gets a hidden name beside the final one, to be
// renamed over it at once.
bool LinkBeside(AtomicOutput& output) {
  for (int attempt = 0; attempt < NamingAttempts; ++attempt) {
    std::string name = TemporaryName(output.finalPath, attempt);
    if (LinkOnce(output.fd, name)) {
      output.temporaryPath = name;
      output.unnamed = false;
      return true;
    }
    if (errno != EEXIST)
      return false;
  }
  return false;
}

bool WriteOut(AtomicOutput& output, const void* bytes, size_t count) {
  if (output.inPlace) {
    const uint8_t* start = static_cast<const uint8_t*>(bytes);
    output.held.insert(output.held.end(), start, start + count);
    return true;
  }
  return count == 0 || FileWriteAll(output.fd, bytes, count);
}

bool FlushBuffer(AtomicOutput& output) {
  size_t count = output.buffered;
  output.buffered = 0;
  return WriteOut(output, output.buffer, count);
}

bool Fail(AtomicOutput& output, std::string& error) {
  error = SystemReason();
  AtomicAbandon(output);
  return false;
}

bool FailWithoutFile(AtomicOutput& output, std::string& error) {
  errno = EBADF;
  return Fail(output, error);
}

// The old file is overwritten only now, and ends where the new data end.
bool CommitInPlace(AtomicOutput& output, std::string& error, bool syncToDisk) {
  output.oldFileChanged = true;
  off_t length = static_cast<off_t>(output.held.size());
  if (!FileWriteAll(output.fd, output.held.data(), output.held.size()) ||
      !FileTruncate(output.fd, length) || (syncToDisk && !FileSync(output.fd)))
    return Fail(output, error);
  int fd = output.fd;
  output.fd = -1;
  if (!FileClose(fd))
    return Fail(output, error);
  return true;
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

bool EntryExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::string ReadWriteRefusal(const std::string& path) {
  int fd = FileOpen(path, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return SystemReason();
  struct stat info;
  bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (!FileClose(fd))
    return SystemReason();
  return regular ? std::string() : std::string("Not a regular file");
}

int FileOpen(const std::string& path, int flags, mode_t mode) {
  if (FaultInjected(FileCall::Open))
    return -1;
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t FileRead(int fd, void* bytes, size_t count) {
  if (FaultInjected(FileCall::Read))
    return -1;
  ssize_t got;
  do {
    got = read(fd, bytes, count);
  } while (got < 0 && errno == EINTR);
  return got;
}

bool FileWriteAll(int fd, const void* bytes, size_t count) {
  const uint8_t* at = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    if (FaultInjected(FileCall::Write))
      return false;
    ssize_t done = write(fd, at, count);
    if (done < 0 && errno == EINTR)
      continue;
    if (done <= 0) {
      if (done == 0)
        errno = EIO;
      return false;
    }
    at += done;
    count -= static_cast<size_t>(done);
  }
  return true;
}

bool FileTruncate(int fd, off_t length) {
  return !FaultInjected(FileCall::Write) && ftruncate(fd, length) == 0;
}

bool FileSync(int fd) {
  return !FaultInjected(FileCall::Sync) && fsync(fd) == 0;
}

bool FileRename(const std::string& from, const std::string& to) {
  return !FaultInjected(FileCall::Rename) && rename(from.c_str(), to.c_str()) == 0;
}

// Linux releases the descriptor even when close reports a failure, so it is
// never closed twice.
bool FileClose(int fd) {
  bool injected = FaultInjected(FileCall::Close);
  int reason = errno;
  bool closed = close(fd) == 0;
  if (injected)
    errno = reason;
  return closed && !injected;
}

void ResetFileFaults() {
  FileFaults = FileFaultRecord{};
}

void InjectFileFault(FileCall call, int failAt, int error, int failures) {
  FileFaults.call = call;
  FileFaults.failAt = failAt;
  FileFaults.error = error;
  FileFaults.failures = failures;
}

bool AtomicOpen(AtomicOutput& output, const std::string& path, std::string& error) {
  AtomicAbandon(output);
  output.finalPath = FollowLinks(path);
  output.inPlace = false;
  output.oldFileChanged = false;
  if (!MayReplace(output.finalPath))
    return Fail(output, error);
  if (OpenNewFile(output)) {
    TakeOverAttributes(output.fd, output.finalPath);
    return true;
  }
  if (OpenInPlace(output))
    return true;
  return Fail(output, error);
}

bool AtomicWrite(AtomicOutput& output, const void* bytes, size_t count, std::string& error) {
  if (output.fd < 0)
    return FailWithoutFile(output, error);
  if (output.buffered + count > OutputBufferBytes) {
    if (!FlushBuffer(output))
      return Fail(output, error);
    if (count >= OutputBufferBytes)
      return WriteOut(output, bytes, count) || Fail(output, error);
  }
  std::memcpy(output.buffer + output.buffered, bytes, count);
  output.buffered += count;
  return true;
}

bool AtomicCommit(AtomicOutput& output, std::string& error, bool syncToDisk) {
  return AtomicFinish(output, error, syncToDisk) && AtomicReplace(output, error, syncToDisk);
}

bool AtomicFinish(AtomicOutput& output, std::string& error, bool syncToDisk) {
  if (output.fd < 0)
    return FailWithoutFile(output, error);
  if (!FlushBuffer(output))
    return Fail(output, error);
  if (output.inPlace)
    return true;
  if (syncToDisk && !FileSync(output.fd))
    return Fail(output, error);
  if (output.unnamed && !LinkBeside(output))
    return Fail(output, error);
  int fd = output.fd;
  output.fd = -1;
  if (!FileClose(fd))
    return Fail(output, error);
  output.finished = true;
  return true;
}

bool AtomicReplace(AtomicOutput& output, std::string& error, bool syncToDisk) {
  if (output.inPlace && output.fd >= 0)
    return CommitInPlace(output, error, syncToDisk);
  if (!output.finished)
    return FailWithoutFile(output, error);
  if (!FileRename(output.temporaryPath, output.finalPath))
    return Fail(output, error);
  output.temporaryPath.clear();
  output.finished = false;
  if (syncToDisk)
    SyncDirectoryOf(output.finalPath);
  return true;
}

// An unnamed file vanishes with its descriptor; a named one is removed.
void AtomicAbandon(AtomicOutput& output) {
  int reason = errno;
  if (output.fd >= 0)
    close(output.fd);
  if (!output.temporaryPath.empty())
    unlink(output.temporaryPath.c_str());
  output.fd = -1;
  output.temporaryPath.clear();
  output.unnamed = false;
  output.finished = false;
  output.buffered = 0;
  output.held.clear();
  output.held.shrink_to_fit();
  errno = reason;
}
