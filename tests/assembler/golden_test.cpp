// One case per source in tests/assembler/golden: NAME.asm is compiled in
// GamePak mode (in subroutine mode when its first line is "; subroutine");
// its messages must equal NAME.messages, one a line (no file: none), and
// NAME.image must equal a dump of the whole image: the output file's name
// and size and whether it holds the image's bytes, then every row of 16
// bytes of the image that is not all zeros.
// A new case is a new source with its two expectation files; run the test
// with TORVELIX_GOLDEN_WRITE=1 to have missing ones written, then read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compile_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t RowBytes = 16;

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

std::vector<std::string> ListGoldenSources() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(GoldenDirectory())) {
    if (entry.path().extension() == ".asm")
      names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string DumpRow(const std::string& bytes, size_t offset) {
  char text[16];
  std::snprintf(text, sizeof text, "%04zX:", offset);
  std::string row = text;
  for (size_t i = offset; i < std::min(bytes.size(), offset + RowBytes); ++i) {
    std::snprintf(text, sizeof text, " %02X", static_cast<unsigned char>(bytes[i]));
    row += text;
  }
  return row;
}

bool AllZeros(const std::string& bytes, size_t offset) {
  size_t end = std::min(bytes.size(), offset + RowBytes);
  return std::all_of(bytes.begin() + static_cast<long>(offset),
                     bytes.begin() + static_cast<long>(end), [](char c) { return c == 0; });
}

// The file holds the image's first bytes, and zeros where it is longer.
bool HoldsImage(const std::string& bytes, const uint8_t* image) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != static_cast<char>(i < RomSize ? image[i] : 0))
      return false;
  }
  return true;
}

std::string DumpOutput(const fs::path& file, const uint8_t* romImage) {
  std::string image(reinterpret_cast<const char*>(romImage), RomSize);
  std::string dump = "no " + file.filename().string() + "\n";
  if (fs::exists(file)) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    dump = file.filename().string() + ": " + std::to_string(bytes.size()) + " bytes, " +
           (HoldsImage(bytes, romImage) ? "the image's\n" : "not the image's\n");
  }
  for (size_t offset = 0; offset < image.size(); offset += RowBytes) {
    if (!AllZeros(image, offset))
      dump += DumpRow(image, offset) + "\n";
  }
  return dump;
}

// A missing expectation fails the case; asked to, the case writes it.
void ExpectText(const fs::path& expected, const std::string& actual) {
  if (!fs::exists(expected) && std::getenv("TORVELIX_GOLDEN_WRITE") != nullptr)
    std::ofstream(expected, std::ios::binary) << actual;
  ASSERT_TRUE(fs::exists(expected)) << expected.filename().string() << " is missing";
  EXPECT_EQ(actual, Joined(TextLines(expected))) << expected.filename().string();
}

class GoldenSource : public CompileTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(GoldenSource, CompilesToItsExpectations) {
  // The sources name their data files relative to the current directory.
  fs::copy(GoldenDirectory(), directory, fs::copy_options::recursive);
  fs::path source = GoldenDirectory() / (GetParam() + ".asm");
  std::vector<std::string> lines = TextLines(source);
  bool gamePak = lines.empty() || lines.front() != "; subroutine";
  Compile(lines, gamePak);

  fs::path messages = fs::path(source).replace_extension(".messages");
  std::vector<std::string> expected =
      fs::exists(messages) ? TextLines(messages) : std::vector<std::string>{};
  EXPECT_EQ(Joined(Messages()), Joined(expected)) << messages.filename().string();

  fs::path output = directory / (BaseName + (gamePak ? ".GB" : ".BIN"));
  ExpectText(fs::path(source).replace_extension(".image"),
             DumpOutput(output, compilation.RomImage));
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenSource, ::testing::ValuesIn(ListGoldenSources()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
