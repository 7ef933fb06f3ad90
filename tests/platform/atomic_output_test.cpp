// Replacing a file through a temporary one must not get round what a plain
// write would have been refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// The calls of each way of writing: a new unnamed file, a named one where
// the file system cannot make an unnamed one, and the old file in place
// where the directory refuses a new one.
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
      {"in place, synced", EACCES, true, "open open write write fsync close"},
      {"in place, not synced", EACCES, false, "open open write write close"},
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

}  // namespace
