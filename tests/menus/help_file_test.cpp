// The shipped help file: its format, that every word of the language has a
// topic, that every example's bytes are what the assembler emits, and that
// every message the assembler can give is explained.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../assembler/compile_fixture.h"
#include "editor/analyzer.h"
#include "platform/helpers.h"

namespace {

constexpr size_t ViewerWidth = 74;
constexpr size_t TopicLines = 98;

struct HelpFileTopic {
  std::string name;
  std::vector<std::string> lines;
  bool ended = false;
};

std::filesystem::path SourcePath(const std::string& relative) {
  return std::filesystem::path(TORVELIX_SOURCE_DIR) / relative;
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool IsHeader(const std::string& line) {
  return line.rfind("[topic]", 0) == 0;
}

// The name runs from the tenth character to the next double quote.
std::string HeaderName(const std::string& line) {
  if (line.size() < 10)
    return {};
  std::string rest = line.substr(9);
  return rest.substr(0, rest.find('"'));
}

std::vector<HelpFileTopic> ReadTopics(const std::vector<std::string>& lines) {
  std::vector<HelpFileTopic> topics;
  bool inside = false;
  for (const std::string& line : lines) {
    if (IsHeader(line)) {
      topics.push_back({HeaderName(line), {}, false});
      inside = true;
    } else if (inside && line == "[end]") {
      topics.back().ended = true;
      inside = false;
    } else if (inside) {
      topics.back().lines.push_back(line);
    }
  }
  return topics;
}

class HelpFileTest : public CompileTest {
 protected:
  std::vector<std::string> fileLines = ReadLines(SourcePath("data/TORVELIX.HLP"));
  std::vector<HelpFileTopic> topics = ReadTopics(fileLines);

  bool HasTopic(std::string_view name) const {
    for (const HelpFileTopic& topic : topics) {
      if (UpperCase(topic.name) == UpperCase(name))
        return true;
    }
    return false;
  }
};

TEST_F(HelpFileTest, EveryLineAndTopicFitsTheViewer) {
  ASSERT_FALSE(topics.empty());
  for (size_t i = 0; i < fileLines.size(); ++i)
    EXPECT_LE(fileLines[i].size(), ViewerWidth) << "line " << i + 1 << ": " << fileLines[i];
  std::set<std::string> names;
  for (const HelpFileTopic& topic : topics) {
    EXPECT_FALSE(topic.name.empty());
    EXPECT_TRUE(topic.ended) << topic.name << " has no [end] before the next topic";
    EXPECT_LE(topic.lines.size(), TopicLines) << topic.name;
    // The viewer compares upper-cased names and shows the first match.
    EXPECT_TRUE(names.insert(UpperCase(topic.name)).second) << "two topics " << topic.name;
  }
}

TEST_F(HelpFileTest, EveryMnemonicAndDirectiveHasATopic) {
  for (std::string_view word : OpcodeWords)
    EXPECT_TRUE(HasTopic(word)) << word;
  for (std::string_view word : DirectiveWords)
    EXPECT_TRUE(HasTopic(word)) << word;
}

// Examples are written as source lines with the result as a comment:
// "  mov A,[HL]   ; 7Eh" for bytes, "  rst 01h   ; 1: Bad rst value." for
// the first message. Each is assembled alone as a subroutine, after the
// constants of its topic: those its own .equ examples define, or else the
// two that the mov topic describes in words.
const std::regex ExampleBytes(R"(^ +(\S.*?) +; ((?:[0-9A-F]{2}h)(?: [0-9A-F]{2}h)*)$)");
const std::regex ExampleMessage(R"(^ +(\S.*?) +; +(\d+: .*)$)");
const std::regex ExampleConstant(R"(^ +(\.equ !\w+ \w+)(?: +;.*)?$)");

std::vector<std::string> ExampleConstants(const HelpFileTopic& topic) {
  std::vector<std::string> definitions;
  for (const std::string& line : topic.lines) {
    std::smatch match;
    if (std::regex_match(line, match, ExampleConstant))
      definitions.push_back(match[1]);
  }
  if (definitions.empty())
    definitions = {".equ !SPEED 03h", ".equ !BASE C000h"};
  return definitions;
}

std::string BytesAsText(const uint8_t* bytes, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    if (i != 0)
      text += ' ';
    text += ByteToHex(bytes[i]) + "h";
  }
  return text;
}

// The examples all stand on line 1 of the help's text; here they follow
// the constants.
std::string WithoutLineNumber(const std::string& message) {
  return std::regex_replace(message, std::regex(R"(^ *\d+)"), "");
}

TEST_F(HelpFileTest, EveryExampleAssemblesAsDocumented) {
  // The size the examples of "mov BC,"TILES.BIN"" give.
  WriteFile("TILES.BIN", std::string(32, '\x55'));
  size_t checked = 0;
  for (const HelpFileTopic& topic : topics) {
    std::vector<std::string> constants = ExampleConstants(topic);
    for (const std::string& line : topic.lines) {
      std::smatch match;
      bool bytes = std::regex_match(line, match, ExampleBytes);
      if (!bytes && !std::regex_match(line, match, ExampleMessage))
        continue;
      SCOPED_TRACE("topic " + topic.name + ": " + line);
      std::vector<std::string> source = constants;
      source.push_back(match[1]);
      Compile(source, false);
      ++checked;
      if (bytes) {
        EXPECT_EQ(Messages(), std::vector<std::string>{});
        EXPECT_EQ(BytesAsText(compilation.RomImage, compilation.LocationCounter), match[2].str());
      } else {
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(WithoutLineNumber(Messages().front()), WithoutLineNumber(match[2]));
      }
    }
  }
  EXPECT_NE(checked, 0u);
}

// Every message text of the assembler's sources, comments left out: the
// line messages begin with ": ", the others are the literal argument of
// AddMessage.
std::set<std::string> AssemblerMessageTexts() {
  const std::regex lineMessage(R"re("(: (?:[A-Za-z\[]|\\")(?:[^"\\]|\\.)*)")re");
  const std::regex comment(R"(//[^\n]*)");
  const std::regex imageMessage(R"re(AddMessage\("([^"\\]*)")re");
  std::set<std::string> texts;
  for (const auto& entry : std::filesystem::directory_iterator(SourcePath("src/assembler"))) {
    if (entry.path().extension() != ".cpp")
      continue;
    std::string code = std::regex_replace(ReadText(entry.path()), comment, "");
    for (const std::regex& pattern : {lineMessage, imageMessage}) {
      for (std::sregex_iterator it(code.begin(), code.end(), pattern), end; it != end; ++it)
        texts.insert(std::regex_replace((*it)[1].str(), std::regex(R"(\\")"), "\""));
    }
  }
  return texts;
}

TEST_F(HelpFileTest, EveryAssemblerMessageIsExplained) {
  std::string help = ReadText(SourcePath("data/TORVELIX.HLP"));
  std::set<std::string> texts = AssemblerMessageTexts();
  ASSERT_TRUE(texts.count(": Bad rst value.")) << "the sources were not read";
  for (const std::string& text : texts)
    EXPECT_NE(help.find(text), std::string::npos) << text;
}

}  // namespace
