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
// through writes the whole text under the first name.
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
        written = WriteUnderFreeName(path, "line\r\n", name, error);
      },
      [&](const InjectedFault&, bool used) {
        if (used) {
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

// The copy is forced to disk before it is closed, as a save is: it must
// survive a crash of the machine. A name taken costs one more open.
TEST(WriteUnderFreeName, TheCopyIsSyncedBeforeItIsClosed) {
  ScratchDirectory directory("torvelix-new-file");
  const std::string path = (directory.path() / "TEXT.ASM.save").string();
  for (const char* calls : {"open write fsync close", "open open write fsync close"}) {
    SCOPED_TRACE(calls);
    ResetFileFaults();
    std::string name;
    std::string error;
    ASSERT_TRUE(WriteUnderFreeName(path, "line\r\n", name, error)) << error;
    EXPECT_EQ(LoggedFileCalls(), calls);
  }
  ResetFileFaults();
}

}  // namespace
