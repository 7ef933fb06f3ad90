/*
 * Tests the conversion of numbers and letters to text, and the queries for a file's existence and
 * size. The text tests compare plain results, while the query tests first make real files, a
 * directory and a pipe in a scratch directory. Both queries must agree: where FileExists says no,
 * FileSizeOf gives -1.
 */
#include "platform/helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "scratch_directory.h"

// The width is a minimum that never cuts digits: 255 in width 1 stays whole. A sign counts towards
// it, so -5 in width 3 gets one blank.
TEST(NumberText, PadsOrLeavesTheNumber) {
  EXPECT_EQ(ByteToText(7, 3, ' '), "  7");
  EXPECT_EQ(ByteToText(255, 1, ' '), "255");
  EXPECT_EQ(WordToText(1234, 5, '0'), "01234");
  EXPECT_EQ(WordToText(0, 4, ' '), "   0");
  EXPECT_EQ(LongToText(1234567890, 6, ' '), "1234567890");
  EXPECT_EQ(LongToText(-5, 3, ' '), " -5");
}

TEST(HexText, UpperCaseFixedWidth) {
  EXPECT_EQ(ByteToHex(10), "0A");
  EXPECT_EQ(WordToHex(255), "00FF");
  EXPECT_EQ(WordToHex(0xC0DE), "C0DE");
}

TEST(UpperCase, OnlyAsciiLetters) {
  EXPECT_EQ(UpperCase("ab9,z\x82"), "AB9,Z\x82");
}

class FileQueries : public ::testing::Test {
 protected:
  std::string Make(const std::string& name, const std::string& bytes) {
    std::string path = (directory / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  ScratchDirectory scratch{"torvelix-files"};
  // Must stay below scratch, since members are initialised in the order of their declaration.
  const std::filesystem::path& directory = scratch.path();
};

TEST_F(FileQueries, ExistsOnlyForFilesThatOpenForReadingAndWriting) {
  std::string fifo = (directory / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string path;
    bool exists;
    // An empty file gives 0, so -1 is what marks a missing one.
    int32_t size;
  };
  const Case cases[] = {
      {"an empty file", Make("empty", ""), true, 0},
      {"a file of five bytes", Make("five", "12345"), true, 5},
      {"a missing file", (directory / "missing").string(), false, -1},
      {"a missing directory", (directory / "no" / "file").string(), false, -1},
      {"a directory", directory.string(), false, -1},
      {"a pipe, which must not block", fifo, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FileExists(c.path), c.exists);
    EXPECT_EQ(FileSizeOf(c.path), c.size);
  }
}

TEST_F(FileQueries, ReadOnlyFileDoesNotExist) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root may write every file";
  std::string path = Make("locked", "x");
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  EXPECT_FALSE(FileExists(path));
}
