// torvelix-asm run as a process in a scratch directory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../oracle/compile_example.h"
#include "scratch_directory.h"
#include "screen/helpers.h"

namespace {

namespace fs = std::filesystem;

struct ProcessResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line);
  return lines;
}

class BatchAssembler : public ::testing::Test {
 protected:
  ProcessResult Assemble(const std::string& arguments) {
    std::string binary = std::string(TORVELIX_BINARY_DIR) + "/torvelix-asm";
    std::string command = "cd '" + directory_.string() + "' && '" + binary + "' " + arguments +
                          " >batch.out 2>batch.err";
    ProcessResult run;
    int result = std::system(command.c_str());
    run.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    run.out = ReadText(directory_ / "batch.out");
    run.err = ReadText(directory_ / "batch.err");
    fs::remove(directory_ / "batch.out");
    fs::remove(directory_ / "batch.err");
    return run;
  }
  void WriteSource(const std::string& name, const std::string& text) {
    std::ofstream(directory_ / name, std::ios::binary) << text;
  }
  ScratchDirectory scratch_{"torvelix-batch"};
  const fs::path& directory_ = scratch_.path();
};

TEST_F(BatchAssembler, WritesTheImageSilently) {
  WriteSource("prog.asm", ".org 0150h\r\nStart:\r\n  jmp @Start\r\n");
  ProcessResult run = Assemble("prog");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  std::string image = ReadText(directory_ / "PROG.GB");
  ASSERT_EQ(image.size(), 32768u);
  EXPECT_EQ(image.substr(0x150, 3), "\xC3\x50\x01");

  run = Assemble("--bin prog");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadText(directory_ / "PROG.BIN"), std::string(0x150, '\0') + "\xC3\x50\x01");
}

TEST_F(BatchAssembler, SourceErrorsGoToStderrAndLeaveTheOldFile) {
  WriteSource("BAD.ASM", "nop\nmov A\nret A\njmp @Nowhere\n");
  std::ofstream(directory_ / "BAD.GB") << "old";
  std::ofstream(directory_ / "BAD.sym") << "old symbols";
  ProcessResult run = Assemble("BAD");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Lines(run.err), (std::vector<std::string>{"2: [,] expected.", "2: Invalid \"mov ?,?\".",
                                                      "3: Too many stuff on line."}));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadText(directory_ / "BAD.GB"), "old");

  WriteSource("BAD.ASM", "jmp @Nowhere\n");
  run = Assemble("BAD");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "   1: Label name not found.\n");
  EXPECT_EQ(ReadText(directory_ / "BAD.GB"), "old");
  EXPECT_EQ(ReadText(directory_ / "BAD.sym"), "old symbols");
}

TEST_F(BatchAssembler, WrongCommandLines) {
  WriteSource("A.ASM", "nop\n");
  for (const std::string arguments : {"", "A A", "-x A", "--gb A", "--bin"}) {
    ProcessResult run = Assemble(arguments);
    EXPECT_EQ(run.status, 2) << "arguments: " << arguments;
    EXPECT_NE(run.err.find("usage: torvelix-asm"), std::string::npos) << "arguments: " << arguments;
    EXPECT_FALSE(fs::exists(directory_ / "A.GB")) << "arguments: " << arguments;
  }
  ProcessResult help = Assemble("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: torvelix-asm", 0), 0u);
  EXPECT_EQ(help.err, "");
}

TEST_F(BatchAssembler, UnreadableSourceGivesTheSystemsReason) {
  ProcessResult run = Assemble("missing");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("No such file or directory"), std::string::npos) << run.err;

  fs::create_directory(directory_ / "DIR.ASM");
  run = Assemble("DIR");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("DIR.ASM"), std::string::npos) << run.err;
}

// Either file failing is reported by its name; a failed image writes no
// symbols either.
TEST_F(BatchAssembler, UnwritableOutputGivesTheSystemsReason) {
  WriteSource("OUT.ASM", "Here:\n  nop\n");
  for (const std::string blocked : {"OUT.GB", "OUT.sym"}) {
    SCOPED_TRACE(blocked);
    fs::create_directory(directory_ / blocked);
    ProcessResult run = Assemble("OUT");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot write " + blocked + ": "), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_directory(directory_ / blocked));
    if (blocked == "OUT.GB") {
      EXPECT_FALSE(fs::exists(directory_ / "OUT.sym"));
    }
    fs::remove_all(directory_ / blocked);
  }
}

