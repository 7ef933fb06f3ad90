/*
 * Tests the lookup of a file whose name differs in case, and output that leaves the old file alone
 * until it is committed. The tests work in a scratch directory, and the fixture clears injected
 * faults before and after, so one set in a test cannot reach the next. An output goes through
 * AtomicOpen, any AtomicWrite calls, then AtomicCommit or AtomicAbandon; where a save must
 * succeed, the calls are chained with && so the first failure ends it.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_faults.h"
#include "scratch_directory.h"

namespace {

class FilesTest : public ::testing::Test, protected ScratchFiles {
 protected:
  FilesTest() : ScratchFiles("torvelix-files") {}
  void SetUp() override { ResetFileFaults(); }
  void TearDown() override { ResetFileFaults(); }
};

TEST_F(FilesTest, FindFileIgnoringCase) {
  // Needs a file system that keeps case apart, or the last two names would be one file.
  for (const char* name : {"hello.asm", "Mixed.Asm", "BOTH.asm", "both.ASM"})
    WriteFile(name, "");
  std::filesystem::create_directory(PathOf("Sub"));
  struct Case {
    std::string asked;
    std::string found;
  };
  const Case cases[] = {
      {"hello.asm", "hello.asm"},
      {"HELLO.ASM", "hello.asm"},
      {"mixed.asm", "Mixed.Asm"},
      {"both.asm", "BOTH.asm"},  // first in byte order
      {"both.ASM", "both.ASM"},  // as written when it exists
      {"sub", "Sub"},
      {"none.asm", "none.asm"},
      {"nodir/HELLO.ASM", "nodir/HELLO.ASM"},
      {"hello", "hello"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("asked " + c.asked);
    EXPECT_EQ(FindFileIgnoringCase(PathOf(c.asked)), PathOf(c.found));
  }
}

TEST_F(FilesTest, BareNamesAreLookedForInTheCurrentDirectory) {
  WriteFile("hello.asm", "old");
  std::string found;
  std::string error;
  bool saved = false;
  {
    DirectoryChange inScratch(directory);
    found = FindFileIgnoringCase("HELLO.ASM");
    AtomicOutput output;
    saved = AtomicOpen(output, found, error) && AtomicWrite(output, "new", 3, error) &&
            AtomicCommit(output, error);
  }
  // The result stays as bare as the name asked for, with no directory put in front.
  EXPECT_EQ(found, "hello.asm");
  EXPECT_TRUE(saved) << error;
  EXPECT_EQ(ReadFile("hello.asm"), "new");
}

// Written as a new file, or in place where the directory refuses one.
TEST_F(FilesTest, AbandonedOutputLeavesTheOldFile) {
  for (int firstOpenError : {0, EACCES}) {
    SCOPED_TRACE(firstOpenError == 0 ? "new file" : "in place");
    WriteFile("OUT.GB", "old");
    ResetFileFaults();
    // An error of 0 lets the open succeed; EACCES fails the first one, which makes the output fall
    // back to the old file itself.
    InjectFileFault(FileCall::Open, 1, firstOpenError);
    AtomicOutput output;
    std::string error;
    ASSERT_TRUE(AtomicOpen(output, PathOf("OUT.GB"), error)) << error;
    EXPECT_EQ(output.inPlace, firstOpenError != 0);
    ASSERT_TRUE(AtomicWrite(output, "partial", 7, error)) << error;
    AtomicAbandon(output);
    EXPECT_FALSE(output.oldFileChanged);
    EXPECT_EQ(ReadFile("OUT.GB"), "old");
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"OUT.GB"});
  }
}

TEST_F(FilesTest, NewFileTakesTheUsualPermissions) {
  // The mask belongs to the whole process, so it is put back before an assertion can leave the
  // test. A new file gets 0666 less 022, which is 0644.
  mode_t mask = umask(022);
  AtomicOutput output;
  std::string error;
  bool saved = AtomicOpen(output, PathOf("NEW.BIN"), error) && AtomicCommit(output, error);
  umask(mask);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(std::filesystem::status(PathOf("NEW.BIN")).permissions(), std::filesystem::perms(0644));
}

TEST_F(FilesTest, DanglingLinkGetsItsTargetCreated) {
  std::filesystem::create_symlink("made.asm", PathOf("LINK.ASM"));
  AtomicOutput output;
  std::string error;
  ASSERT_TRUE(AtomicOpen(output, PathOf("LINK.ASM"), error) && AtomicCommit(output, error))
      << error;
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf("LINK.ASM")));
  EXPECT_TRUE(std::filesystem::is_regular_file(PathOf("made.asm")));
}

}  // namespace
