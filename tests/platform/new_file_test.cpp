// The file that keeps the text at an end from outside: never over an
// existing file, and never left half-written.
#include "platform/new_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "file_faults.h"
#include "scratch_directory.h"

namespace {

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every failing call leaves no file and a reason; the run that gets
// through writes the whole text under the first name. The directory's sync
// (the second open, fsync and close) comes once the file has its name.
TEST(WriteUnderFreeName, AFailedCallLeavesNoFileBehind) {
  ScratchDirectory directory("torvelix-new-file");
  const std::string path = (directory.path() / "TEXT.ASM.save").string();
  bool written = false;
  std::string name;
  std::string error;
  ForEveryInjectedFault(
      {FileCall::Open, FileCall::Write, FileCall::Sync, FileCall::Close},
      [&] { std::filesystem::remove(path); },
      [&] {
        name.clear();
        error.clear();
        written = WriteUnderFreeName(path, "line\r\n", 0640, name, error);
      },
      [&](const InjectedFault& fault, bool used) {
        bool named = fault.failAt == 2 && fault.call != FileCall::Write;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()),
                                std::filesystem::directory_iterator()),
                  written ? 1 : 0);
        if (used && !named) {
          EXPECT_FALSE(written);
          EXPECT_FALSE(error.empty());
          EXPECT_FALSE(std::filesystem::exists(path));
        } else {
          ASSERT_TRUE(written) << error;
          EXPECT_EQ(name, path);
          EXPECT_EQ(Contents(path), "line\r\n");
        }
      });
}

// A kill must never leave an empty or cut-short copy under the name: the
// file gets it only once complete and on disk. An unnamed file that fails
// its sync leaves nothing; where unnamed files are refused (NFS, vfat) the
// hidden temporary is gone once the copy has its name and its mode.
TEST(WriteUnderFreeName, TheNameComesOnlyWithTheWholeText) {
  ScratchDirectory directory("torvelix-new-file");
  const std::string path = (directory.path() / "TEXT.ASM.save").string();
  for (int openError : {0, EOPNOTSUPP}) {
    SCOPED_TRACE(openError);
    std::filesystem::remove(path);
    ResetFileFaults();
    InjectFileFault(FileCall::Sync, 1, EIO);
    if (openError != 0)
      InjectFileFault(FileCall::Open, 1, openError);
    std::string name;
    std::string error;
    EXPECT_EQ(WriteUnderFreeName(path, "line\r\n", 0640, name, error), openError != 0);
    ResetFileFaults();
    EXPECT_EQ(std::filesystem::exists(path), openError != 0);
    if (openError != 0) {
      EXPECT_EQ(std::filesystem::status(path).permissions(),
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                    std::filesystem::perms::group_read);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()),
                            std::filesystem::directory_iterator()),
              openError != 0 ? 1 : 0);
  }
}

// The copy is forced to disk before it is closed, as a save is: it must
// survive a crash of the machine, and so must its name, with the directory
// synced after it. A name taken costs only one more link.
TEST(WriteUnderFreeName, TheCopyIsSyncedBeforeItIsClosed) {
  ScratchDirectory directory("torvelix-new-file");
  const std::string path = (directory.path() / "TEXT.ASM.save").string();
  for (const char* what : {"the name free", "the name taken"}) {
    SCOPED_TRACE(what);
    ResetFileFaults();
    std::string name;
    std::string error;
    ASSERT_TRUE(WriteUnderFreeName(path, "line\r\n", 0600, name, error)) << error;
    EXPECT_EQ(LoggedFileCalls(), "open write fsync close open fsync close");
  }
  ResetFileFaults();
}

}  // namespace
