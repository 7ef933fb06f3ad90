/*
 * Checks how the settings, 32 colour bytes and one byte each for rows, font and syntax colouring,
 * travel between TORVELIX.CFG and the globals ColourTable and SessionState. A test puts a file,
 * directory, link or fault in place, calls ReadSettings or WriteSettings and compares the globals
 * or the bytes on disk. Those globals and the injected file faults outlive a test, so the fixture
 * resets them first; the relative file name relies on the scratch directory being the current one.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "file_faults.h"
#include "scratch_directory.h"
#include "state/session.h"

namespace {

constexpr uint8_t DefaultTable[32] = {
    0x17, 0x07, 0x1D, 0x1D, 0x1D, 0x19, 0x1F, 0x1F, 0x00, 0x7F, 0x7F, 0, 0, 0, 0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0x1F, 0x4C};

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSessionState();
    ResetSettings();
    ResetFileFaults();
  }
  void TearDown() override { ResetFileFaults(); }

  static void WriteFile(const std::string& bytes) {
    std::ofstream("TORVELIX.CFG", std::ios::binary) << bytes;
  }
  static std::string ReadFile() {
    std::ifstream in("TORVELIX.CFG", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // A settings file whose colour entry i is i + 1.
  static std::string FileWith(uint8_t rows, uint8_t font, uint8_t syntax) {
    std::string bytes;
    for (int i = 0; i < 32; ++i)
      bytes += static_cast<char>(i + 1);
    return bytes + static_cast<char>(rows) + static_cast<char>(font) + static_cast<char>(syntax);
  }
  static void ExpectDefaults() {
    EXPECT_EQ(std::memcmp(ColourTable, DefaultTable, 32), 0);
    EXPECT_EQ(SessionState.ScreenRows, 25);
    EXPECT_EQ(SessionState.CustomFont, 0);
    EXPECT_EQ(SessionState.ColouredSyntax, 0);
  }

  // Built before SetUp and destroyed after TearDown, so the file name resolves inside it
  // throughout the test. The next member reads its path and must stay declared after it.
  CurrentScratchDirectory scratch{"torvelix-settings"};
  const std::filesystem::path& directory = scratch.path();
};

// TORVELIX.CFG linked to the null device: the settings go into it, and the
// device stays (a private node stands for /dev/null). A FIFO is neither
// waited on when read nor replaced.
TEST_F(SettingsTest, SettingsLinkedToADeviceOrAFifo) {
  // A plain open for reading would block on a FIFO with no writer, so a mistake here shows as a
  // hanging test.
  ASSERT_EQ(mkfifo("PIPE", 0600), 0);
  std::filesystem::create_symlink("PIPE", "TORVELIX.CFG");
  ReadSettings();
  ExpectDefaults();
  std::string error;
  EXPECT_FALSE(WriteSettings(error));
  EXPECT_EQ(error, "not a regular file");
  EXPECT_TRUE(std::filesystem::is_fifo("PIPE"));
  // The FIFO half above has run by now and counts for every user; only mknod needs root.
  if (geteuid() != 0)
    GTEST_SKIP() << "a device node takes root";
  std::filesystem::remove("TORVELIX.CFG");
  ASSERT_EQ(mknod("NULL", S_IFCHR | 0666, makedev(1, 3)), 0);
  std::filesystem::create_symlink("NULL", "TORVELIX.CFG");
  EXPECT_TRUE(WriteSettings(error)) << error;
  EXPECT_TRUE(std::filesystem::is_character_file("NULL"));
  EXPECT_TRUE(std::filesystem::is_symlink("TORVELIX.CFG"));
}

TEST_F(SettingsTest, MissingFileGivesTheDefaults) {
  ReadSettings();
  ExpectDefaults();
}

TEST_F(SettingsTest, FileOneByteShortGivesTheDefaults) {
  // 34 bytes: the syntax byte is gone. The rest asks for 50 rows and font 1, so the defaults show
  // that nothing of a short file is applied.
  WriteFile(FileWith(50, 1, 1).substr(0, 34));
  ReadSettings();
  ExpectDefaults();
}

TEST_F(SettingsTest, FileThatCannotBeReadGivesTheDefaults) {
  std::filesystem::create_directory("TORVELIX.CFG");
  ReadSettings();
  ExpectDefaults();
}

TEST_F(SettingsTest, ValuesAreTakenAndOutOfRangeOnesFallBack) {
  struct Case {
    uint8_t rows, font, syntax;
    uint8_t wantRows, wantFont, wantSyntax;
  };
  // Each value falls back on its own: rows 0, font 2, syntax 1 give 25, 0 and 1. Rows 24 is
  // refused too, though it is next to the valid 25.
  const Case cases[] = {
      {50, 1, 1, 50, 1, 1}, {25, 0, 1, 25, 0, 1},  {24, 1, 0, 25, 1, 0},
      {0, 2, 1, 25, 0, 1},  {255, 1, 7, 25, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rows " << int(c.rows) << " font " << int(c.font)
                                    << " syntax " << int(c.syntax));
    WriteFile(FileWith(c.rows, c.font, c.syntax));
    ReadSettings();
    EXPECT_EQ(SessionState.ScreenRows, c.wantRows);
    EXPECT_EQ(SessionState.CustomFont, c.wantFont);
    EXPECT_EQ(SessionState.ColouredSyntax, c.wantSyntax);
    for (int i = 0; i < 32; ++i)
      EXPECT_EQ(ColourTable[i], i + 1) << "entry " << i;
  }
}

TEST_F(SettingsTest, WritesThe35BytesInOrderOverAnOldFile) {
  // Longer than the 35 new bytes, so a write that left the old tail in place would show x at the
  // end.
  WriteFile(std::string(100, 'x'));
  for (int i = 0; i < 32; ++i)
    ColourTable[i] = static_cast<uint8_t>(i + 1);
  SessionState.ScreenRows = 50;
  SessionState.CustomFont = 1;
  SessionState.ColouredSyntax = 0;
  std::string error;
  EXPECT_TRUE(WriteSettings(error)) << error;
  EXPECT_EQ(ReadFile(), FileWith(50, 1, 0));
  ResetSettings();
  ReadSettings();
  EXPECT_EQ(SessionState.ScreenRows, 50);
  EXPECT_EQ(ColourTable[31], 32);
}

TEST_F(SettingsTest, FailedWriteSaysWhy) {
  std::filesystem::create_directory("TORVELIX.CFG");
  std::string error;
  EXPECT_FALSE(WriteSettings(error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_directory("TORVELIX.CFG"));
}

TEST_F(SettingsTest, WriteFailureAtAnyCallKeepsTheOldFile) {
  const std::string old = FileWith(25, 0, 0);
  const std::string wanted = FileWith(50, 1, 1);
  bool written = false;
  std::string error;
  // The three functions run in turn for each fault: restore the old file and the new settings,
  // write, check. The restore is needed because an earlier round may have replaced the file.
  ForEveryInjectedFault(
      AllFileCalls,
      [&] {
        WriteFile(old);
        std::memcpy(ColourTable, wanted.data(), 32);
        SessionState.ScreenRows = 50;
        SessionState.CustomFont = 1;
        SessionState.ColouredSyntax = 1;
        error.clear();
      },
      [&] { written = WriteSettings(error); },
      [&](const InjectedFault& fault, bool used) {
        // The write succeeds when the fault was not reached or is one the output gets past.
        EXPECT_EQ(written, !used || OutputGetsPast(fault, true));
        EXPECT_EQ(ReadFile(), written ? wanted : old);
        EXPECT_EQ(error, written ? "" : std::strerror(fault.error));
        // One entry in the directory: no temporary file stays behind after a failure.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                                std::filesystem::directory_iterator()),
                  1);
        EXPECT_EQ(SessionState.ScreenRows, 50);
      });
}

TEST_F(SettingsTest, WriteSyncsTheDataBeforeTheRenameAndTheDirectoryAfter) {
  WriteFile(FileWith(25, 0, 0));
  std::string error;
  ASSERT_TRUE(WriteSettings(error)) << error;
  // The data is synced before the rename gives it the real name; the last three calls sync the
  // directory, so that the rename itself lasts.
  EXPECT_EQ(LoggedFileCalls(), "open write fsync link close rename open fsync close");
}

TEST_F(SettingsTest, ReadOnlyFileIsReadAndKept) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root may write every file";
  const std::string file = FileWith(50, 1, 1);
  WriteFile(file);
  // The directory stays writable, so a rename over the file would succeed: the refusal has to come
  // from the file's own mode.
  std::filesystem::permissions("TORVELIX.CFG", std::filesystem::perms::owner_read);
  ReadSettings();
  EXPECT_EQ(SessionState.ScreenRows, 50);
  EXPECT_EQ(ColourTable[0], 1);
  ColourTable[0] = 0x4C;
  std::string error;
  EXPECT_FALSE(WriteSettings(error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadFile(), file);
}

}  // namespace
