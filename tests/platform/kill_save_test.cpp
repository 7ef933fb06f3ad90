// A save killed at a random moment, again and again: the file is always
// the old text or the new, or, written in place, its recovery copy holds
// the text; and once the next save has cleaned up, no temporary file is
// left. With and without unnamed temporary files (hidden by a preloaded
// shim, as NFS or vfat have none).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr int Rounds = 200;
constexpr size_t TextBytes = 256 * 1024;
// Longer than a few saves of the text, so that the kill falls anywhere in
// one of them, the first included, from its very start.
constexpr int LongestWaitMicroseconds = 20000;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> EntriesOf(const fs::path& directory) {
  std::vector<std::string> names;
  if (!fs::exists(directory))
    return names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class KillSaveTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(files); }

  // The victim saves the file until it is killed, wait microseconds after
  // it says it starts saving.
  void SaveUntilKilled(bool withoutUnnamedFiles, int wait) const {
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    pid_t child = fork();
    if (child == 0) {
      dup2(started[1], STDOUT_FILENO);
      close(started[0]);
      close(started[1]);
      if (withoutUnnamedFiles) {
        setenv("LD_PRELOAD", NO_TMPFILE_SHIM, 1);
        // A sanitized victim would refuse a library loaded before its runtime.
        setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
      }
      execl(SAVE_CHILD, SAVE_CHILD, file.c_str(), std::to_string(TextBytes).c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(started[1]);
    char signal = 0;
    EXPECT_EQ(read(started[0], &signal, 1), 1) << "the victim never started";
    close(started[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the victim ended by itself: " << status;
  }

  void RunRounds(bool inPlace, bool withoutUnnamedFiles) {
    const std::string oldText(TextBytes, 'a');
    const std::string newText(TextBytes, 'b');
    std::mt19937 random(inPlace * 2 + withoutUnnamedFiles);
    std::uniform_int_distribution<int> wait(0, LongestWaitMicroseconds);
    std::string copy = RecoveryCopyPath(file.string());
    std::vector<std::string> expected = {"SOURCE.ASM"};
    if (inPlace)
      expected.insert(expected.begin(), "OTHER.ASM");
    int copiesLeft = 0;
    for (int round = 0; round < Rounds; ++round) {
      SCOPED_TRACE(testing::Message() << "round " << round);
      fs::remove_all(files);
      fs::create_directory(files);
      fs::remove(copy);
      std::ofstream(file, std::ios::binary) << oldText;
      if (inPlace)
        fs::create_hard_link(file, files / "OTHER.ASM");
      SaveUntilKilled(withoutUnnamedFiles, wait(random));
      std::string text = Contents(file);
      bool whole = text == oldText || text == newText;
      bool copyKept = fs::exists(copy);
      if (copyKept) {
        ++copiesLeft;
        std::string kept = Contents(copy);
        EXPECT_TRUE(kept == oldText || kept == newText)
            << "a recovery copy of " << kept.size() << " bytes";
      } else {
        EXPECT_TRUE(whole) << "the file holds " << text.size() << " bytes";
      }
      if (inPlace) {
        EXPECT_EQ(Contents(files / "OTHER.ASM"), text) << "the second name was parted";
      }
      // What the next save does first.
      RemoveStaleTemporaries(file.string());
      RemoveStaleTemporaries(copy);
      ASSERT_EQ(EntriesOf(files), expected);
      std::vector<std::string> kept = EntriesOf(state / "torvelix");
      if (copyKept)
        ASSERT_EQ(kept, std::vector<std::string>{fs::path(copy).filename().string()});
      else
        ASSERT_TRUE(kept.empty()) << kept.front();
    }
    RecordProperty("recovery copies left", copiesLeft);
    if (inPlace) {
      EXPECT_GT(copiesLeft, 0) << "no kill fell inside a write in place";
    }
  }

  ScratchDirectory scratch{"torvelix-kill"};
  const fs::path files = scratch.path() / "files";
  const fs::path state = scratch.path() / "state";
  const fs::path file = files / "SOURCE.ASM";
  EnvironmentSetting stateHome{"XDG_STATE_HOME", state.string()};
};

TEST_F(KillSaveTest, ReplacingSaveWithUnnamedFiles) {
  RunRounds(false, false);
}

TEST_F(KillSaveTest, ReplacingSaveWithNamedTemporaries) {
  RunRounds(false, true);
}

TEST_F(KillSaveTest, InPlaceSaveWithUnnamedFiles) {
  RunRounds(true, false);
}

TEST_F(KillSaveTest, InPlaceSaveWithNamedTemporaries) {
  RunRounds(true, true);
}

}  // namespace
