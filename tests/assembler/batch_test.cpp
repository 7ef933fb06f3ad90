// torvelix-asm run as a process in a scratch directory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../oracle/compile_example.h"
#include "platform/helpers.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// The status is the exit status of the shell that ran the command, and -1 when that shell did not
// exit normally, so no run that broke off matches an expected 0, 1 or 2.
struct ProcessResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Binary mode keeps every CR for the byte comparisons. A file that cannot be opened gives an empty
// string, so a comparison with "" does not tell a missing file from an empty one.
std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The LF is dropped and a CR before it stays. A last line without LF counts, and a final LF opens
// no further line: "a\nb" and "a\nb\n" both give two lines, an empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line);
  return lines;
}

// A GamePak image without the logo still counts as a success, so tests that compare the whole of
// stderr expect this text beside status 0.
constexpr const char* NoLogoWarning =
    "torvelix-asm: warning: the boot logo at 0104h is missing: a Game Boy will not start this "
    "image\n";

// Each test gets its own scratch directory. The reference directory_ is bound to scratch_'s path,
// so scratch_ must stay declared before it: members are initialised in the order of their
// declaration.
class BatchAssembler : public ::testing::Test {
 protected:
  // Runs the program through the shell from inside the scratch directory, so source names in the
  // arguments are relative to it and the outputs can be looked for there. May be called several
  // times in a test; files left by one run are there for the next.
  ProcessResult Assemble(const std::string& arguments) {
    std::string binary = std::string(TORVELIX_BINARY_DIR) + "/torvelix-asm";
    // The paths are quoted against blanks, the arguments are not: the shell has to split "--bin
    // prog" into two, and an empty string has to give no argument at all.
    std::string command = "cd '" + directory_.string() + "' && '" + binary + "' " + arguments +
                          " >batch.out 2>batch.err";
    ProcessResult run;
    int result = std::system(command.c_str());
    // std::system returns a wait status, not the exit status itself, so it has to be unpacked
    // before it can be compared with 0, 1 or 2.
    run.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    run.out = ReadText(directory_ / "batch.out");
    run.err = ReadText(directory_ / "batch.err");
    // The two capture files go away again, so that between runs the directory holds what the tests
    // and the assembler put there.
    fs::remove(directory_ / "batch.out");
    fs::remove(directory_ / "batch.err");
    return run;
  }
  // The bytes are written as given, CRs included, over any earlier file of that name. The
  // temporary stream closes at the end of the statement, so the file is complete before the
  // assembler starts. A directory in the name must exist already.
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
  EXPECT_EQ(run.err, NoLogoWarning);
  std::string image = ReadText(directory_ / "PROG.GB");
  // A GamePak image has its full two banks of 16 KB, 32768 bytes, though the source gives three.
  ASSERT_EQ(image.size(), 32768u);
  // C3 is the absolute jump, followed by its target 0150h with the low byte first.
  EXPECT_EQ(image.substr(0x150, 3), "\xC3\x50\x01");

  run = Assemble("--bin prog");
  EXPECT_EQ(run.status, 0) << run.err;
  // A subroutine file starts at address 0 and ends with the last byte used: 0150h zeros up to the
  // .org address, then the jump, 339 bytes in all.
  EXPECT_EQ(ReadText(directory_ / "PROG.BIN"), std::string(0x150, '\0') + "\xC3\x50\x01");
}

// Started from a parent directory, the included files still come from beside
// the source, and the outputs go there, named after the source in capitals.
TEST_F(BatchAssembler, SourceInAnotherDirectoryFindsItsIncludedFiles) {
  fs::create_directory(directory_ / "game");
  // The file is asked for once in small letters and once in capitals, while on disk it is in
  // capitals: both must find it.
  WriteSource("game/hello.asm", ".binfile \"tiles.bin\"\r\n  mov HL,\"TILES.BIN\"\r\n");
  WriteSource("game/TILES.BIN", "XY");
  ProcessResult run = Assemble("--bin game/hello");
  EXPECT_EQ(run.status, 0) << run.err;
  // The two bytes of the file come first, then 21 02 00, which loads HL with 0002h, the file's
  // length. The length 5 is given to the string because the literal holds a zero byte that would
  // end it early.
  EXPECT_EQ(ReadText(directory_ / "game/HELLO.BIN"), std::string("XY\x21\x02\x00", 5));
}

