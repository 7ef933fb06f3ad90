// File services the DOS rules assumed, made sound for a case-sensitive,
// POSIX file system.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The path as written when it names an existing entry; otherwise the entry
// of its directory whose name matches the file name without regard to
// letter case; otherwise the path as written.
std::string FindFileIgnoringCase(const std::string& path);
// True when the path names an entry of any kind, a dangling link included.
bool EntryExists(const std::string& path);
// Why the path cannot be opened for reading and writing as a regular file:
// empty when it can, the system's reason otherwise.
std::string ReadWriteRefusal(const std::string& path);

// A source is never read past this: the largest store holds 4 MB of text,
// and a file that grows while it is read, or a device made to look like a
// file, must not fill the memory.
constexpr size_t MostSourceBytes = 16u << 20;
extern const char* const NotRegularReason;
extern const char* const TooLargeReason;
// Opens a regular file for reading, never waiting on the open (a FIFO
// would block it for ever): the descriptor, or -1 with the reason in
// refusal. A file larger than MostSourceBytes is refused.
int OpenSourceForReading(const std::string& path, std::string& refusal);

// A size limit (ulimit -f) must make a write fail with EFBIG, which a save
// reports, instead of ending the program with everything in it.
void IgnoreFileSizeSignal();

// The directory of recovery copies: $XDG_STATE_HOME/torvelix, else
// ~/.local/state/torvelix. Made (mode 0700) by MakeStateDirectory.
std::string StateDirectory();
bool MakeStateDirectory(std::string& error);
// The recovery copy of a file: in the state directory, named after the
// file's full path, its slashes turned into '%'.
std::string RecoveryCopyPath(const std::string& path);
// Removes the temporary files beside path whose writing process has gone:
// a kill in the middle of a save can leave one behind.
void RemoveStaleTemporaries(const std::string& path);

// The calls every file operation of the program goes through. Each is
// counted and logged for the fault seam below; a failure sets errno.
enum class FileCall : uint8_t { Open, Read, Write, Sync, Link, Rename, Close };
constexpr int FileCallKinds = 7;
constexpr int FileCallLogSize = 256;

int FileOpen(const std::string& path, int flags, mode_t mode = 0);
// Reads up to count bytes; 0 at the end, -1 on failure.
ssize_t FileRead(int fd, void* bytes, size_t count);
// Writes all count bytes, however many calls that takes.
bool FileWriteAll(int fd, const void* bytes, size_t count);
bool FileTruncate(int fd, off_t length);
bool FileSync(int fd);
bool FileRename(const std::string& from, const std::string& to);
bool FileClose(int fd);

// The fault seam, for tests: the failAt-th call of one kind (counted from 1
// since the last reset) and the failures - 1 calls of that kind after it
// fail with error. The calls are logged in order, the first FileCallLogSize
// of them. With error 0 nothing fails.
struct FileFaultRecord {
  FileCall call = FileCall::Open;
  int failAt = 0;
  int failures = 1;
  int error = 0;
  int injected = 0;  // calls failed so far
  int counts[FileCallKinds] = {};
  FileCall log[FileCallLogSize] = {};
  int logged = 0;
};
extern FileFaultRecord FileFaults;
void ResetFileFaults();
void InjectFileFault(FileCall call, int failAt, int error, int failures = 1);

// A file written whole and only then put in the place of the old one, so a
// failure, or the program killed at any moment, never leaves a cut-short
// file or a stray temporary one behind. The new file has no name until it
// is complete (where the file system allows); it is then linked in beside
// the old one and renamed over it. Where no new file can be made beside the
// old one (a directory the user may not write to) a writable old file is
// written in place instead, at the commit: until then the data are held, so
// that an output abandoned before it leaves the old file as it was. A
// symbolic link is followed: the file it points to is replaced, the link
// stays. A file with more than one name is written in place too, so that
// all its names keep it. Before any write in place, the new data are put
// whole into the file's recovery copy, which is removed once the file is
// complete: a kill half-way leaves the text there. A character device
// (/dev/null) is written to directly; any other file that is not regular
// is refused, and nothing is ever renamed over one. The new file takes the
// old one's owner, mode and extended attributes (ACLs among them).
//
// A large output that is made again and again (the listing) may keep a
// spare: committed without a sync, the old file it replaces is kept beside
// it as ".NAME.spare", and the next write takes that file over and writes
// into its room, instead of making a new file and freeing the old one's,
// which on tmpfs and ext4 cost about as much as the listing's rows. The
// spare is taken by renaming it to a temporary name of the writer's own,
// so two writers never share it and a kill leaves it to be removed as a
// stale temporary; anything at the spare's name but a regular file with one
// name is left alone.
constexpr size_t OutputBufferBytes = 16384;
struct AtomicOutput {
  int fd = -1;
  std::string finalPath;
  std::string temporaryPath;    // the name given to the new file, while it has one
  bool unnamed = false;         // made without a name, linked in at the commit
  bool inPlace = false;         // writing over the old file itself
  bool device = false;          // a character device, written to directly
  bool isRecoveryCopy = false;  // never written in place itself
  bool keepsSpare = false;      // set before the open, like isRecoveryCopy
  bool reusesSpare = false;     // writing into the spare it took
  std::string recoveryPath;     // the recovery copy kept after a failed write in place
  bool finished = false;        // complete under its hidden name, not yet renamed
  bool oldFileChanged = false;
  size_t buffered = 0;
  uint8_t buffer[OutputBufferBytes];
  std::vector<uint8_t> held;  // the data for the old file, while in place
};

// Each returns false on failure with the system's reason in error; after a
// failure no temporary file is left and, unless oldFileChanged is set (a
// commit in place that failed), the old file is as it was.
bool AtomicOpen(AtomicOutput& output, const std::string& path, std::string& error);
bool AtomicWrite(AtomicOutput& output, const void* bytes, size_t count, std::string& error);
// Writes out the data and puts the new file in place, keeping the old one's
// permissions. With syncToDisk the data and the directory are also forced
// to disk, so the new file survives a crash; files that can be made again
// may skip that, and then swap names with the old file, which is removed
// or kept as the spare, rather than be renamed over it.
bool AtomicCommit(AtomicOutput& output, std::string& error, bool syncToDisk = true);
// The commit's two halves, for files that replace their old ones together:
// each is finished (complete, on disk as asked, closed) before the first
// takes its old one's place, so only a failed replacement can part them.
bool AtomicFinish(AtomicOutput& output, std::string& error, bool syncToDisk = true);
bool AtomicReplace(AtomicOutput& output, std::string& error, bool syncToDisk = true);
void AtomicAbandon(AtomicOutput& output);
