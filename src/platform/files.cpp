#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

FileFaultRecord FileFaults;
const char* const NotRegularReason = "not a regular file";
const char* const TooLargeReason = "larger than 16 MB (the store holds at most 4 MB of text)";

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

// The directory's own full path where it can be found; the file's name as
// given otherwise.
std::string FullPath(const std::string& path) {
  char* directory = realpath(DirectoryToOpen(path).c_str(), nullptr);
  if (directory == nullptr)
    return path;
  std::string full = directory;
  std::free(directory);
  return (full == "/" ? full : full + "/") + FileNameOf(path);
}

// The recovery copy of a file whose links are followed already, as those
// of a file being written are.
std::string RecoveryCopyOf(const std::string& finalPath) {
  std::string name = FullPath(finalPath);
  for (char& c : name) {
    if (c == '/')
      c = '%';
  }
  return StateDirectory() + "/" + name;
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

// Where a chain of symbolic links ends, and what the last lstat found
// there. Where that is no link, its attributes are the file's own, as stat
// would give them, so the caller needs no stat of its own.
struct LinkEnd {
  std::string path;
  bool found = false;  // an entry, a link where the chain stops at one
  struct stat info {};
};

// The file a chain of symbolic links ends at, so that saving replaces the
// target and keeps the link. A dangling link gives the path it points to;
// a chain too long (a cycle) or unreadable ends at a link.
LinkEnd FollowLinks(std::string path) {
  LinkEnd end;
  for (int depth = 0;; ++depth) {
    end.found = lstat(path.c_str(), &end.info) == 0;
    if (!end.found || !S_ISLNK(end.info.st_mode) || depth == MaxLinkDepth)
      break;
    char target[4096];
    ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0)
      break;
    std::string linked(target, static_cast<size_t>(length));
    path = linked.front() == '/' ? linked : DirectoryPrefix(path) + linked;
  }
  end.path = path;
  return end;
}

bool IsLink(const LinkEnd& end) {
  return end.found && S_ISLNK(end.info.st_mode);
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Attributes the new file may not take (security labels, trusted ones for
// anyone but root) are left as the new file has them.
void CopyExtendedAttributes(const std::string& from, int fd) {
  ssize_t size = listxattr(from.c_str(), nullptr, 0);
  if (size <= 0)
    return;
  std::vector<char> names(static_cast<size_t>(size));
  size = listxattr(from.c_str(), names.data(), names.size());
  for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(&names[at])) + 1) {
    const char* name = &names[at];
    ssize_t length = getxattr(from.c_str(), name, nullptr, 0);
    if (length < 0)
      continue;
    std::vector<char> value(static_cast<size_t>(length));
    length = getxattr(from.c_str(), name, value.data(), value.size());
    if (length >= 0)
      fsetxattr(fd, name, value.data(), static_cast<size_t>(length), 0);
  }
}

bool SameOwner(const struct stat& a, const struct stat& b) {
  return a.st_uid == b.st_uid && a.st_gid == b.st_gid;
}

// Only root may give a file away. A file made by the old one's owner in
// its group has that owner already and is not given again; otherwise the
// owner it ends with is read back, as a file system may accept a change
// of owner without making it.
bool TakeOverOwner(int fd, const struct stat& old, struct stat& mine) {
  if (fstat(fd, &mine) == 0 && SameOwner(mine, old))
    return true;
  [[maybe_unused]] int owned = fchown(fd, old.st_uid, old.st_gid);
  return fstat(fd, &mine) == 0;
}