TEST_F(BatchAssembler, SourceErrorsGoToStderrAndLeaveTheOldFile) {
  WriteSource("BAD.ASM", "nop\nmov A\nret A\njmp @Nowhere\n");
  // Old outputs are planted so that a failed run can be seen to leave them as they were.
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
  // In turn: no source, two sources, an unknown option, an option of that form that does not
  // exist, and an option without a source.
  for (const std::string arguments : {"", "A A", "-x A", "--gb A", "--bin"}) {
    ProcessResult run = Assemble(arguments);
    EXPECT_EQ(run.status, 2) << "arguments: " << arguments;
    EXPECT_NE(run.err.find("usage: torvelix-asm"), std::string::npos) << "arguments: " << arguments;
    // A.ASM is there and would assemble, so the absence of an image shows that the command line
    // was refused before any work.
    EXPECT_FALSE(fs::exists(directory_ / "A.GB")) << "arguments: " << arguments;
  }
  // Help that was asked for is a success and goes to stdout; the same usage text after a wrong
  // command line goes to stderr with status 2.
  ProcessResult help = Assemble("--help");
  EXPECT_EQ(help.status, 0);
  // Searching backwards from position 0 can match at the very start alone, so this tests that the
  // output begins with the text.
  EXPECT_EQ(help.out.rfind("usage: torvelix-asm", 0), 0u);
  EXPECT_EQ(help.err, "");
}

TEST_F(BatchAssembler, UnreadableSourceGivesTheSystemsReason) {
  ProcessResult run = Assemble("missing");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("No such file or directory"), std::string::npos) << run.err;

  // A directory has a name that fits the source but cannot be read as one; the message must name
  // it.
  fs::create_directory(directory_ / "DIR.ASM");
  run = Assemble("DIR");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("DIR.ASM"), std::string::npos) << run.err;
}

