// The topic search of the help viewer, on help files given as bytes.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "editor/analyzer.h"
#include "menus/help_viewer.h"
#include "platform/files.h"
#include "platform/helpers.h"
#include "scratch_directory.h"

namespace {

// The result of one lookup, copied out of the page that Lookup uses again on its next call.
struct Found {
  int lineCount = 0;
  std::vector<std::string> lines;  // the stored lines, trailing blanks removed
  std::string secondLine;          // buffer line 2 in full, 74 characters
};

// Writes the given bytes to a help file in a scratch directory and reads one topic back from it.
// The result is nullopt when ReadHelpTopic reports no topic, which the tests keep apart from a
// topic without lines.
std::optional<Found> Lookup(const std::string& file, std::string_view topic) {
  ScratchDirectory scratch("torvelix-help");
  std::string path = (scratch.path() / "TORVELIX.HLP").string();
  // The unnamed stream is destroyed at the end of this statement, so the file is complete and
  // closed before it is opened for reading. Binary mode keeps the line ends exactly as the case
  // gives them.
  std::ofstream(path, std::ios::binary) << file;
  int fd = OpenRegularFile(path);
  // The page outlives the call and may still hold an earlier topic, so the loop below takes only
  // the lineCount lines reported this time.
  static HelpPage page;
  bool found = ReadHelpTopic(fd, topic, page);
  // Closing before the result is looked at covers both ways out of the function.
  FileClose(fd);
  if (!found)
    return std::nullopt;
  Found result;
  result.lineCount = page.lineCount;
  for (int i = 0; i < page.lineCount; ++i) {
    std::string line(page.lines[2 + i], HelpLineWidth);
    // For a line of blanks only, find_last_not_of returns npos; adding 1 wraps it to 0 and the
    // whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    result.lines.push_back(line);
  }
  result.secondLine = std::string(page.lines[2], HelpLineWidth);
  return result;
}

// Puts the line end after the last line too, so cases about a missing or a mixed line end spell
// out their bytes instead.
std::string Lines(std::initializer_list<std::string> lines, const char* end = "\r\n") {
  std::string out;
  for (const std::string& line : lines)
    out += line + end;
  return out;
}

TEST(HelpTopicTest, HeadersAndTheTextTheyStart) {
  struct Case {
    const char* what;
    std::string file;
    std::string topic;
    // nullopt means that the topic is not found; an empty vector means that it is found but has no
    // text.
    std::optional<std::vector<std::string>> expected;
  };
  const Case cases[] = {
      {"names compare in upper case",
       Lines({"[topic] \"MOV\"", "copies", "[end]"}),
       "mov",
       {{"copies"}}},
      {"the first matching header wins",
       Lines({"[topic] \"ld\"", "first", "[end]", "[topic] \"LD\"", "second", "[end]"}),
       "Ld",
       {{"first"}}},
      {"the name ends at the next quote, or the line's end",
       Lines({"[topic] \"jmp\" jumps", "one", "[end]", "[topic] \"halt", "two", "[end]"}),
       "halt",
       {{"two"}}},
      {"[Topic] is no header", Lines({"[Topic] \"nop\"", "x", "[end]"}), "nop", std::nullopt},
      {"a header too short for a name names nothing", Lines({"[topic]", "x", "[end]"}), "nop",
       std::nullopt},
      {"lines outside topics are ignored",
       Lines({"nop", "\"nop\"", "[topic] \"nop\"", "does nothing", "[end]"}),
       "nop",
       {{"does nothing"}}},
      {"[end] with a blank after it does not end the text",
       Lines({"[topic] \"a\"", "x", "[end] ", "y", "[end]", "z"}),
       "A",
       {{"x", "[end]", "y"}}},
      {"headers inside a text are skipped; without [end] it runs on",
       Lines({"[topic] \"a\"", "x", "[topic] \"b\"", "y", "[topic] \"c\""}),
       "a",
       {{"x", "y"}}},
      {"a lone LF ends a line too", Lines({"[topic] \"a\"", "x", "[end]"}, "\n"), "a", {{"x"}}},
      {"a lone CR is kept, and the character after it",
       "[topic] \"a\"\r\nx\ry\r\n[end]\r\n",
       "a",
       {{"x\ry"}}},
      {"Ctrl+Z ends the file", "[topic] \"a\"\r\nx\x1Ay\r\nz\r\n", "a", {{"x"}}},
      {"Ctrl+Z before the header hides it", "\x1A[topic] \"a\"\r\nx\r\n", "a", std::nullopt},
      {"a last line without a line end", "[topic] \"a\"\r\nx", "a", {{"x"}}},
      {"a topic of no lines", Lines({"[topic] \"a\"", "[end]"}), "a", {{}}},
      {"an empty topic finds nothing, not the lines without a header", Lines({"x"}), "",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<Found> found = Lookup(c.file, c.topic);
    // This has to stop the test on a mismatch, because *c.expected below needs a value whenever
    // one was found.
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
      EXPECT_EQ(found->lines, *c.expected);
      EXPECT_EQ(found->lineCount, static_cast<int>(c.expected->size()));
    }
  }
}

// Bytes of every value but the line ends and Ctrl+Z are kept as they are;
// the 74th character ends every line.
TEST(HelpTopicTest, LinesAreCutAt74AndKeepEveryByte) {
  // Leaving out three values gives 253 bytes, far more than a line holds. The 74 that remain after
  // the cut are the values 0 to 76 without 10, 13 and 26.
  std::string raw;
  for (int c = 0; c < 256; ++c)
    if (c != '\n' && c != '\r' && c != 0x1A)
      raw += static_cast<char>(c);
  std::string file =
      "[topic] \"bytes\"\r\n" + raw + "\r\n" + std::string(80, 'w') + "\r\n[end]\r\n";
  std::optional<Found> found = Lookup(file, "bytes");
  ASSERT_TRUE(found);
  // Uses the untrimmed line, so the full width is compared.
  EXPECT_EQ(found->secondLine, raw.substr(0, HelpLineWidth));
  ASSERT_EQ(found->lineCount, 2);
  EXPECT_EQ(found->lines[1], std::string(74, 'w'));
}

TEST(HelpTopicTest, OnlyTheFirst98LinesAreKept) {
  std::string file = "[topic] \"long\"\r\n";
  for (int i = 1; i <= 150; ++i)
    file += "line " + std::to_string(i) + "\r\n";
  std::optional<Found> found = Lookup(file + "[end]\r\n", "long");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->lineCount, HelpTextLines);
  EXPECT_EQ(found->lines.back(), "line 98");
}