// An existing file keeps its owner where allowed, then its mode, then its
// extended attributes. The owner comes first because a change of owner
// clears setuid and setgid; those stay only where the new file has the
// owner they were meant for. The mode the new file has already is not set
// again.
void TakeOverAttributes(int fd, const LinkEnd& old) {
  if (!old.found) {
    fchmod(fd, NewFileMode());
    return;
  }
  struct stat mine;
  bool known = TakeOverOwner(fd, old.info, mine);
  mode_t mode = old.info.st_mode & 07777;
  if (!known || mine.st_uid != old.info.st_uid)
    mode &= ~S_ISUID;
  if (!known || mine.st_gid != old.info.st_gid)
    mode &= ~S_ISGID;
  if (!known || (mine.st_mode & 07777) != mode)
    fchmod(fd, mode);
  CopyExtendedAttributes(old.path, fd);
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

bool IsRegular(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsSingleRegularFile(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_nlink == 1;
}

// Renaming over a file we may not write would bypass its protection, and
// renaming over a link that leads nowhere (a cycle) would replace the link.
// Where the lstat found no entry there is nothing to protect: the file is
// made.
bool MayReplace(const LinkEnd& end) {
  if (IsLink(end)) {
    errno = ELOOP;
    return false;
  }
  return !end.found || access(end.path.c_str(), W_OK) == 0;
}

// The start of every name the program gives beside the final one: hidden
// and made from the file's own name, ".NAME.ASM.".
std::string HiddenNameBeside(const std::string& finalPath) {
  return DirectoryPrefix(finalPath) + "." + FileNameOf(finalPath) + ".";
}

// A temporary name beside the final one: hidden, and carrying the process
// id of its writer, so that one left by a killed process can be told from
// one being written: ".NAME.ASM.1234-".
std::string TemporaryPrefix(const std::string& finalPath) {
  return HiddenNameBeside(finalPath) + std::to_string(getpid()) + "-";
}

// The fixed hidden name of the file's spare: no temporary name, since it
// carries no process id.
std::string SpareName(const std::string& finalPath) {
  return HiddenNameBeside(finalPath) + "spare";
}

// A hidden name beside the final one that no other save picks at once.
std::string TemporaryName(const std::string& finalPath, int attempt) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long tag =
      static_cast<unsigned long>(now.tv_nsec) ^ static_cast<unsigned long>(attempt) * 2654435761u;
  return TemporaryPrefix(finalPath) + std::to_string(tag % 1000000u);
}

// The writer's process id in a temporary name of the file, or 0 when the
// name is not one.
pid_t WriterOfTemporary(std::string_view entry, std::string_view fileName) {
  if (entry.size() <= fileName.size() + 2 || entry[0] != '.' ||
      entry.substr(1, fileName.size()) != fileName || entry[fileName.size() + 1] != '.')
    return 0;
  std::string_view rest = entry.substr(fileName.size() + 2);
  size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9 || dash + 1 == rest.size())
    return 0;
  pid_t pid = 0;
  for (char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9')
      return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

bool ProcessIsGone(pid_t pid) {
  return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

// Where the file system cannot make a file without a name, it gets one at
// once, as mkstemp gives it.
bool OpenNamedTemporary(AtomicOutput& output) {
  if (FaultInjected(FileCall::Open))
    return false;
  std::string pattern = TemporaryPrefix(output.finalPath) + "XXXXXX";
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
// never get a name. /proc does not come or go while the program runs, so
// it is looked for once.
bool CanNameUnnamedFiles() {
  static const bool canName = access("/proc/self/fd", X_OK) == 0;
  return canName;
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

// The spare is renamed to a temporary name of this process before it is
// opened, so no other writer can take it too. Anything else found under
// the spare's name is put back as it was. Taking it is no file operation
// of its own: a spare that cannot be taken is simply not used.
bool TakeSpare(AtomicOutput& output) {
  std::string spare = SpareName(output.finalPath);
  std::string taken = TemporaryName(output.finalPath, 0);
  if (renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, taken.c_str(), RENAME_NOREPLACE) != 0)
    return false;
  int fd = open(taken.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  struct stat info;
  if (fd >= 0 && fstat(fd, &info) == 0 && IsSingleRegularFile(info)) {
    output.fd = fd;
    output.temporaryPath = taken;
    output.reusesSpare = true;
    return true;
  }
  if (fd >= 0)
    close(fd);
  renameat2(AT_FDCWD, taken.c_str(), AT_FDCWD, spare.c_str(), RENAME_NOREPLACE);
  return false;
}

// Written into from its start, the spare ends where the new data end.
bool CutSpareToWritten(AtomicOutput& output) {
  off_t written = lseek(output.fd, 0, SEEK_CUR);
  return written >= 0 && FileTruncate(output.fd, written);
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

// A file with other names is written in place, or those names would keep
// the old text.
bool OpenLinkedFile(AtomicOutput& output) {
  output.fd = FileOpen(output.finalPath, O_WRONLY | O_NOCTTY);
  output.inPlace = output.fd >= 0;
  return output.inPlace;
}

// The device is checked again once open: the name may have been changed
// in between.
bool OpenDevice(AtomicOutput& output) {
  output.fd = FileOpen(output.finalPath, O_WRONLY | O_NOCTTY);
  if (output.fd < 0)
    return false;
  struct stat info;
  if (fstat(output.fd, &info) != 0 || !S_ISCHR(info.st_mode)) {
    errno = EINVAL;
    return false;
  }
  output.device = true;
  return true;
}

// The old file becomes the spare unless something already holds that name;
// a file with other names never does, since it would later be written in
// place under them.
bool KeepAsSpare(const std::string& old, const std::string& spare) {
  struct stat info;
  return lstat(old.c_str(), &info) == 0 && IsSingleRegularFile(info) &&
         renameat2(AT_FDCWD, old.c_str(), AT_FDCWD, spare.c_str(), RENAME_NOREPLACE) == 0;
}

// A file that can be made again takes the old one's place by swapping
// names with it, and the old one is then removed, or kept under spare when
// that is given: ext4 writes out a file renamed over another before the
// rename returns, to spare programs that never sync, and that took 3 ms for
// a listing of 2.5 MB. Where there is no old file, or the file system
// cannot swap, the file is renamed. Like a rename, the swap never removes a
// directory: one found in the old file's place is swapped back.
bool SwapIn(const std::string& from, const std::string& to, const std::string& spare) {
  if (FaultInjected(FileCall::Rename))
    return false;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) != 0) {
    bool mayRename = errno == ENOENT || errno == EINVAL || errno == ENOSYS;
    return mayRename && rename(from.c_str(), to.c_str()) == 0;
  }
  if (!spare.empty() && KeepAsSpare(from, spare))
    return true;
  if (unlink(from.c_str()) == 0)
    return true;
  int reason = errno;
  renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE);
  errno = reason;
  return false;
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

bool FailBecause(AtomicOutput& output, std::string& error, const std::string& reason) {
  AtomicAbandon(output);
  error = reason;
  return false;
}

// A directory removed while the program works in it gives the system's
// reasons for a missing or forbidden entry, which would mislead.
bool DirectoryRemoved(const std::string& path) {
  struct stat info;
  return stat(DirectoryToOpen(path).c_str(), &info) == 0 && info.st_nlink == 0;
}

std::string DirectoryRemovedReason(const std::string& path) {
  return DirectoryPrefix(path).empty() ? "the working directory has been removed"
                                       : "the directory has been removed";
}

bool OpenFailure(AtomicOutput& output, std::string& error) {
  if (DirectoryRemoved(output.finalPath))
    return FailBecause(output, error, DirectoryRemovedReason(output.finalPath));
  return Fail(output, error);
}

// The new data, whole and on disk, in the file's recovery copy before the
// file itself is touched.
bool WriteRecoveryCopy(AtomicOutput& output, std::string& error) {
  std::string reason;
  std::string path = RecoveryCopyOf(output.finalPath);
  auto copy = std::make_unique<AtomicOutput>();
  copy->isRecoveryCopy = true;
  if (!MakeStateDirectory(reason) || !AtomicOpen(*copy, path, reason) ||
      !AtomicWrite(*copy, output.held.data(), output.held.size(), reason) ||
      !AtomicCommit(*copy, reason, true)) {
    error = "the recovery copy cannot be written: " + reason;
    return false;
  }
  output.recoveryPath = path;
  return true;
}

bool FailWithoutFile(AtomicOutput& output, std::string& error) {
  errno = EBADF;
  return Fail(output, error);
}

// The file is complete: a recovery copy, this save's or one an interrupted
// save left, holds nothing the file does not.
void ForgetRecoveryCopy(AtomicOutput& output) {
  if (!output.isRecoveryCopy)
    unlink(RecoveryCopyOf(output.finalPath).c_str());
  output.recoveryPath.clear();
}

// The old file is overwritten only now, once its recovery copy holds the
// new data, and ends where the new data end. It is forced to disk before
// the copy goes, whatever the caller asked: until then the copy is all
// there is of the text. After a failure the copy stays.
bool CommitInPlace(AtomicOutput& output, std::string& error) {
  if (!WriteRecoveryCopy(output, error)) {
    AtomicAbandon(output);
    return false;
  }
  output.oldFileChanged = true;
  off_t length = static_cast<off_t>(output.held.size());
  if (!FileWriteAll(output.fd, output.held.data(), output.held.size()) ||
      !FileTruncate(output.fd, length) || !FileSync(output.fd))
    return Fail(output, error);
  int fd = output.fd;
  output.fd = -1;
  if (!FileClose(fd))
    return Fail(output, error);
  ForgetRecoveryCopy(output);
  return true;
}

bool CloseDevice(AtomicOutput& output, std::string& error) {
  int fd = output.fd;
  output.fd = -1;
  output.device = false;
  if (!FileClose(fd))
    return Fail(output, error);
  return true;
}

void MakeDirectory(const std::string& path) {
  mkdir(path.c_str(), 0700);
}

// Without a home, the state directory is one of the user's own under /tmp.
std::string StateBase() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/')
    return state;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/')
    return std::string(home) + "/.local/state";
  return "/tmp/state-" + std::to_string(geteuid());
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

int OpenSourceForReading(const std::string& path, std::string& refusal) {
  int fd = FileOpen(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    refusal = SystemReason();
    return -1;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<uint64_t>(info.st_size) > MostSourceBytes) {
    refusal = !S_ISREG(info.st_mode) ? NotRegularReason : TooLargeReason;
    close(fd);
    return -1;
  }
  return fd;
}

void IgnoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

std::string StateDirectory() {
  return StateBase() + "/torvelix";
}

// Each missing directory on the way is made, as mkdir -p makes them.
bool MakeStateDirectory(std::string& error) {
  std::string path = StateDirectory();
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    MakeDirectory(path.substr(0, slash));
  MakeDirectory(path);
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    error = SystemReason();
    return false;
  }
  // Another user's directory must not receive the text.
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
    error = path + ": " + std::strerror(!S_ISDIR(info.st_mode) ? ENOTDIR : EACCES);
    return false;
  }
  return true;
}

std::string RecoveryCopyPath(const std::string& path) {
  return RecoveryCopyOf(FollowLinks(path).path);
}

void RemoveStaleTemporaries(const std::string& path) {
  DIR* directory = opendir(DirectoryToOpen(path).c_str());
  if (directory == nullptr)
    return;
  std::string fileName = FileNameOf(path);
  while (dirent* entry = readdir(directory)) {
    if (ProcessIsGone(WriterOfTemporary(entry->d_name, fileName)))
      unlink((DirectoryPrefix(path) + entry->d_name).c_str());
  }
  closedir(directory);
}

std::string ReadWriteRefusal(const std::string& path) {
  int fd = FileOpen(path, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return SystemReason();
  struct stat info;
  bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (!FileClose(fd))
    return SystemReason();
  return regular ? std::string() : std::string(NotRegularReason);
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
  LinkEnd old = FollowLinks(path);
  output.finalPath = old.path;
  output.inPlace = false;
  output.device = false;
  output.oldFileChanged = false;
  output.recoveryPath.clear();
  if (!MayReplace(old))
    return OpenFailure(output, error);
  if (old.found && S_ISCHR(old.info.st_mode))
    return OpenDevice(output) || OpenFailure(output, error);
  if (old.found && !S_ISREG(old.info.st_mode))
    return FailBecause(output, error, NotRegularReason);
  RemoveStaleTemporaries(output.finalPath);
  if (old.found && old.info.st_nlink > 1 && !output.isRecoveryCopy)
    return OpenLinkedFile(output) || OpenFailure(output, error);
  if ((output.keepsSpare && TakeSpare(output)) || OpenNewFile(output)) {
    TakeOverAttributes(output.fd, old);
    // Whatever an earlier copy had, a recovery copy is for its owner alone.
    if (output.isRecoveryCopy)
      fchmod(output.fd, 0600);
    return true;
  }
  if (!output.isRecoveryCopy && OpenInPlace(output))
    return true;
  return OpenFailure(output, error);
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
  if (output.inPlace || output.device)
    return true;
  if (output.reusesSpare && !CutSpareToWritten(output))
    return Fail(output, error);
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
    return CommitInPlace(output, error);
  if (output.device && output.fd >= 0)
    return CloseDevice(output, error);
  if (!output.finished)
    return FailWithoutFile(output, error);
  bool replaced = syncToDisk ? FileRename(output.temporaryPath, output.finalPath)
                             : SwapIn(output.temporaryPath, output.finalPath,
                                      output.keepsSpare ? SpareName(output.finalPath) : "");
  if (!replaced)
    return Fail(output, error);
  output.temporaryPath.clear();
  output.finished = false;
  output.reusesSpare = false;
  if (syncToDisk)
    SyncDirectoryOf(output.finalPath);
  ForgetRecoveryCopy(output);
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
  output.device = false;
  output.reusesSpare = false;
  output.buffered = 0;
  output.held.clear();
  output.held.shrink_to_fit();
  errno = reason;
}