// A FIFO, a device and a file beyond 16 MB are refused at once: none is
// waited on or read until the memory runs out.
TEST_F(BatchAssembler, OnlyARegularFileOfAtMost16MBIsAssembled) {
  ASSERT_EQ(mkfifo((directory_ / "PIPE.ASM").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", directory_ / "ZERO.ASM");
  fs::create_symlink("/dev/urandom", directory_ / "RANDOM.ASM");
  WriteSource("HUGE.ASM", "");
  // Growing the empty file sets its size without writing the data: 16777217 bytes, one more than
  // the limit allows.
  fs::resize_file(directory_ / "HUGE.ASM", (16u << 20) + 1);
  for (const std::string name : {"PIPE", "ZERO", "RANDOM", "HUGE"}) {
    SCOPED_TRACE(name);
    ProcessResult run = Assemble(name);
    EXPECT_EQ(run.status, 2);
    std::string reason = name == "HUGE" ? "larger than 16 MB" : "not a regular file";
    EXPECT_NE(run.err.find(name + ".ASM: " + reason), std::string::npos) << run.err;
  }
}

// Under a file size limit the write fails with "File too large" and that
// is reported; the limit's signal does not end the program unheard.
TEST_F(BatchAssembler, FileSizeLimitIsReportedNotFatal) {
  WriteSource("BIG.ASM", "Here:\n  nop\n");
  std::string binary = std::string(TORVELIX_BINARY_DIR) + "/torvelix-asm";
  // Built by hand because the limit has to be set in the shell between the cd and the program.
  // Counted in blocks of 512 or of 1024 bytes, 16 gives 8192 or 16384 bytes: too little for the
  // image of 32768, ample for the message in batch.err.
  std::string command =
      "cd '" + directory_.string() + "' && ulimit -f 16 && '" + binary + "' BIG 2>batch.err";
  // The inner shell takes the limit with it when it ends, so neither this process nor later tests
  // are bound by it.
  int result = std::system(("sh -c \"" + command + "\"").c_str());
  ASSERT_TRUE(WIFEXITED(result));
  EXPECT_EQ(WEXITSTATUS(result), 2);
  EXPECT_NE(ReadText(directory_ / "batch.err").find("File too large"), std::string::npos);
  // No part of an image may be left behind under the final name.
  EXPECT_FALSE(fs::exists(directory_ / "BIG.GB"));
}

// A link to a character device takes the output as the device does, and
// stays; a FIFO is refused. A private null device stands for /dev/null.
TEST_F(BatchAssembler, OutputsLinkedToDevicesAreWrittenToDirectly) {
  // The label gives the symbol file something to hold.
  WriteSource("OUT.ASM", "Here:\n  nop\n");
  ASSERT_EQ(mkfifo((directory_ / "PIPE").c_str(), 0600), 0);
  fs::create_symlink("PIPE", directory_ / "OUT.sym");
  ProcessResult run = Assemble("OUT");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("cannot write OUT.sym: not a regular file"), std::string::npos) << run.err;
  // The refusal must leave the FIFO itself in place, not put a regular file where it was.
  EXPECT_TRUE(fs::is_fifo(directory_ / "PIPE"));
  // The part above runs for every user; from here on a device node has to be made.
  if (geteuid() != 0)
    GTEST_SKIP() << "a device node takes root";
  fs::remove(directory_ / "OUT.sym");
  ASSERT_EQ(mknod((directory_ / "NULL").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  fs::create_symlink("NULL", directory_ / "OUT.sym");
  run = Assemble("OUT");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_character_file(directory_ / "NULL"));
  // Had the output been written to a new file and renamed over the name, the link would now be a
  // regular file.
  EXPECT_TRUE(fs::is_symlink(directory_ / "OUT.sym"));
  EXPECT_EQ(fs::file_size(directory_ / "OUT.GB"), 32768u);
}

// Either file failing is reported by its name; a failed image writes no
// symbols either.
TEST_F(BatchAssembler, UnwritableOutputGivesTheSystemsReason) {
  WriteSource("OUT.ASM", "Here:\n  nop\n");
  // The image comes first, while no earlier round can have left an OUT.GB where the directory is
  // to be made. As a failed image writes no symbols, OUT.sym is free for the second round too.
  for (const std::string blocked : {"OUT.GB", "OUT.sym"}) {
    SCOPED_TRACE(blocked);
    // A directory in the way stops the write for root as well, which permission bits would not.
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
  // The line has 3 + 80 + 4 = 87 characters. Cut to 78 it keeps nop and 75 blanks and loses the
  // junk, so what is left assembles without an error.
  WriteSource("LONG.ASM", "nop" + std::string(80, ' ') + "junk\nhalt\n");
  ProcessResult run = Assemble("LONG");
  EXPECT_EQ(run.status, 0) << run.err;
  // The cut is a warning, not a failure: it is printed before the logo warning and the status
  // stays 0.
  EXPECT_EQ(run.err,
            "LONG.ASM was not loaded whole.\n"
            "1 line longer than 78 characters was cut to 78.\n"
            "Line cut: 1.\n"
            "The text is assembled as loaded.\n" +
                std::string(NoLogoWarning));
  // The bytes are nop, 00, and halt, 76; the length is given because the literal starts with a
  // zero byte.
  EXPECT_EQ(ReadText(directory_ / "LONG.GB").substr(0, 2), std::string("\x00\x76", 2));
}

TEST_F(BatchAssembler, TheFirstTenCutLinesAreNamed) {
  std::string text;
  // The odd lines are comments of 81 characters, so 7 of the 14 are cut, few enough for each to be
  // named.
  for (int line = 1; line <= 14; ++line)
    text += line % 2 == 0 ? "nop\n" : ";" + std::string(80, 'x') + "\n";
  WriteSource("LONG.ASM", text);
  EXPECT_NE(Assemble("LONG").err.find("Lines cut: 1, 3, 5, 7, 9, 11 and 13.\n"), std::string::npos);
  text.clear();
  // Now all 12 are cut: 10 are named and the other 2 are counted.
  for (int line = 1; line <= 12; ++line)
    text += ";" + std::string(80, 'x') + "\n";
  WriteSource("LONG.ASM", text);
  EXPECT_NE(Assemble("LONG").err.find("Lines cut: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 2 more.\n"),
            std::string::npos);
}

TEST_F(BatchAssembler, MoreLinesThanTheStoreHoldsAreNotAssembled) {
  std::string text;
  // With the long line added after the loop the source has 53762 lines, 2 more than fit. That long
  // line is among those not loaded, so the report must not count it as cut.
  for (int i = 0; i < 53761; ++i)
    text += "nop\n";
  WriteSource("HUGE.ASM", text + "nop" + std::string(80, ' ') + "junk\n");
  ProcessResult run = Assemble("HUGE");
  // Unlike cut lines, lines left out stop the run: status 2 and no image.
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
  // Used counts the nop and the three checksum bytes, 1 + 3 = 4, which leaves 16384 - 4 = 16380
  // free in the first bank. The checksums lie at 014Dh-014Fh and split its free space, so the
  // largest run starts at 0150h.
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                "Cleaning ROM...", "Compiling...", "Line :    3 of    3",
                                "Compiling labels,jumps and calls...", "Line :    3 of    3",
                                "Optimizing for short jumps...", "Line :    3 of    3",
                                "Compile successful.", "Writing V.GB", "Done.",
                                "Used            : 4 bytes", "Free 0000h-3FFFh: 16380 bytes",
                                "Free 4000h-7FFFh: 16384 bytes", "Largest free run: 0150h-7FFFh"}));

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
  // The file name is put in capitals for the output, the directory is kept as it was typed.
  EXPECT_TRUE(fs::exists(directory_ / "sub/GAME.GB"));
}