// A help file that fails to read, before its topic or within it, shows
// nothing: the topic of a 4096-byte block's second read is not found.
TEST(HelpTopicTest, AFailedReadFindsNothing) {
  // The filler is 13 + 5002 + 7 = 5022 bytes long, which puts topic "b" beyond the first 4096-byte
  // block. In the second file "b" starts in the first block and its text runs on into the next.
  std::string filler = "[topic] \"a\"\r\n" + std::string(5000, 'x') + "\r\n[end]\r\n";
  for (const std::string& file : {filler + "[topic] \"b\"\r\nlater\r\n[end]\r\n",
                                  "[topic] \"b\"\r\n" + std::string(5000, 'y') + "\r\n[end]\r\n"}) {
    ResetFileFaults();
    InjectFileFault(FileCall::Read, 2, EIO);
    EXPECT_FALSE(Lookup(file, "b"));
    // Shows that the fault really struck, so the topic was missed because of the failed read.
    EXPECT_EQ(FileFaults.injected, 1);
    ResetFileFaults();
    // Without the fault the same bytes do hold the topic, which rules out a mistake in the test
    // file.
    EXPECT_TRUE(Lookup(file, "b"));
  }
}

// A topic at the end of a file of many thousands is found without delay.
TEST(HelpTopicTest, TheLastOfFortyThousandTopicsIsFoundQuickly) {
  std::string file;
  for (int i = 0; i < 40000; ++i)
    file += "[topic] \"t" + std::to_string(i) + "\"\r\nsome text of the topic\r\n[end]\r\n";
  auto start = std::chrono::steady_clock::now();
  // The time measured includes writing the file, since Lookup does both. The capital T also makes
  // the search compare names in upper case.
  std::optional<Found> found = Lookup(file, "T39999");
  auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(found);
  EXPECT_EQ(found->lines, std::vector<std::string>{"some text of the topic"});
  EXPECT_LT(elapsed, std::chrono::seconds(2));
}

// The help file shipped with the program explains every word of the language.
TEST(HelpTopicTest, ShippedHelpFileHasATopicForEveryMnemonicAndDirective) {
  std::filesystem::path path = std::filesystem::path(TORVELIX_SOURCE_DIR) / "data" / "TORVELIX.HLP";
  ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
  std::vector<std::string_view> words(OpcodeWords.begin(), OpcodeWords.end());
  words.insert(words.end(), DirectiveWords.begin(), DirectiveWords.end());
  for (std::string_view word : words) {
    // Opened anew for each word, so that each search starts at the first byte of the file.
    int fd = OpenRegularFile(path.string());
    ASSERT_GE(fd, 0);
    static HelpPage page;
    bool found = ReadHelpTopic(fd, word, page);
    FileClose(fd);
    EXPECT_TRUE(found) << word;
    // A header alone is not enough: the topic must have at least one line of text.
    EXPECT_GT(page.lineCount, 0) << word;
  }
}

}  // namespace
