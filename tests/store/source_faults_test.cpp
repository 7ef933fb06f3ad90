// The source's load and save with one file call failing at a time: the user
// is told why, the text in the store and the file on disk stay as they
// were, and no temporary file is left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_faults.h"
#include "store/emergency_save.h"
#include "store_fixture.h"
#include "ui/store_screens.h"

namespace {

const std::vector<std::string> OldText = {"old 1", "old 2"};
const std::string OldBytes = "old 1\r\nold 2\r\n";
const std::vector<std::string> NewText = {"new 1", "", "new 3"};
const std::string NewBytes = "new 1\r\n\r\nnew 3\r\n";

class SourceFaultTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    MakeStore(8);
    UseSource("HELLO");
  }

  // Runs work that may end in a box waiting for a key; true when it did.
  template <typename Work>
  static bool StopsInABox(Work work) {
    try {
      work();
    } catch (const ScriptExhausted&) {
      return true;
    }
    return false;
  }

  void ExpectOnlyTheSource() const {
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"HELLO.ASM"});
  }
};

TEST_F(SourceFaultTest, SaveFailureAtAnyCallKeepsFileAndText) {
  bool boxShown = false;
  ForEveryInjectedFault(
      AllFileCalls,
      [&] {
        WriteFile("HELLO.ASM", OldBytes);
        ClearStore();
        StoreLines(NewText);
        FillScreen(0x07, ' ');
      },
      [&] { boxShown = StopsInABox(SaveWithProgress); },
      [&](const InjectedFault& fault, bool used) {
        ExpectOnlyTheSource();
        ExpectStored(NewText);
        EXPECT_EQ(boxShown, used && !OutputGetsPast(fault, true));
        if (boxShown) {
          EXPECT_TRUE(ScreenShows(std::strerror(fault.error)));
          EXPECT_TRUE(ScreenShows("The file is unchanged; the text stays in the editor."));
          EXPECT_EQ(ReadFile("HELLO.ASM"), OldBytes);
        } else {
          EXPECT_EQ(ReadFile("HELLO.ASM"), NewBytes);
        }
      });
}

TEST_F(SourceFaultTest, LoadFailureAtAnyCallKeepsTheText) {
  bool boxShown = false;
  ForEveryInjectedFault(
      AllFileCalls,
      [&] {
        WriteFile("HELLO.ASM", NewBytes);
        ClearStore();
        StoreLines(OldText);
        CursorRow = 4;
        FillScreen(0x07, ' ');
      },
      [&] {
        boxShown = StopsInABox([] {
          LoadWithProgress();
          ShowLoadOutcome();
        });
      },
      [&](const InjectedFault& fault, bool used) {
        ExpectOnlyTheSource();
        EXPECT_EQ(ReadFile("HELLO.ASM"), NewBytes);
        EXPECT_EQ(boxShown, used);
        EXPECT_EQ(LoadReport.failed, used);
        if (used) {
          EXPECT_TRUE(ScreenShows(std::strerror(fault.error)));
          EXPECT_TRUE(ScreenShows("The text in the editor is unchanged."));
          ExpectStored(OldText);
          EXPECT_EQ(StoredText(3), "");
          EXPECT_EQ(CursorRow, 4);
        } else {
          ExpectStored(NewText);
          EXPECT_EQ(CursorRow, 1);
        }
      });
}

// A file with a second name is written in place through its recovery copy.
// At every failing call: before the copy is whole, the file is as it was
// and no copy is left; after it, the copy holds the whole new text and the
// box names it; without a failure the file is new and the copy gone. No
// temporary file is left beside the file or in the state directory.
TEST_F(SourceFaultTest, InPlaceSaveFailureAtAnyCallLeavesTheFileOrItsRecoveryCopy) {
  ScratchDirectory state("torvelix-state");
  EnvironmentSetting stateHome("XDG_STATE_HOME", state.path().string());
  std::string copy = RecoveryCopyPath(PathOf("HELLO.ASM"));
  bool boxShown = false;
  ForEveryInjectedFault(
      AllFileCalls,
      [&] {
        std::filesystem::remove(PathOf("OTHER.ASM"));
        std::filesystem::remove(copy);
        WriteFile("HELLO.ASM", OldBytes);
        std::filesystem::create_hard_link(PathOf("HELLO.ASM"), PathOf("OTHER.ASM"));
        ClearStore();
        StoreLines(NewText);
        FillScreen(0x07, ' ');
      },
      [&] { boxShown = StopsInABox(SaveWithProgress); },
      [&](const InjectedFault& fault, bool used) {
        EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"HELLO.ASM", "OTHER.ASM"}));
        ExpectStored(NewText);
        EXPECT_EQ(ReadFile("OTHER.ASM"), ReadFile("HELLO.ASM"));
        bool copyKept = std::filesystem::exists(copy);
        if (copyKept) {
          EXPECT_TRUE(boxShown);
          EXPECT_EQ(ReadFile(copy), NewBytes);
          EXPECT_TRUE(ScreenShows("The file may be incomplete; its full new text is in"));
        } else if (boxShown) {
          EXPECT_TRUE(ScreenShows(std::strerror(fault.error)));
          EXPECT_TRUE(ScreenShows("The file is unchanged; the text stays in the editor."));
          EXPECT_EQ(ReadFile("HELLO.ASM"), OldBytes);
        } else {
          EXPECT_EQ(ReadFile("HELLO.ASM"), NewBytes);
        }
        if (!used) {
          EXPECT_FALSE(boxShown);
        }
        size_t stateEntries = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(state.path())) {
          if (entry.is_regular_file())
            ++stateEntries;
        }
        EXPECT_EQ(stateEntries, copyKept ? 1u : 0u);
      });
}

