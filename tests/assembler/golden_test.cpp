// Whole sources in tests/assembler/golden: NAME.asm is compiled in GamePak
// mode (in subroutine mode when its first line is "; subroutine"); its
// messages must equal NAME.messages, one a line (no file: none), and the
// image must hold the bytes of NAME.hex, lines of "AAAA: BB BB ...".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compile_fixture.h"

namespace {

namespace fs = std::filesystem;

fs::path GoldenDirectory() {
  return fs::path(TORVELIX_SOURCE_DIR) / "tests/assembler/golden";
}

std::vector<std::string> TextLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

std::vector<fs::path> ListGoldenSources() {
  std::vector<fs::path> sources;
  for (const auto& entry : fs::directory_iterator(GoldenDirectory())) {
    if (entry.path().extension() == ".asm")
      sources.push_back(entry.path());
  }
  std::sort(sources.begin(), sources.end());
  return sources;
}

// "AAAA: BB BB" lines compared with the image; the failing line is named.
void ExpectImageBytes(const fs::path& hexFile, const uint8_t* image) {
  for (const std::string& line : TextLines(hexFile)) {
    if (line.empty())
      continue;
    std::istringstream in(line);
    std::string addressText;
    in >> addressText;
    int address = std::stoi(addressText, nullptr, 16);
    std::string actual;
    std::string expected;
    for (std::string byteText; in >> byteText; ++address) {
      static constexpr char Digits[] = "0123456789ABCDEF";
      actual += std::string(actual.empty() ? "" : " ") + Digits[image[address] >> 4] +
                Digits[image[address] & 15];
      expected += (expected.empty() ? "" : " ") + byteText;
    }
    EXPECT_EQ(actual, expected) << hexFile.filename().string() << ": " << line;
  }
}

class GoldenSources : public CompileTest {};

TEST_F(GoldenSources, CompileToTheirExpectations) {
  // The sources name their data files relative to the current directory.
  fs::copy(GoldenDirectory(), directory, fs::copy_options::recursive);
  std::vector<fs::path> sources = ListGoldenSources();
  ASSERT_FALSE(sources.empty());
  for (const fs::path& source : sources) {
    std::vector<std::string> lines = TextLines(source);
    bool gamePak = lines.empty() || lines.front() != "; subroutine";
    ClearCompilation(compilation);
    Compile(lines, gamePak);
    fs::path messages = fs::path(source).replace_extension(".messages");
    std::vector<std::string> expected =
        fs::exists(messages) ? TextLines(messages) : std::vector<std::string>{};
    EXPECT_EQ(Joined(Messages()), Joined(expected)) << source.filename().string();
    fs::path hex = fs::path(source).replace_extension(".hex");
    if (fs::exists(hex))
      ExpectImageBytes(hex, compilation.RomImage);
  }
}

}  // namespace