// The label lines a symbol file must hold after a compilation: every label
// of pass 1 with its address, in any order.
std::vector<std::string> ExpectedSymbolLines() {
  std::vector<std::string> lines;
  // The label table counts from 1. It belongs to the example compiled last, so this has to run
  // before EndExampleCompilation.
  for (int i = 1; i <= ExampleCompiled().LabelCount; ++i) {
    uint16_t address = ExampleCompiled().LabelTable[i].address;
    char text[16];
    // Addresses 4000h-7FFFh are given bank 1, all others bank 0: 0150h gives "00:0150 ", 4000h
    // "01:4000 " and C000h "00:c000 ". The 8 characters and the closing zero fit the buffer.
    std::snprintf(text, sizeof text, "%02x:%04x ", address >= 0x4000 && address < 0x8000 ? 1 : 0,
                  address);
    lines.push_back(text + std::string(ExampleCompiled().LabelTable[i].name));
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
  // In "01:4000 Name" the address starts at column 3 and the name at column 8. The bank in front
  // is left out of the key.
  auto addressAndName = [](const std::string& line) {
    return std::make_pair(std::stoi(line.substr(3, 4), nullptr, 16), line.substr(8));
  };
  // The order has to be checked before the sort below destroys it.
  EXPECT_TRUE(
      std::is_sorted(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
        return addressAndName(a) < addressAndName(b);
      }));
  // Sorted as text, as the expected lines are. This can differ from the file's order: 4000h comes
  // before C000h there, but "00:c000" sorts before "01:4000".
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

// The batch assembler and the editor's compilation give the same bytes, and
// both write the labels beside them.
TEST_F(BatchAssembler, ExamplesAssembleAsInTheEditor) {
  // Everything is copied, not just the sources, so that the data files they include are beside
  // them.
  fs::copy(ExampleDirectory(), directory_, fs::copy_options::recursive);
  int examples = 0;
  for (const auto& entry : fs::directory_iterator(ExampleDirectory())) {
    if (UpperCase(entry.path().extension().string()) != ".ASM")
      continue;
    std::string name = entry.path().stem().string();
    for (bool gamePak : {true, false}) {
      SCOPED_TRACE(name + (gamePak ? " GamePak" : " subroutine"));
      // The example is compiled in this process, and its messages, labels and symbol file are read
      // before EndExampleCompilation; the program is then run on the copy in the scratch
      // directory.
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
  // Without this the test would pass on a directory with no examples in it.
  EXPECT_GT(examples, 0);
}

}  // namespace

namespace {

// A file whose size says nothing (procfs gives 0) is read in pieces, as
// the kernel hands them out, to its end: here the kernel's symbol table,
// far longer than the first piece of the buffer.
TEST_F(BatchAssembler, FileOfUnknownSizeIsReadWhole) {
  const fs::path symbols = "/proc/kallsyms";
  std::error_code error;
  // The form with an error code does not throw, so a system without this file skips the test.
  if (fs::file_size(symbols, error) != 0 || error)
    GTEST_SKIP() << "no procfs symbol table of unknown size";
  std::vector<std::string> lines = Lines(ReadText(symbols));
  // The count of lines not loaded is what shows that the whole file was read, and it appears only
  // when the store overflows. A piece lost on the way would make it too small.
  if (lines.size() <= 53760)
    GTEST_SKIP() << "the symbol table has too few lines";
  fs::create_symlink(symbols, directory_ / "K.ASM");
  ProcessResult run = Assemble("K");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("The store holds 53760 lines: " + std::to_string(lines.size() - 53760) +
                         " more lines were not loaded."),
            std::string::npos)
      << run.err;
}

// A listing row's address and bytes: "   59  0154h  21 A1 01  ..." or a
// continuation row "       0108h  CC 0D 00 0B".
struct ListedBytes {
  uint16_t address = 0;
  std::vector<uint8_t> bytes;
};

// Gives nothing for the title row and for rows without an address, such as those of a lone label.
std::optional<ListedBytes> BytesOfRow(const std::string& row) {
  // The address takes columns 7 to 10, so its closing h stands in column 11.
  if (row.size() < 12 || row[11] != 'h' || row.compare(0, 1, ";") == 0)
    return std::nullopt;
  ListedBytes listed;
  listed.address = static_cast<uint16_t>(std::stoul(row.substr(7, 4), nullptr, 16));
  // Up to four bytes stand at columns 14, 17, 20 and 23, and a blank in one of these ends them:
  // for "21 A1 01" the loop stops at 23 with three bytes.
  for (size_t at = 14; at + 2 <= row.size() && at < 14 + 11 && row[at] != ' '; at += 3)
    listed.bytes.push_back(static_cast<uint8_t>(std::stoul(row.substr(at, 2), nullptr, 16)));
  return listed;
}

TEST_F(BatchAssembler, ListingShowsWhatTheImageHoldsAtEachLine) {
  fs::copy(ExampleDirectory(), directory_, fs::copy_options::recursive);
  ProcessResult run = Assemble("-l hello");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string image = ReadText(directory_ / "HELLO.GB");
  std::vector<std::string> rows = Lines(ReadText(directory_ / "HELLO.LST"));
  std::vector<std::string> source = Lines(ReadText(directory_ / "hello.asm"));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "; Listing of hello.asm, compiled as GamePak");
  int listedLines = 0;
  size_t bytesListed = 0;
  for (size_t i = 1; i < rows.size(); ++i) {
    const std::string& row = rows[i];
    // A source line's first row has its number right-aligned in five columns; a row that continues
    // its bytes has five blanks there and does not count as a line.
    if (row.substr(0, 5) != "     ") {
      ++listedLines;
      EXPECT_EQ(std::stoi(row.substr(0, 5)), listedLines) << row;
      std::string text = source[listedLines - 1];
      // For a line of blanks the search finds nothing and returns npos; adding 1 gives 0, so the
      // whole line is erased.
      text.erase(text.find_last_not_of(" \r") + 1);
      if (!text.empty()) {
        // The source text starts at column 34, after the number, the address, the bytes and the
        // timing.
        EXPECT_EQ(row.substr(34), text) << row;
      }
    }
    std::optional<ListedBytes> listed = BytesOfRow(row);
    if (!listed)
      continue;
    // Addresses index the image directly, as it starts at address 0.
    for (size_t b = 0; b < listed->bytes.size(); ++b)
      EXPECT_EQ(static_cast<uint8_t>(image[listed->address + b]), listed->bytes[b]) << row;
    bytesListed += listed->bytes.size();
  }
  EXPECT_EQ(listedLines, static_cast<int>(source.size()));
  // The checksums are worked out by the assembler and belong to no source line, so of the 179
  // bytes used 176 are listed.
  EXPECT_EQ(bytesListed, 179u - 3u) << "every byte but the three checksums";
  EXPECT_NE(std::find(rows.begin(), rows.end(),
                      "   63  015Eh  CD 88 01        24          call @CopyBytes"),
            rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "   55                             Start:"),
            rows.end());
}

