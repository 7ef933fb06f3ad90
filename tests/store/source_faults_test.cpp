// The source's load and save with one file call failing at a time: the user
// is told why, the text in the store and the file on disk stay as they
// were, and no temporary file is left.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "file_faults.h"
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
