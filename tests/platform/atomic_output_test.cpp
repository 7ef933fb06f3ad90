// Replacing a file through a temporary one must not get round what a plain
// write would have been refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

// The errno of a failed save, or 0. Root may write anything, so a root test
// run saves as an ordinary user in a child process.
int SaveAsOrdinaryUser(const std::string& path) {
  std::string error;
  if (geteuid() != 0)
    return Save(path, error) ? 0 : errno;
  pid_t child = fork();
  if (child == 0) {
    if (setgid(NobodyId) != 0 || setuid(NobodyId) != 0)
      _exit(255);
    _exit(Save(path, error) ? 0 : errno);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

}  // namespace