TEST_F(BatchAssembler, LongLinesAreCutWithAWarning) {
  WriteSource("LONG.ASM", "nop" + std::string(80, ' ') + "junk\nhalt\n");
  ProcessResult run = Assemble("LONG");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "LONG.ASM was not loaded whole.\n"
            "1 line longer than 78 characters was cut to 78.\n"
            "The text is assembled as loaded.\n");
  EXPECT_EQ(ReadText(directory_ / "LONG.GB").substr(0, 2), std::string("\x00\x76", 2));
}

TEST_F(BatchAssembler, MoreLinesThanTheStoreHoldsAreNotAssembled) {
  std::string text;
  for (int i = 0; i < 53761; ++i)
    text += "nop\n";
  WriteSource("HUGE.ASM", text + "nop" + std::string(80, ' ') + "junk\n");
  ProcessResult run = Assemble("HUGE");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "HUGE.ASM was not loaded whole.\n"
            "The store holds 53760 lines: 2 more lines were not loaded.\n"
            "Nothing is assembled.\n");
  EXPECT_FALSE(fs::exists(directory_ / "HUGE.GB"));
}

// Each step's line count is echoed when the step ends, with the line it
// reached: pass 1 stops at the 44th message.
TEST_F(BatchAssembler, VerboseEchoesTheStatusTexts) {
  WriteSource("V.ASM", "nop\n\n; end\n");
  ProcessResult run = Assemble("-v V");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{"Cleaning ROM...", "Compiling...", "Line :    3 of    3",
                                      "Compiling labels,jumps and calls...", "Line :    3 of    3",
                                      "Optimizing for short jumps...", "Line :    3 of    3",
                                      "Compile successful.", "Writing V.GB", "Done."}));

  std::string bad;
  for (int i = 0; i < 50; ++i)
    bad += "hlt\n";
  WriteSource("V.ASM", bad);
  run = Assemble("-v V");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{"Cleaning ROM...", "Compiling...", "Line :   44 of   50"}));
}

TEST_F(BatchAssembler, FindsTheSourceWithoutRegardToCase) {
  fs::create_directory(directory_ / "sub");
  WriteSource("sub/Game.Asm", "halt\n");
  ProcessResult run = Assemble("sub/game");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(directory_ / "sub/GAME.GB"));
}

// The label lines a symbol file must hold after a compilation: every label
// of pass 1 with its address, in any order.
std::vector<std::string> ExpectedSymbolLines() {
  std::vector<std::string> lines;
  for (int i = 1; i <= ExampleCompiled().LabelCount; ++i) {
    uint16_t address = ExampleCompiled().LabelTable[i].address;
    char text[16];
    std::snprintf(text, sizeof text, "%02x:%04x ", address >= 0x4000 && address < 0x8000 ? 1 : 0,
                  address);
    lines.push_back(text + ExampleCompiled().LabelTable[i].name);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Lines after the comment line sorted by address, then by name.
void ExpectSymbolFile(const std::string& text, const std::vector<std::string>& expected) {
  std::vector<std::string> lines = Lines(text);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "; File generated by Torvelix");
  lines.erase(lines.begin());
  auto addressAndName = [](const std::string& line) {
    return std::make_pair(std::stoi(line.substr(3, 4), nullptr, 16), line.substr(8));
  };
  EXPECT_TRUE(
      std::is_sorted(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
        return addressAndName(a) < addressAndName(b);
      }));
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

// The batch assembler and the editor's compilation give the same bytes, and
// both write the labels beside them.
TEST_F(BatchAssembler, ExamplesAssembleAsInTheEditor) {
  fs::copy(ExampleDirectory(), directory_, fs::copy_options::recursive);
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(ExampleDirectory())) {
    if (UpperCase(entry.path().extension().string()) != ".ASM")
      continue;
    std::string name = entry.path().stem().string();
    for (bool gamePak : {true, false}) {
      SCOPED_TRACE(name + (gamePak ? " GamePak" : " subroutine"));
      std::vector<uint8_t> expected = CompileExample(name, gamePak);
      EXPECT_EQ(ExampleCompiled().MessageCount, 0);
      std::vector<std::string> symbols = ExpectedSymbolLines();
      ASSERT_FALSE(symbols.empty());
      ExpectSymbolFile(ReadText(BaseName + ".sym"), symbols);
      EndExampleCompilation();
      ProcessResult run = Assemble((gamePak ? "" : "--bin ") + name);
      EXPECT_EQ(run.status, 0) << run.err;
      std::string written = ReadText(directory_ / (UpperCase(name) + (gamePak ? ".GB" : ".BIN")));
      EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), expected);
      ExpectSymbolFile(ReadText(directory_ / (UpperCase(name) + ".sym")), symbols);
    }
    ++examples;
  }
  EXPECT_GT(examples, 0);
}

}  // namespace
