// Replacing a file through a temporary one must not get round what a plain
// write would have been refused.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "file_faults.h"
#include "platform/files.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t NobodyId = 65534;

class AtomicOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Open to everyone, so that an ordinary user may create files here.
    fs::permissions(directory, fs::perms::all);
    ResetFileFaults();
  }
  void TearDown() override { ResetFileFaults(); }

  size_t EntryCount() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
  }
  ino_t InodeOf(const std::string& name) const {
    struct stat info;
    return stat(PathOf(name).c_str(), &info) == 0 ? info.st_ino : 0;
  }

  std::string PathOf(const std::string& name) const { return (directory / name).string(); }
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  ScratchDirectory scratch{"torvelix-atomic"};
  const fs::path& directory = scratch.path();
};

bool Save(const std::string& path, std::string& error) {
  AtomicOutput output;
  return AtomicOpen(output, path, error) && AtomicWrite(output, "new", 3, error) &&
         AtomicCommit(output, error);
}

// The exit status of work run in a child process, or -1 when it did not exit.
template <typename Work>
int InChildProcess(Work work) {
  pid_t child = fork();
  if (child == 0)
    _exit(work());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The errno of a failed save, or 0. Root may write anything, so a root test
// run saves as an ordinary user in a child process.
int SaveAsOrdinaryUser(const std::string& path) {
  std::string error;
  if (geteuid() != 0)
    return Save(path, error) ? 0 : errno;
  return InChildProcess([&] {
    if (setgid(NobodyId) != 0 || setuid(NobodyId) != 0)
      return 255;
    return Save(path, error) ? 0 : errno;
  });
}

TEST_F(AtomicOutputTest, ReadOnlyFileIsNotReplaced) {
  WriteFile("KEEP.ASM", "old");
  fs::permissions(PathOf("KEEP.ASM"),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(SaveAsOrdinaryUser(PathOf("KEEP.ASM")), EACCES);
  EXPECT_EQ(ReadFile("KEEP.ASM"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1);
}

TEST_F(AtomicOutputTest, WritableFileOfAnotherModeIsReplaced) {
  WriteFile("OPEN.ASM", "old");
  fs::permissions(PathOf("OPEN.ASM"), fs::perms::all);
  EXPECT_EQ(SaveAsOrdinaryUser(PathOf("OPEN.ASM")), 0);
  EXPECT_EQ(ReadFile("OPEN.ASM"), "new");
  EXPECT_EQ(fs::status(PathOf("OPEN.ASM")).permissions(), fs::perms::all);
}

TEST_F(AtomicOutputTest, LinkCycleIsReportedAndKept) {
  fs::create_symlink("B.ASM", PathOf("A.ASM"));
  fs::create_symlink("A.ASM", PathOf("B.ASM"));
  std::string error;
  EXPECT_FALSE(Save(PathOf("A.ASM"), error));
  EXPECT_EQ(error, std::strerror(ELOOP));
  EXPECT_TRUE(fs::is_symlink(PathOf("A.ASM")));
  EXPECT_TRUE(fs::is_symlink(PathOf("B.ASM")));
  EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 2);
}

// The system follows at most 40 links on a path; a chain that long is
// followed to its file, one link more is refused as a cycle is.
TEST_F(AtomicOutputTest, LinkChainIsFollowedAsFarAsTheSystemFollowsOne) {
  for (int links : {40, 41}) {
    SCOPED_TRACE(std::to_string(links) + " links");
    std::string chain = "chain" + std::to_string(links) + "/";
    fs::create_directory(PathOf(chain));
    WriteFile(chain + "END.ASM", "old");
    for (int i = 0; i < links; ++i) {
      std::string target = i + 1 < links ? "L" + std::to_string(i + 1) : "END.ASM";
      fs::create_symlink(target, PathOf(chain + "L" + std::to_string(i)));
    }
    std::string error;
    bool saved = Save(PathOf(chain + "L0"), error);
    EXPECT_EQ(saved, links == 40) << error;
    EXPECT_EQ(ReadFile(chain + "END.ASM"), saved ? "new" : "old");
    if (!saved) {
      EXPECT_EQ(error, std::strerror(ELOOP));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(PathOf(chain)), fs::directory_iterator()),
              links + 1);
  }
}

// A save killed half-way, before or after its data reached the disk,
// leaves nothing behind: the new file has no name until the commit.
TEST_F(AtomicOutputTest, SaveKilledHalfWayLeavesOnlyTheOldFile) {
  WriteFile("KILL.ASM", "old");
  for (bool synced : {false, true}) {
    SCOPED_TRACE(synced ? "after the sync" : "before the sync");
    InChildProcess([&] {
      AtomicOutput output;
      std::string error;
      if (!AtomicOpen(output, PathOf("KILL.ASM"), error))
        return 1;
      std::string bytes(100000, 'x');
      AtomicWrite(output, bytes.data(), bytes.size(), error);
      if (synced)
        fsync(output.fd);
      raise(SIGKILL);
      return 2;
    });
    EXPECT_EQ(ReadFile("KILL.ASM"), "old");
    EXPECT_EQ(EntryCount(), 1u);
  }
}

// The recovery copy is a synced unnamed file in the state directory.
const std::string RecoveryCopyCalls = "open write fsync link close rename open fsync close";

// The calls of each way of writing: a new unnamed file, a named one where
// the file system cannot make an unnamed one, and the old file in place
// where the directory refuses a new one, through its recovery copy, and
// forced to disk before that copy goes.
TEST_F(AtomicOutputTest, CallsOfEachWayOfWriting) {
  struct Case {
    const char* what;
    int openError;  // of the first open
    bool syncToDisk;
    std::string calls;
  };
  const Case cases[] = {
      {"unnamed, synced", 0, true, "open write fsync link close rename open fsync close"},
      {"unnamed, not synced", 0, false, "open write link close rename"},
      {"named, synced", EOPNOTSUPP, true, "open open write fsync close rename open fsync close"},
      {"in place, synced", EACCES, true,
       "open open " + RecoveryCopyCalls + " write write fsync close"},
      {"in place, not synced", EACCES, false,
       "open open " + RecoveryCopyCalls + " write write fsync close"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("WAYS.ASM", "the old text, longer than the new");
    ino_t before = InodeOf("WAYS.ASM");
    ResetFileFaults();
    InjectFileFault(FileCall::Open, 1, c.openError);
    AtomicOutput output;
    std::string error;
    ASSERT_TRUE(AtomicOpen(output, PathOf("WAYS.ASM"), error) &&
                AtomicWrite(output, "new", 3, error) && AtomicCommit(output, error, c.syncToDisk))
        << error;
    EXPECT_EQ(LoggedFileCalls(), c.calls);
    EXPECT_EQ(ReadFile("WAYS.ASM"), "new");
    EXPECT_EQ(InodeOf("WAYS.ASM") == before, c.openError == EACCES);
    EXPECT_EQ(EntryCount(), 1u);
  }
}

// A stale temporary file under the name tried first: the next name is tried,
// and the save lands all the same.
TEST_F(AtomicOutputTest, TakenTemporaryNameIsRetriedUnderAnother) {
  WriteFile("TAKEN.ASM", "old");
  InjectFileFault(FileCall::Link, 1, EEXIST);
  std::string error;
  ASSERT_TRUE(Save(PathOf("TAKEN.ASM"), error)) << error;
  EXPECT_EQ(FileFaults.injected, 1);
  EXPECT_EQ(ReadFile("TAKEN.ASM"), "new");
  EXPECT_EQ(EntryCount(), 1u);
}

// A file that may be written in a directory that may not: written in place.
TEST_F(AtomicOutputTest, WritableFileInAClosedDirectoryIsWrittenInPlace) {
  fs::create_directory(PathOf("closed"));
  WriteFile("closed/OPEN.ASM", "old text");
  fs::permissions(PathOf("closed/OPEN.ASM"), fs::perms::all);
  fs::permissions(PathOf("closed"), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
  fs::create_directory(PathOf("state"));
  fs::permissions(PathOf("state"), fs::perms::all);
  EnvironmentSetting stateHome("XDG_STATE_HOME", PathOf("state"));
  EXPECT_EQ(SaveAsOrdinaryUser(PathOf("closed/OPEN.ASM")), 0);
  EXPECT_EQ(ReadFile("closed/OPEN.ASM"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(PathOf("closed")), fs::directory_iterator()), 1);
}

// When the old file cannot be opened in place either, or there is no old
// file, the directory's refusal is the reason given.
TEST_F(AtomicOutputTest, InPlaceImpossibleGivesTheDirectorysReason) {
  struct Case {
    const char* what;
    bool oldFile;
    int refusedOpens;
  };
  for (const Case& c : {Case{"old file refused too", true, 2}, Case{"no old file", false, 1}}) {
    SCOPED_TRACE(c.what);
    fs::remove(PathOf("SHUT.ASM"));
    if (c.oldFile)
      WriteFile("SHUT.ASM", "old");
    ResetFileFaults();
    InjectFileFault(FileCall::Open, 1, EACCES, c.refusedOpens);
    AtomicOutput output;
    std::string error;
    EXPECT_FALSE(AtomicOpen(output, PathOf("SHUT.ASM"), error));
    EXPECT_EQ(error, std::strerror(EACCES));
    EXPECT_FALSE(output.oldFileChanged);
    EXPECT_EQ(ReadFile("SHUT.ASM"), c.oldFile ? "old" : "");
    EXPECT_EQ(EntryCount(), c.oldFile ? 1u : 0u);
  }
}

// A name that leads to a character device is written to, so that a link to
// /dev/null keeps discarding; every other kind of file is refused, and none
// is ever replaced by a regular file. Device nodes need root: a private
// one stands for /dev/null, which a fault here would break for the system.
TEST_F(AtomicOutputTest, WhatIsNotARegularFileIsNeverReplaced) {
  struct Case {
    const char* what;
    mode_t type;
    bool needsRoot;
  };
  for (const Case& c : {Case{"character device", S_IFCHR, true}, Case{"FIFO", S_IFIFO, false},
                        Case{"socket", S_IFSOCK, false}, Case{"block device", S_IFBLK, true},
                        Case{"directory", S_IFDIR, false}}) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0)
      continue;
    fs::remove_all(PathOf("NODE"));
    fs::remove(PathOf("OUT.sym"));
    if (c.type == S_IFSOCK) {
      int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, PathOf("NODE").c_str(), sizeof address.sun_path - 1);
      ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
      close(fd);
    } else if (c.type == S_IFDIR) {
      fs::create_directory(PathOf("NODE"));
    } else {
      // 1,3 is the null device; 7,0 the first loop device.
      dev_t device = c.type == S_IFCHR ? makedev(1, 3) : makedev(7, 0);
      ASSERT_EQ(mknod(PathOf("NODE").c_str(), c.type | 0666, device), 0);
    }
    fs::create_symlink("NODE", PathOf("OUT.sym"));
    std::string error;
    bool saved = Save(PathOf("OUT.sym"), error);
    EXPECT_EQ(saved, c.type == S_IFCHR) << error;
    if (!saved) {
      EXPECT_EQ(error, "not a regular file");
    }
    struct stat info;
    ASSERT_EQ(lstat(PathOf("NODE").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IFMT, c.type);
    EXPECT_TRUE(fs::is_symlink(PathOf("OUT.sym")));
    EXPECT_EQ(EntryCount(), 2u);
  }
}

// A directory made in the old file's place while the new one is written
// stays where it is, whether the new file is renamed (synced) or swaps
// names with the old one (not synced); the commit fails and leaves no
// temporary file.
TEST_F(AtomicOutputTest, DirectoryInTheOldFilesPlaceIsKept) {
  for (bool syncToDisk : {true, false}) {
    SCOPED_TRACE(syncToDisk ? "synced" : "not synced");
    fs::remove_all(PathOf("OUT.LST"));
    WriteFile("OUT.LST", "old");
    AtomicOutput output;
    std::string error;
    ASSERT_TRUE(AtomicOpen(output, PathOf("OUT.LST"), error) &&
                AtomicWrite(output, "new", 3, error))
        << error;
    fs::remove(PathOf("OUT.LST"));
    fs::create_directory(PathOf("OUT.LST"));
    WriteFile("OUT.LST/INSIDE", "kept");
    EXPECT_FALSE(AtomicCommit(output, error, syncToDisk));
    EXPECT_EQ(error, std::strerror(EISDIR));
    EXPECT_EQ(ReadFile("OUT.LST/INSIDE"), "kept");
    EXPECT_EQ(EntryCount(), 1u);
  }
}

// Written to directly, a device is opened, written and closed: each of
// those failing is reported, and the device stays.
TEST_F(AtomicOutputTest, DeviceWriteFailureAtAnyCallIsReported) {
  if (geteuid() != 0)
    GTEST_SKIP() << "a device node takes root";
  ASSERT_EQ(mknod(PathOf("NULL").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  fs::create_symlink("NULL", PathOf("OUT.sym"));
  bool saved = false;
  std::string error;
  ForEveryInjectedFault(
      AllFileCalls, [] {}, [&] { saved = Save(PathOf("OUT.sym"), error); },
      [&](const InjectedFault& fault, bool used) {
        EXPECT_EQ(saved, !used);
        if (used) {
          EXPECT_EQ(error, std::strerror(fault.error));
        }
        EXPECT_TRUE(fs::is_character_file(PathOf("NULL")));
        EXPECT_EQ(EntryCount(), 2u);
      });
  ResetFileFaults();
  ASSERT_TRUE(Save(PathOf("OUT.sym"), error)) << error;
  EXPECT_EQ(LoggedFileCalls(), "open write close");
}

// Other names of the file keep it: it is written in place, never replaced.
TEST_F(AtomicOutputTest, HardLinkedFileIsWrittenInPlaceAndKeepsItsLinks) {
  WriteFile("ONE.ASM", "the old text");
  fs::create_hard_link(PathOf("ONE.ASM"), PathOf("TWO.ASM"));
  ino_t before = InodeOf("ONE.ASM");
  std::string error;
  ASSERT_TRUE(Save(PathOf("ONE.ASM"), error)) << error;
  EXPECT_EQ(InodeOf("ONE.ASM"), before);
  EXPECT_EQ(ReadFile("TWO.ASM"), "new");
  EXPECT_EQ(EntryCount(), 2u);
  EXPECT_FALSE(fs::exists(RecoveryCopyPath(PathOf("ONE.ASM"))));
}

// The owner is given first, so the mode set after it keeps setuid and
// setgid; extended attributes, an ACL among them, are copied.
TEST_F(AtomicOutputTest, OwnerModeAndExtendedAttributesAreKept) {
  WriteFile("TOOL.ASM", "old");
  if (geteuid() != 0)
    GTEST_SKIP() << "giving a file away takes root";
  ASSERT_EQ(chown(PathOf("TOOL.ASM").c_str(), NobodyId, NobodyId), 0);
  ASSERT_EQ(chmod(PathOf("TOOL.ASM").c_str(), 06750), 0);
  const char acl[] = {2, 0, 0,  0,  1,  0,  7,  0, -1, -1, -1, -1, 2,  0,  5,
                      0, 0, 0,  0,  0,  4,  0,  5, 0,  -1, -1, -1, -1, 16, 0,
                      5, 0, -1, -1, -1, -1, 32, 0, 0,  0,  -1, -1, -1, -1};
  bool aclTaken =
      setxattr(PathOf("TOOL.ASM").c_str(), "system.posix_acl_access", acl, sizeof acl, 0) == 0;
  ASSERT_EQ(
      setxattr(PathOf("TOOL.ASM").c_str(), "user.origin", "kept", 4, 0) == 0 || errno == ENOTSUP,
      true);
  std::string error;
  ASSERT_TRUE(Save(PathOf("TOOL.ASM"), error)) << error;
  struct stat info;
  ASSERT_EQ(stat(PathOf("TOOL.ASM").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, NobodyId);
  EXPECT_EQ(info.st_gid, NobodyId);
  EXPECT_EQ(info.st_mode & 07777, 06750u);
  char value[64] = {};
  if (getxattr(PathOf("TOOL.ASM").c_str(), "user.origin", value, sizeof value) >= 0) {
    EXPECT_STREQ(value, "kept");
  }
  if (aclTaken) {
    EXPECT_EQ(getxattr(PathOf("TOOL.ASM").c_str(), "system.posix_acl_access", value, sizeof value),
              static_cast<ssize_t>(sizeof acl));
  }
}

// A new file made by the old one's owner in its group is not given to
// them again: it keeps setuid and setgid all the same. In a setgid
// directory the new file takes the directory's group, and the old file's
// other group must still be given back.
TEST_F(AtomicOutputTest, NewFileOfTheOldOwnerKeepsOwnerAndMode) {
  struct Case {
    const char* what;
    bool setgidDirectory;
    mode_t mode;
  };
  for (const Case& c : {Case{"the owner's own group", false, 06750},
                        Case{"a group other than the directory's", true, 02750}}) {
    SCOPED_TRACE(c.what);
    if (c.setgidDirectory && geteuid() != 0)
      continue;
    fs::remove_all(PathOf("dir"));
    fs::create_directory(PathOf("dir"));
    if (c.setgidDirectory) {
      ASSERT_EQ(chown(PathOf("dir").c_str(), geteuid(), NobodyId), 0);
      ASSERT_EQ(chmod(PathOf("dir").c_str(), 02777), 0);
    }
    WriteFile("dir/TOOL.ASM", "old");
    ASSERT_EQ(chown(PathOf("dir/TOOL.ASM").c_str(), geteuid(), getegid()), 0);
    ASSERT_EQ(chmod(PathOf("dir/TOOL.ASM").c_str(), c.mode), 0);
    std::string error;
    ASSERT_TRUE(Save(PathOf("dir/TOOL.ASM"), error)) << error;
    struct stat info;
    ASSERT_EQ(stat(PathOf("dir/TOOL.ASM").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, geteuid());
    EXPECT_EQ(info.st_gid, getegid());
    EXPECT_EQ(info.st_mode & 07777, c.mode);
    EXPECT_EQ(ReadFile("dir/TOOL.ASM"), "new");
  }
}

// The listing's way of writing: keeping a spare, committed without a sync.
bool SaveKeepingSpare(const std::string& path, const std::string& bytes, std::string& error) {
  AtomicOutput output;
  output.keepsSpare = true;
  return AtomicOpen(output, path, error) &&
         AtomicWrite(output, bytes.data(), bytes.size(), error) &&
         AtomicCommit(output, error, false);
}

// The replaced file becomes the spare and the next write goes into it, cut
// to the new length and given the listing's mode: two files take turns.
// With the listing gone, the spare still serves.
TEST_F(AtomicOutputTest, ReplacedFileIsKeptAsTheSpareAndWrittenIntoNext) {
  WriteFile("OUT.LST", "the first listing, the longest");
  ino_t first = InodeOf("OUT.LST");
  std::string error;
  ASSERT_TRUE(SaveKeepingSpare(PathOf("OUT.LST"), "second", error)) << error;
  ino_t second = InodeOf("OUT.LST");
  EXPECT_EQ(ReadFile("OUT.LST"), "second");
  EXPECT_EQ(ReadFile(".OUT.LST.spare"), "the first listing, the longest");
  EXPECT_EQ(InodeOf(".OUT.LST.spare"), first);

  fs::permissions(PathOf("OUT.LST"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  ASSERT_TRUE(SaveKeepingSpare(PathOf("OUT.LST"), "third", error)) << error;
  EXPECT_EQ(ReadFile("OUT.LST"), "third");
  EXPECT_EQ(InodeOf("OUT.LST"), first);
  EXPECT_EQ(fs::status(PathOf("OUT.LST")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  EXPECT_EQ(ReadFile(".OUT.LST.spare"), "second");
  EXPECT_EQ(InodeOf(".OUT.LST.spare"), second);
  EXPECT_EQ(EntryCount(), 2u);

  fs::remove(PathOf("OUT.LST"));
  ASSERT_TRUE(SaveKeepingSpare(PathOf("OUT.LST"), "fourth", error)) << error;
  EXPECT_EQ(ReadFile("OUT.LST"), "fourth");
  EXPECT_EQ(InodeOf("OUT.LST"), second);
  EXPECT_EQ(EntryCount(), 1u);
}

// Only a regular file with one name is taken as the spare: anything else
// under the spare's name stays as it was, and the replaced file is removed.
TEST_F(AtomicOutputTest, WhatIsNoSpareIsLeftAlone) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::function<void()> check;
  };
  const std::string spare = ".ODD.LST.spare";
  const Case cases[] = {
      {"directory",
       [&] {
         fs::create_directory(PathOf(spare));
         WriteFile(spare + "/INSIDE", "kept");
       },
       [&] { EXPECT_EQ(ReadFile(spare + "/INSIDE"), "kept"); }},
      {"symbolic link",
       [&] {
         WriteFile("TARGET", "target");
         fs::create_symlink("TARGET", PathOf(spare));
       },
       [&] {
         EXPECT_TRUE(fs::is_symlink(PathOf(spare)));
         EXPECT_EQ(ReadFile("TARGET"), "target");
       }},
      {"file with another name",
       [&] {
         WriteFile("OTHER", "other");
         fs::create_hard_link(PathOf("OTHER"), PathOf(spare));
       },
       [&] { EXPECT_EQ(ReadFile("OTHER"), "other"); }},
      {"FIFO", [&] { ASSERT_EQ(mkfifo(PathOf(spare).c_str(), 0600), 0); },
       [&] { EXPECT_TRUE(fs::is_fifo(PathOf(spare))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(directory))
      fs::remove_all(entry.path());
    WriteFile("ODD.LST", "old");
    c.make();
    size_t entries = EntryCount();
    std::string error;
    ASSERT_TRUE(SaveKeepingSpare(PathOf("ODD.LST"), "new", error)) << error;
    EXPECT_EQ(ReadFile("ODD.LST"), "new");
    c.check();
    EXPECT_EQ(EntryCount(), entries);
  }
}

// A failure while the spare is written into, cut or swapped in leaves the
// old file as it was and no temporary file; the spare goes with it.
TEST_F(AtomicOutputTest, FailureWritingIntoTheSpareKeepsTheOldFile) {
  bool saved = false;
  std::string error;
  ForEveryInjectedFault(
      AllFileCalls,
      [&] {
        for (const auto& entry : fs::directory_iterator(directory))
          fs::remove_all(entry.path());
        WriteFile("OUT.LST", "old");
        WriteFile(".OUT.LST.spare", "an older and longer listing");
      },
      [&] { saved = SaveKeepingSpare(PathOf("OUT.LST"), "new", error); },
      [&](const InjectedFault& fault, bool used) {
        EXPECT_EQ(saved, !used);
        if (used) {
          EXPECT_EQ(error, std::strerror(fault.error));
          EXPECT_EQ(ReadFile("OUT.LST"), "old");
          EXPECT_EQ(EntryCount(), 1u);
        } else {
          EXPECT_EQ(ReadFile("OUT.LST"), "new");
          EXPECT_EQ(ReadFile(".OUT.LST.spare"), "old");
          EXPECT_EQ(EntryCount(), 2u);
        }
      });
  ResetFileFaults();
  WriteFile(".OUT.LST.spare", "an older and longer listing");
  ASSERT_TRUE(SaveKeepingSpare(PathOf("OUT.LST"), "newer", error)) << error;
  EXPECT_EQ(LoggedFileCalls(), "write write close rename");
}

// A save killed after it named its temporary file leaves that name behind;
// the next save of the file removes it, but not one of a live writer.
TEST_F(AtomicOutputTest, TemporaryOfAGoneWriterIsRemovedBeforeTheNextSave) {
  WriteFile("LEFT.ASM", "old");
  pid_t gone = fork();
  if (gone == 0)
    _exit(0);
  waitpid(gone, nullptr, 0);
  std::string stale = ".LEFT.ASM." + std::to_string(gone) + "-123456";
  std::string live = ".LEFT.ASM." + std::to_string(getpid()) + "-654321";
  WriteFile(stale, "half");
  WriteFile(live, "busy");
  WriteFile(".LEFT.ASM.notmine", "a user's file");
  std::string error;
  ASSERT_TRUE(Save(PathOf("LEFT.ASM"), error)) << error;
  EXPECT_FALSE(fs::exists(PathOf(stale)));
  EXPECT_TRUE(fs::exists(PathOf(live)));
  EXPECT_TRUE(fs::exists(PathOf(".LEFT.ASM.notmine")));
}

}  // namespace
