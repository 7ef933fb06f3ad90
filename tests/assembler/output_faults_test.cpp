// The compilation's file work with one file call failing at a time: the
// output file and the included file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "compile_fixture.h"
#include "file_faults.h"
#include "screen_text.h"

namespace {

class OutputFaultTest : public CompileTest {
 protected:
  void SetUp() override {
    CompileTest::SetUp();
    ResetFileFaults();
  }
  void TearDown() override {
    ResetFileFaults();
    CompileTest::TearDown();
  }

  static std::string StatusRow(int row) {
    std::string text = ScreenRowText(row, 3, 39);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  static void EmptyDirectory() {
    for (const auto& entry : std::filesystem::directory_iterator("."))
      std::filesystem::remove_all(entry.path());
  }

  static std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

std::string ImageOfOneNop() {
  std::string image(32768, '\0');
  image[0x14D] = '\xE7';
  image[0x14F] = '\xE7';
  return image;
}

TEST_F(OutputFaultTest, OutputFailureAtAnyCallKeepsTheOldFile) {
  struct Case {
    bool gamePak;
    std::string name;
    std::string bytes;
  };
  for (const Case& c :
       {Case{true, "PROG.GB", ImageOfOneNop()}, Case{false, "PROG.BIN", std::string(1, '\0')}}) {
    SCOPED_TRACE(c.name);
    ForEveryInjectedFault(
        AllFileCalls,
        [&] {
          EmptyDirectory();
          WriteFile(c.name, "old image");
        },
        [&] { Compile({"  nop"}, c.gamePak); },
        [&](const InjectedFault& fault, bool used) {
          EXPECT_TRUE(Messages().empty());
          EXPECT_EQ(Entries(), std::vector<std::string>{c.name});
          EXPECT_EQ(OutputWriteFailed, used && !OutputGetsPast(fault, false));
          if (OutputWriteFailed) {
            std::string reason = std::strerror(fault.error);
            EXPECT_EQ(OutputFailure, reason);
            EXPECT_EQ(StatusRow(DoneRow), ("Not written: " + reason).substr(0, 37));
            EXPECT_EQ(ReadFile(c.name), "old image");
          } else {
            EXPECT_EQ(StatusRow(DoneRow), "Done.");
            EXPECT_EQ(ReadFile(c.name), c.bytes);
          }
        });
  }
}

// An image can be assembled again at any time, so it is not forced to
// disk; the rename alone keeps a cut-short image from replacing the old one.
TEST_F(OutputFaultTest, ImageIsRenamedOverTheOldOneWithoutASync) {
  WriteFile("PROG.GB", "old image");
  Compile({"  nop"});
  EXPECT_EQ(LoggedFileCalls(), "open write link close rename");
  EXPECT_EQ(ReadFile("PROG.GB"), ImageOfOneNop());
}

// The included file's open, reads and close come before the output's; a
// failure there is the line's message and no output is written.
TEST_F(OutputFaultTest, IncludedFileFailureAtAnyCallIsTheLinesMessage) {
  ForEveryInjectedFault(
      {FileCall::Open, FileCall::Read, FileCall::Close},
      [&] {
        WriteFile("DATA.BIN", "abc");
        WriteFile("PROG.BIN", "old");
      },
      [&] { Compile({".binfile \"DATA.BIN\""}, false); },
      [&](const InjectedFault& fault, bool used) {
        EXPECT_EQ(Entries(), (std::vector<std::string>{"DATA.BIN", "PROG.BIN"}));
        bool onIncludedFile = used && (fault.call == FileCall::Read || fault.failAt == 1);
        if (onIncludedFile) {
          EXPECT_EQ(Messages(), std::vector<std::string>{"1: Cannot read file."});
          EXPECT_EQ(ReadFile("PROG.BIN"), "old");
        } else if (!used) {
          EXPECT_TRUE(Messages().empty());
          EXPECT_EQ(ReadFile("PROG.BIN"), "abc");
        }
      });
}

}  // namespace