TEST_F(BatchAssembler, ListingOnlyWithoutMessages) {
  WriteSource("L.ASM", "  nop\n");
  std::ofstream(directory_ / "L.LST") << "old";
  ProcessResult run = Assemble("L");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadText(directory_ / "L.LST"), "old") << "written without -l";
  // The surplus words make an error, and a run with errors must leave the old listing even with
  // -l.
  WriteSource("L.ASM", "  nop junk junk\n");
  run = Assemble("-l L");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadText(directory_ / "L.LST"), "old");
  WriteSource("L.ASM", "  callz 0200h\n  .db 01h,02h,03h,04h,05h\n  retz\nL:\n\n");
  run = Assemble("--bin -l L");
  EXPECT_EQ(run.status, 0) << run.err;
  // Four bytes fit a row, so the fifth of the .db goes to a row of its own at 0003h + 4 = 0007h.
  // The label has no address or bytes: 5 + 29 columns lead to its text at 34. The blank line at
  // the end of the source gets no row.
  EXPECT_EQ(ReadText(directory_ / "L.LST"),
            "; Listing of L.ASM, compiled as subroutine\n"
            "    1  0000h  CC 00 02     24/12    callz 0200h\n"
            "    2  0003h  01 02 03 04           .db 01h,02h,03h,04h,05h\n"
            "       0007h  05\n"
            "    3  0008h  C8            20/8    retz\n"
            "    4" +
                std::string(29, ' ') + "L:\n");
  // The listing replaced is kept as the spare, and the next listing is
  // written into it and cut to its length.
  EXPECT_EQ(ReadText(directory_ / ".L.LST.spare"), "old");
  const std::string longer = ReadText(directory_ / "L.LST");
  const std::string shorter =
      "; Listing of L.ASM, compiled as subroutine\n"
      "    1  0000h  00               4    nop\n";
  WriteSource("L.ASM", "  nop\n");
  // Both rounds write the short listing. The first writes it over the spare "old" and makes the
  // longer listing the spare; the second writes it into that longer one, where a file not cut
  // would keep the tail of the old text.
  for (const std::string& replaced : {longer, shorter}) {
    run = Assemble("--bin -l L");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadText(directory_ / "L.LST"), shorter);
    EXPECT_EQ(ReadText(directory_ / ".L.LST.spare"), replaced);
  }
}

}  // namespace