// The hang-up copy at every failing call: the text lands whole in the
// first place that takes it (beside the source, else the state directory,
// else the temporary directory), or the report says it is lost; no
// temporary file is left anywhere.
TEST_F(SourceFaultTest, EmergencyCopyFailureAtAnyCallFallsBackToTheNextPlace) {
  ScratchDirectory state("torvelix-state");
  ScratchDirectory temporary("torvelix-tmp");
  EnvironmentSetting stateHome("XDG_STATE_HOME", state.path().string());
  EnvironmentSetting temporaryDirectory("TMPDIR", temporary.path().string());
  auto filesUnder = [](const std::filesystem::path& root) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_directory())
        names.push_back(entry.path().string());
    }
    return names;
  };
  EmergencyCopyReport report;
  ForEveryInjectedFault(
      {FileCall::Open, FileCall::Write, FileCall::Sync, FileCall::Close},
      [&] {
        for (const auto& root : {state.path(), temporary.path()})
          for (const auto& entry : std::filesystem::directory_iterator(root))
            std::filesystem::remove_all(entry.path());
        std::filesystem::remove(PathOf("HELLO.ASM.save"));
        WriteFile("HELLO.ASM", OldBytes);
        LocateSource();
        ClearStore();
        StoreLines(NewText);
      },
      [&] { report = SaveEmergencyCopy(); },
      [&](const InjectedFault&, bool) {
        std::vector<std::string> copies = filesUnder(state.path());
        std::vector<std::string> inTemporary = filesUnder(temporary.path());
        copies.insert(copies.end(), inTemporary.begin(), inTemporary.end());
        if (std::filesystem::exists(PathOf("HELLO.ASM.save")))
          copies.push_back(PathOf("HELLO.ASM.save"));
        EXPECT_EQ(ReadFile("HELLO.ASM"), OldBytes);
        ASSERT_EQ(copies.size(), report.saved ? 1u : 0u);
        std::vector<std::string> expectedEntries = {"HELLO.ASM"};
        if (report.saved) {
          std::ifstream in(copies[0], std::ios::binary);
          EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), NewBytes);
          EXPECT_NE(report.lines.back().find(copies[0]), std::string::npos);
          if (copies[0] == PathOf("HELLO.ASM.save"))
            expectedEntries.push_back("HELLO.ASM.save");
        } else {
          EXPECT_NE(report.lines.back().find("they are lost"), std::string::npos);
        }
        EXPECT_EQ(DirectoryEntries(), expectedEntries);
      });
}

// The data reach the disk before the new file takes the old one's place,
// and the directory entry after it.
TEST_F(SourceFaultTest, SaveSyncsTheDataBeforeTheRenameAndTheDirectoryAfter) {
  WriteFile("HELLO.ASM", OldBytes);
  StoreLines(NewText);
  SaveWithProgress();
  EXPECT_EQ(LoggedFileCalls(), "open write fsync link close rename open fsync close");
  EXPECT_EQ(ReadFile("HELLO.ASM"), NewBytes);
}

// A load stopped half-way must not leave the first part of the file in the
// store: here the second block of a file longer than one block fails.
TEST_F(SourceFaultTest, ReadFailingAfterTheFirstBlockLoadsNothing) {
  std::string bytes;
  for (int n = 1; n <= 3000; ++n)
    bytes += "line " + std::to_string(n) + " of a file longer than one block\r\n";
  ASSERT_GT(bytes.size(), 65536u);
  WriteFile("HELLO.ASM", bytes);
  StoreLines(OldText);
  InjectFileFault(FileCall::Read, 2, EIO);
  LoadSourceQuietly();
  EXPECT_TRUE(LoadReport.failed);
  EXPECT_EQ(LoadReport.linesLoaded, 0);
  ExpectStored(OldText);
  EXPECT_EQ(StoredText(3), "");
}

}  // namespace
