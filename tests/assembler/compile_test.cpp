/*
 * Runs whole compilations and checks what they leave behind: output and symbol files, messages,
 * symbol tables, the line map and the screen. The checksum tests instead point the global
 * Compiling at a bare Compilation and call FillChecksums directly. In the fixture tests Compile
 * stores the source and runs CompileOnScreen, always on the test's one compilation object, whose
 * results are then read back. BaseName decides where output goes and where included files are
 * sought, so it must be set before the call that depends on it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assembler/include_files.h"
#include "compile_fixture.h"
#include "screen_text.h"

namespace {

namespace fs = std::filesystem;

// On a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the result is empty;
// ErrorsStopBeforePassTwo relies on this.
std::string TrimmedRow(int row) {
  std::string text = ScreenRowText(row, 3, 39);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Puts the numbers from 1 to count in place of the pattern's first '#'. Without a '#' find returns
// npos and replace throws.
std::vector<std::string> Repeated(const std::string& pattern, int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    std::string line = pattern;
    line.replace(line.find('#'), 1, std::to_string(i));
    lines.push_back(line);
  }
  return lines;
}

// The header checksum starts at 0 and subtracts each of the 25 bytes from 0134h to 014Ch, and 1
// more each time, modulo 256. Zeros thus give -25, which is E7h; bytes adding up to 231 give 0.
TEST(Checksums, HeaderAndGlobalSums) {
  struct Case {
    std::vector<uint8_t> header;  // from 0134h on
    uint8_t headerChecksum;
  };
  const std::vector<Case> cases = {
      {{}, 0xE7},
      {{231}, 0x00},
      {{255}, 0xE8},
      {{200, 31}, 0x00},
      {{0x54, 0x45, 0x53, 0x54}, 0xE7 - 0x54 - 0x45 - 0x53 - 0x54 + 256},
  };
  for (const Case& c : cases) {
    auto fresh = std::make_unique<Compilation>();
    Compilation& compilation = *fresh;
    Compiling = &compilation;
    for (size_t i = 0; i < c.header.size(); ++i)
      compilation.RomImage[0x134 + i] = c.header[i];
    FillChecksums();
    EXPECT_EQ(compilation.RomImage[0x14D], c.headerChecksum)
        << "first header byte " << int(c.header.empty() ? 0 : c.header[0]);
  }
  auto fresh = std::make_unique<Compilation>();
  Compilation& compilation = *fresh;
  Compiling = &compilation;
  FillChecksums();
  // The global sum is stored high byte first and includes the header checksum, which therefore has
  // to be filled in before it: zeros add up to 00E7h.
  EXPECT_EQ(compilation.RomImage[0x14E], 0x00);
  EXPECT_EQ(compilation.RomImage[0x14F], 0xE7);
}

// Sets the first and last byte so that a sum over a shorter range fails. Counting the old 12h and
// 34h would give 032Bh.
TEST(Checksums, GlobalSumCoversTheWholeImageButItsOwnBytes) {
  auto fresh = std::make_unique<Compilation>();
  Compilation& compilation = *fresh;
  Compiling = &compilation;
  compilation.RomImage[0x0000] = 0xFF;
  compilation.RomImage[0x7FFF] = 0xFF;
  compilation.RomImage[0x014E] = 0x12;  // left from an earlier sum: counted as 0
  compilation.RomImage[0x014F] = 0x34;
  FillChecksums();
  // FFh + FFh + E7h = 02E5h
  EXPECT_EQ(compilation.RomImage[0x14E], 0x02);
  EXPECT_EQ(compilation.RomImage[0x14F], 0xE5);
}

using CompileSourceTest = CompileTest;

TEST_F(CompileSourceTest, EmptySourceGivesAnImageOfZerosWithItsChecksums) {
  Compile({});
  EXPECT_TRUE(Messages().empty());
  std::string image = ReadFile("PROG.GB");
  ASSERT_EQ(image.size(), 32768u);
  std::string expected(32768, '\0');
  expected[0x14D] = '\xE7';
  expected[0x14F] = '\xE7';
  EXPECT_EQ(image, expected);
  EXPECT_EQ(LastUsedLine, 1);
}

TEST_F(CompileSourceTest, SubroutineFileHoldsTheImageUpToTheLocationCounter) {
  struct Case {
    std::vector<std::string> source;
    size_t size;
    std::string tail;  // the file's last bytes
  };
  // The size is where the location counter ends, not the number of bytes emitted: eight words from
  // 0100h end at 0110h, which is 272. After the .db at 7FFFh the counter stands at 8000h, and .org
  // 10h takes it on to 8010h, not back to 0010h.
  const std::vector<Case> cases = {
      {{"  mov A,3Eh", "  ret"}, 3, "\x3E\x3E\xC9"},
      {{".org 0100h", ".dw 1111h,2222h,3333h,4444h,5555h,6666h,7777h,8888h"},
       272,
       std::string("\x88\x88", 2)},
      {{"; nothing"}, 0, ""},
      // past the image the file goes on in zeros
      {{".org 7FFFh", ".db 5Ah", ".org 10h"}, 0x8010, std::string("\x5A") + std::string(16, '\0')},
      {{".org FFFFh"}, 0xFFFF, std::string(4, '\0')},
  };
  for (const Case& c : cases) {
    Compile(c.source, false);
    EXPECT_TRUE(Messages().empty()) << c.source.back();
    std::string file = ReadFile("PROG.BIN");
    // Has to stop the test on a mismatch: with a file shorter than the tail the subtraction below
    // would wrap and substr would throw.
    ASSERT_EQ(file.size(), c.size) << c.source.back();
    EXPECT_EQ(file.substr(file.size() - c.tail.size()), c.tail) << c.source.back();
    if (c.size == 272) {
      EXPECT_EQ(file.substr(0, 256), std::string(256, '\0'));
    }
  }
}

// Each line's first address and byte count, and back from an address to the
// line whose byte lies there; an origin moving backwards keeps both right.
TEST_F(CompileSourceTest, LineMapTellsWhatEachLineEmitted) {
  Compile({".org 0200h", "Start:", "  mov A,3Eh", "", "  jmp @Start", ".org 0150h",
           ".db 01h,02h,03h", "; the end"},
          false);
  ASSERT_EQ(Messages(), std::vector<std::string>{});
  struct Case {
    int32_t line;
    uint16_t address;
    int32_t bytes;
  };
  const Case cases[] = {{1, 0x0200, 0}, {2, 0x0200, 0}, {3, 0x0200, 2}, {4, 0x0202, 0},
                        {5, 0x0202, 3}, {6, 0x0150, 0}, {7, 0x0150, 3}, {8, 0x0153, 0},
                        {0, 0, 0},      {9, 0, 0}};
  for (const Case& c : cases) {
    LineSpan span = LineEmitted(compilation, c.line);
    EXPECT_EQ(span.address, c.address) << "line " << c.line;
    EXPECT_EQ(span.bytes, c.bytes) << "line " << c.line;
  }
  const std::pair<uint16_t, int32_t> owners[] = {{0x0200, 3}, {0x0201, 3}, {0x0202, 5}, {0x0204, 5},
                                                 {0x0205, 0}, {0x0150, 7}, {0x0152, 7}, {0x0153, 0},
                                                 {0x0000, 0}, {0xFFFF, 0}};
  for (auto [address, line] : owners)
    EXPECT_EQ(LineAtAddress(compilation, address), line) << "address " << address;
}

// A line pass 1 never reached, after the message list filled, emitted nothing;
// the reserved checksum bytes belong to no line.
TEST_F(CompileSourceTest, LineMapOfAStoppedCompilation) {
  std::vector<std::string> source(50, "  bad");
  source.push_back("  nop");
  Compile(source);
  EXPECT_EQ(Messages().size(), 44u);
  EXPECT_EQ(LineEmitted(compilation, 51).bytes, 0);
  EXPECT_EQ(LineAtAddress(compilation, HeaderChecksum), 0);
}

TEST_F(CompileSourceTest, SourceErrorsLeaveAnExistingFileUntouched) {
  WriteFile("PROG.GB", "old image");
  WriteFile("PROG.sym", "old symbols");
  Compile({"Here:", "  jmp @Nowhere"});
  // Pass 2 pads the line number to four places and pass 1 does not, so the text also shows which
  // pass found the error.
  EXPECT_EQ(Messages(), std::vector<std::string>{"   2: Label name not found."});
  EXPECT_EQ(ReadFile("PROG.GB"), "old image");
  EXPECT_EQ(ReadFile("PROG.sym"), "old symbols");
  EXPECT_FALSE(compilation.Output.failed);

  Compile({"Here:", "  jmp @Nowhere"}, false);
  EXPECT_FALSE(fs::exists("PROG.BIN"));
  EXPECT_EQ(ReadFile("PROG.sym"), "old symbols");
}

// Constants are no addresses and stay out; the upper half of the image is
// bank 1, everything else bank 0; one address lists its names in order.
TEST_F(CompileSourceTest, SymbolFileListsTheLabelsByAddress) {
  // Ram is defined first but has the highest address and so comes last. Zeta and Alpha share 0150h
  // and are put in order of name; the one-byte nop moves Next to 0151h.
  const std::vector<std::string> source = {
      ".equ !Speed 03h", ".org C000h", "Ram:", ".org 0150h", "Zeta:", "Alpha:",     "  nop",
      "Next:",           ".org 3FFFh", "Low:", ".org 4000h", "High:", ".org 7FFFh", "Top:",
  };
  const std::string expected =
      "; File generated by Torvelix\n"
      "00:0150 ALPHA\n"
      "00:0150 ZETA\n"
      "00:0151 NEXT\n"
      "00:3fff LOW\n"
      "01:4000 HIGH\n"
      "01:7fff TOP\n"
      "00:c000 RAM\n";
  for (bool gamePak : {true, false}) {
    SCOPED_TRACE(gamePak ? "GamePak" : "subroutine");
    // Without this the second round could pass on the file the first one left.
    fs::remove("PROG.sym");
    Compile(source, gamePak);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ReadFile("PROG.sym"), expected);
  }
}

TEST_F(CompileSourceTest, OutputGoesBesideTheSourceAsNamed) {
  fs::create_directory("sub");
  BaseName = "sub/PROG";
  Compile({"  nop"}, false);
  EXPECT_EQ(ReadFile("sub/PROG.BIN"), std::string(1, '\0'));
  EXPECT_EQ(TrimmedRow(17), "Writing sub/PROG.BIN");
}

// A failed write is no source error: the message list stays empty and the pane still reports a
// successful compile. The next compilation, with a usable path, must clear the failure again.
TEST_F(CompileSourceTest, FailedOutputIsReportedAndLeavesNoFile) {
  BaseName = "missing/PROG";
  Compile({"  nop"});
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(compilation.Output.failed);
  EXPECT_EQ(compilation.Output.file, "missing/PROG.GB");
  EXPECT_FALSE(compilation.Output.reason.empty());
  EXPECT_EQ(TrimmedRow(15), "Compile successful.");
  // "Not written: No such file or directory" is one column wider than the
  // pane's 37: its last letter gives way to the frame.
  EXPECT_EQ(ScreenRowText(19, 3, 40), "Not written: No such file or director║");
  EXPECT_FALSE(fs::exists("missing"));

  BaseName = "PROG";
  Compile({"  nop"});
  EXPECT_FALSE(compilation.Output.failed);
  EXPECT_EQ(TrimmedRow(19), "Done.");
}

TEST_F(CompileSourceTest, StatusPaneShowsEveryStep) {
  Compile({"Start:", "  jmp @Start", "", "; end"});
  const std::vector<std::pair<int, std::string>> rows = {
      {4, "Cleaning ROM..."},      {6, "Compiling..."},
      {7, "Line :    4 of    4"},  {9, "Compiling labels,jumps and calls..."},
      {10, "Line :    4 of    4"}, {12, "Optimizing for short jumps..."},
      {13, "Line :    4 of    4"}, {15, "Compile successful."},
      {17, "Writing PROG.GB"},     {19, "Done."},
  };
  for (const auto& [row, text] : rows)
    EXPECT_EQ(TrimmedRow(row), text) << "row " << row;
  EXPECT_EQ(ScreenRowAttributes(12, 3, 3), "13");
  EXPECT_EQ(ScreenRowAttributes(13, 10, 10), "13");
}

TEST_F(CompileSourceTest, ErrorsStopBeforePassTwo) {
  Compile({"  jmp @Start", "  hlt"});
  EXPECT_EQ(Messages(), std::vector<std::string>{"2: No code found/error."});
  EXPECT_EQ(TrimmedRow(9), "");
  EXPECT_EQ(TrimmedRow(15), "");
  EXPECT_EQ(ScreenRowText(4, 43, 65), "2: No code found/error.");
}

TEST_F(CompileSourceTest, FullSymbolTablesAreReported) {
  // Each source is one line over its limit. The tables count from 1, so the last label that fits
  // is at index 128.
  std::vector<std::string> labels = Repeated("L#:", 129);
  Compile(labels);
  EXPECT_EQ(Messages(), std::vector<std::string>{"129: Too many labels."});
  EXPECT_EQ(compilation.LabelCount, 128);
  EXPECT_EQ(compilation.LabelTable[128].name, "L128");

  std::vector<std::string> constants = Repeated(".equ !C# 01h", 501);
  Compile(constants);
  EXPECT_EQ(Messages(), std::vector<std::string>{"501: Too many constants."});
  EXPECT_EQ(compilation.ConstantCount, 500);
}

// Names are stored with at most 21 characters. The later pairs differ only after their 25 N's, so
// the second of each is a duplicate and the first stays in the table.
TEST_F(CompileSourceTest, LongNamesAreStoredCut) {
  std::string name(25, 'N');
  Compile({name + ":", "  jmp @" + name});
  // a reference by the full name never equals the stored one
  EXPECT_EQ(Messages(), std::vector<std::string>{"   2: Label name not found."});
  EXPECT_EQ(compilation.LabelTable[1].name, std::string(21, 'N'));

  // names equal in their stored characters are one name, whatever follows
  Compile({name + "1:", name + "2:", ".equ !" + name + "1 01h", ".equ !" + name + "2 02h"});
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{"2: Duplicate label found.", "4: Duplicate constant name."}));
  EXPECT_EQ(compilation.LabelCount, 1);
  EXPECT_EQ(compilation.ConstantCount, 1);
}

// Column 78 never joins a word's run: a reference starting there is a label
// operand with no characters at all.
TEST_F(CompileSourceTest, ReferenceInTheLastColumnHasNoName) {
  for (std::string instruction : {"jnz @", "mov HL,@"}) {
    std::string line = std::string(78 - instruction.size(), ' ') + instruction;
    Compile({line + "Loop", "Loop:"});
    EXPECT_EQ(Messages(), std::vector<std::string>{"   1: Label name not found."}) << instruction;
  }
}

TEST_F(CompileSourceTest, UnreadableIncludedFileIsAMessageOnItsLine) {
  // Opens as a regular file, yet reading its first bytes fails.
  fs::create_symlink("/proc/self/mem", "MEM.BIN");
  Compile({"  nop", ".binfile \"MEM.BIN\"", "  nop"});
  EXPECT_EQ(Messages(), std::vector<std::string>{"2: Cannot read file."});
}

TEST_F(CompileSourceTest, IncludedFileFoundAsWrittenOrIgnoringCase) {
  fs::create_directory("Data");
  WriteFile("Data/Tiles.bin", "T");
  WriteFile("lower.bin", "l");
  // Both spellings exist at once, which needs a case-sensitive file system. The exact name must
  // win over the other.
  WriteFile("LOWER.BIN", "U");
  std::string path;
  EXPECT_TRUE(FindIncludeFile("Data/TILES.BIN", path));
  EXPECT_EQ(path, "Data/Tiles.bin");
  EXPECT_TRUE(FindIncludeFile("lower.bin", path));
  EXPECT_EQ(path, "lower.bin");
  EXPECT_FALSE(FindIncludeFile("Data", path));
  EXPECT_FALSE(FindIncludeFile("", path));
  EXPECT_FALSE(FindIncludeFile("none.bin", path));
}

// Included files lie beside the source, wherever the program was started.
TEST_F(CompileSourceTest, IncludedFileIsLookedUpBesideTheSource) {
  fs::create_directory("game");
  WriteFile("game/Tiles.bin", "G");
  WriteFile("TILES.BIN", "here");
  // The lookup starts from the directory part of BaseName, so game/Tiles.bin is found although the
  // current directory holds an exact TILES.BIN. An absolute path is taken as it stands.
  BaseName = "game/PROG";
  std::string path;
  EXPECT_TRUE(FindIncludeFile("TILES.BIN", path));
  EXPECT_EQ(path, "game/Tiles.bin");
  EXPECT_FALSE(FindIncludeFile("game/Tiles.bin", path)) << "not relative to the current directory";
  fs::path absolute = fs::absolute("TILES.BIN");
  EXPECT_TRUE(FindIncludeFile(absolute.string(), path));
  EXPECT_EQ(path, absolute.string());
  BaseName = "PROG";
}

TEST_F(CompileSourceTest, ReadOnlyIncludedFileIsIncluded) {
  WriteFile("RO.BIN", "R");
  fs::permissions("RO.BIN", fs::perms::owner_read);
  Compile({".binfile \"RO.BIN\""}, false);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(ReadFile("PROG.BIN"), "R");
}

TEST_F(CompileSourceTest, EachCompilationStartsAfresh) {
  // Leaves a label, a constant and messages behind and, as a GamePak, reserves the checksum bytes.
  // The second run is a subroutine without checksums, so 014Dh must be free again.
  Compile({"A1:", ".equ !K 01h", "  jmp @A1", ".db 01h,@X"});
  ASSERT_FALSE(Messages().empty());
  Compile({"  nop"}, false);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(compilation.LabelCount, 0);
  EXPECT_EQ(compilation.ConstantCount, 0);
  EXPECT_EQ(compilation.RomUsage[0x14D], UsageFree);
  EXPECT_EQ(ReadFile("PROG.BIN"), std::string(1, '\0'));
}

}  // namespace
