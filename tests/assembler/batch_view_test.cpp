// The batch assembler reads its source file without a store; the editor
// loads it into one and compiles from there. For the examples, the golden
// sources and some thousands of generated and mutated sources, the batch
// line view must give exactly the lines the loader stores, and torvelix-asm
// must print the same messages and write the same bytes as a compilation in
// the editor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "assembler/assembler.h"
#include "assembler/batch.h"
#include "assembler/batch_source.h"
#include "assembler/compiled_lines.h"
#include "assembler/emission.h"
#include "assembler/rom_map.h"
#include "file_faults.h"
#include "guarded_arrays.h"
#include "platform/cp437.h"
#include "platform/headless_backend.h"
#include "platform/helpers.h"
#include "platform/platform.h"
#include "scratch_directory.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/ems.h"
#include "store/line_store.h"
#include "store/source_file.h"
#include "ui/assembler_screen.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t LargestStorePages = 256;
// Enough for every source but those at the line limit, and quicker to search
// for its last used line.
constexpr uint16_t SmallStorePages = 8;
constexpr const char* SourceName = "DIFF";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A source's bytes, shortened and with control bytes spelled out, for a
// failure message.
std::string Shown(const std::string& bytes) {
  std::string shown;
  for (unsigned char c : bytes.substr(0, 300)) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      static constexpr char Digits[] = "0123456789ABCDEF";
      shown += std::string("\\x") + Digits[c >> 4] + Digits[c & 15];
    }
  }
  return bytes.size() > 300 ? shown + "... (" + std::to_string(bytes.size()) + " bytes)" : shown;
}

// What a run of torvelix-asm leaves, or what it would leave after the
// editor's load and compilation of the same file.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  bool written = false;
  std::string image;
};

std::string PrintedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += Cp437ToUtf8(line) + "\n";
  return text;
}

class BatchViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEmsState();
    ResetLineStore();
    ResetSessionState();
    ResetSourceFile();
    CompileFromStore();
    InitScreenToolkit();
    UseBackend(&backend);
    // The golden sources include their data files from the current directory.
    fs::copy(fs::path(TORVELIX_SOURCE_DIR) / "tests/assembler/golden", scratch.path(),
             fs::copy_options::recursive);
    UseStore(SmallStorePages);
  }

  void UseStore(uint16_t pages) {
    ResetEmsState();
    ResetLineStore();
    ASSERT_TRUE(AllocateStore(pages));
    ClearStore();
    linesInTheStore = 0;
  }

  void TearDown() override {
    ResetBatchSource();
    UseBackend(nullptr);
  }

  static std::string OutputName(bool gamePak) {
    return std::string(SourceName) + (gamePak ? ".GB" : ".BIN");
  }

  // Only the lines the last load wrote are blanked again: the rest of the
  // store is blank already, as in a store just cleared.
  void LoadIntoTheStore() {
    for (int32_t line = 1; line <= linesInTheStore; ++line)
      WriteLine(line, BlankLine);
    ResetSourceFile();
    BaseName = SourceName;
    LocateSource();
    LoadSourceQuietly();
    linesInTheStore = LoadReport.linesLoaded;
  }

  void ExpectTheViewGivesTheStoresLines() {
    LoadReportRecord stored = LoadReport;
    ASSERT_TRUE(ReadBatchSource()) << LoadReport.failure;
    EXPECT_EQ(LoadReport.linesLoaded, stored.linesLoaded);
    EXPECT_EQ(LoadReport.linesCut, stored.linesCut);
    EXPECT_EQ(LoadReport.linesNotLoaded, stored.linesNotLoaded);
    EXPECT_FALSE(stored.failed);
    int32_t afterTheLast = std::min(stored.linesLoaded + 1, LineCapacity);
    for (int32_t line = 1; line <= afterTheLast; ++line) {
      if (MakeLine(BatchLineText(line)) != ReadLine(line)) {
        ADD_FAILURE() << "line " << line << " differs";
        break;
      }
    }
    EXPECT_EQ(BatchLastUsedLine(), FindLastUsedLine());
    LoadReport = stored;
  }

  // The editor's load and compilation, reported as torvelix-asm would.
  Outcome CompileInTheEditor(bool gamePak) {
    Outcome outcome;
    bool whole = LoadReport.linesNotLoaded == 0;
    std::vector<std::string> printed =
        LoadCutWarning(whole ? "The text is assembled as loaded." : "Nothing is assembled.", true);
    if (!whole) {
      outcome.status = BatchFailure;
      outcome.err = PrintedLines(printed);
      return outcome;
    }
    auto compilation = std::make_unique<Compilation>();
    fs::remove(OutputName(gamePak));
    CompileOnScreen(*compilation, gamePak);
    printed.insert(printed.end(), compilation->MessageList + 1,
                   compilation->MessageList + 1 + compilation->MessageCount);
    outcome.status = compilation->MessageCount != 0 ? BatchSourceErrors
                     : compilation->Output.failed   ? BatchFailure
                                                    : BatchWritten;
    if (outcome.status == BatchWritten && gamePak && !HoldsBootLogo(compilation->RomImage))
      printed.push_back(std::string("torvelix-asm: warning: ") + MissingLogoWarning);
    outcome.err = PrintedLines(printed);
    TakeImage(gamePak, outcome);
    return outcome;
  }

  void TakeImage(bool gamePak, Outcome& outcome) {
    outcome.written = fs::exists(OutputName(gamePak));
    if (outcome.written)
      outcome.image = ReadBytes(OutputName(gamePak));
    fs::remove(OutputName(gamePak));
  }

  // RunBatchAssembler in this process, its standard output and error caught
  // in files.
  Outcome RunTorvelixAsm(bool gamePak) {
    std::vector<std::string> arguments = {"torvelix-asm"};
    if (!gamePak)
      arguments.push_back("--bin");
    arguments.push_back(SourceName);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
      argv.push_back(argument.data());
    std::fflush(stdout);
    std::fflush(stderr);
    int savedOut = dup(STDOUT_FILENO);
    int savedErr = dup(STDERR_FILENO);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    dup2(fileno(out), STDOUT_FILENO);
    dup2(fileno(err), STDERR_FILENO);
    Outcome outcome;
    outcome.status = RunBatchAssembler(static_cast<int>(argv.size()), argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedOut);
    close(savedErr);
    outcome.out = Contents(out);
    outcome.err = Contents(err);
    UseBackend(&backend);
    CompileFromStore();
    TakeImage(gamePak, outcome);
    return outcome;
  }

  // The built program itself, in the scratch directory.
  Outcome RunTorvelixAsmProcess(bool gamePak) {
    std::string command = std::string("'") + TORVELIX_BINARY_DIR + "/torvelix-asm' " +
                          (gamePak ? "" : "--bin ") + SourceName + " >batch.out 2>batch.err";
    int result = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    outcome.out = ReadBytes("batch.out");
    outcome.err = ReadBytes("batch.err");
    TakeImage(gamePak, outcome);
    return outcome;
  }

  static std::string Contents(std::FILE* file) {
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
      text += static_cast<char>(c);
    std::fclose(file);
    return text;
  }

  static void ExpectSameOutcome(const Outcome& batch, const Outcome& editor) {
    EXPECT_EQ(batch.status, editor.status);
    EXPECT_EQ(batch.out, "");
    EXPECT_EQ(batch.err, editor.err);
    EXPECT_EQ(batch.written, editor.written);
    EXPECT_TRUE(batch.image == editor.image) << "the images differ";
  }

  // A new file each time: rewriting one in place makes the file system
  // write it out at once.
  static void WriteSource(const std::string& bytes) {
    std::string name = std::string(SourceName) + ".ASM";
    fs::remove(name);
    std::ofstream(name, std::ios::binary) << bytes;
  }

  // Both checks for one source, in one mode, and the built program's run
  // when asked; false after a failure.
  bool CheckSource(const std::string& bytes, bool gamePak, bool asProcess = false) {
    SCOPED_TRACE((gamePak ? "GamePak, source: " : "subroutine, source: ") + Shown(bytes));
    WriteSource(bytes);
    LoadIntoTheStore();
    ExpectTheViewGivesTheStoresLines();
    Outcome editor = CompileInTheEditor(gamePak);
    ExpectSameOutcome(RunTorvelixAsm(gamePak), editor);
    if (asProcess)
      ExpectSameOutcome(RunTorvelixAsmProcess(gamePak), editor);
    return !HasFailure();
  }

  HeadlessBackend backend;
  CurrentScratchDirectory scratch{"torvelix-batch-view"};
  int32_t linesInTheStore = 0;
};

std::vector<std::string> ReadSources(const fs::path& directory) {
  std::vector<std::string> sources;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (UpperCase(entry.path().extension().string()) == ".ASM")
      sources.push_back(ReadBytes(entry.path()));
  }
  return sources;
}

std::vector<std::string> RealSources() {
  std::vector<std::string> sources = ReadSources(fs::path(TORVELIX_SOURCE_DIR) / "examples");
  std::vector<std::string> golden =
      ReadSources(fs::path(TORVELIX_SOURCE_DIR) / "tests/assembler/golden");
  sources.insert(sources.end(), golden.begin(), golden.end());
  return sources;
}

// Sources made at random from a fixed seed, so that a failure comes back.
class SourceMaker {
 public:
  std::string RandomBytes() {
    static constexpr char Favoured[] = "\r\n\x1a \t;\",@:!.[]0123456789ABCDEFHhbdx";
    std::string bytes;
    for (int i = Below(300); i > 0; --i)
      bytes += Below(4) == 0 ? static_cast<char>(Below(256)) : Favoured[Below(sizeof Favoured - 1)];
    return bytes;
  }

  // Lines of the dialect's words in any order, so that the passes meet
  // labels, constants, data and errors.
  std::string WordSoup() {
    static const std::vector<std::string> Words = {
        "nop",       "mov",     "ld",     "ldi",          "jmp",   "jz",       "callnc",   "ret",
        "push",      "pop",     "inc",    "add",          "cmp",   "bit",      "clr",      "rst",
        "halt",      ".org",    ".db",    ".dw",          ".dt",   ".equ",     ".binfile", "A",
        "B",         "C",       "HL",     "BC",           "SP",    "AF",       "[HL]",     "[BC]",
        "[FF44h]",   "[C000h]", "3Eh",    "C000h",        "064d",  "49152d",   "0150h",    "10h",
        "01010101b", "H.7",     "A.0",    "@Start",       "@Loop", "@Nowhere", "Start:",   "Loop:",
        "!K",        "!SPEED",  "\"AB\"", "\"Data.Bin\"", "\"\"",  ",",        ";",        "?v",
        "x"};
    std::string bytes;
    for (int line = Below(40); line > 0; --line) {
      std::string text = std::string(Below(3) * 2, ' ');
      for (int word = Below(6); word > 0; --word)
        text += Words[Below(static_cast<int>(Words.size()))] + (Below(3) == 0 ? "," : " ");
      if (Below(10) == 0)
        text += std::string(Below(90), Below(2) == 0 ? ' ' : 'z');
      bytes += text + LineEnd();
    }
    return bytes;
  }

  std::string Mutated(std::string bytes) {
    for (int step = 1 + Below(4); step > 0; --step) {
      size_t at = bytes.empty() ? 0 : static_cast<size_t>(Below(static_cast<int>(bytes.size())));
      switch (Below(7)) {
        case 0:
          bytes = WithLineEnds(bytes, LineEnd());
          break;
        case 1:
          bytes.insert(at, 1, '\x1a');
          break;
        case 2:
          bytes.insert(at, std::string(60 + Below(60), Below(2) == 0 ? ' ' : 'q'));
          break;
        case 3:
          if (!bytes.empty())
            bytes.erase(at, 1);
          break;
        case 4:
          bytes.insert(at, 1, "\r\n@;\" \t:"[Below(8)]);
          break;
        case 5:
          bytes.insert(at, bytes.substr(at, Below(80)));
          break;
        default:
          bytes.resize(at);
      }
    }
    return bytes;
  }

  // A line end of any kind the loader knows, a lone LF then a CR too.
  std::string LineEnd() {
    static const std::vector<std::string> Ends = {"\r\n", "\r\n", "\n", "\r", "\n\r"};
    return Ends[Below(static_cast<int>(Ends.size()))];
  }

 private:
  int Below(int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random); }

  static std::string WithLineEnds(const std::string& bytes, const std::string& end) {
    std::string changed;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
        ++i;
      if (bytes[i] == '\r' || bytes[i] == '\n')
        changed += end;
      else
        changed += bytes[i];
    }
    return changed;
  }

  std::mt19937 random{20261223};
};

std::string Repeated(const std::string& line, int count) {
  std::string bytes;
  bytes.reserve(line.size() * count);
  for (int i = 0; i < count; ++i)
    bytes += line;
  return bytes;
}

TEST_F(BatchViewTest, RealSourcesInBothModes) {
  for (const std::string& source : RealSources()) {
    for (bool gamePak : {true, false}) {
      if (!CheckSource(source, gamePak, true))
        return;
    }
  }
}

TEST_F(BatchViewTest, GeneratedAndMutatedSources) {
  SourceMaker maker;
  std::vector<std::string> real = RealSources();
  for (int round = 0; round < 1000; ++round) {
    bool gamePak = round % 2 == 0;
    const std::string& original = real[round % real.size()];
    for (const std::string& source :
         {maker.RandomBytes(), maker.WordSoup(), maker.Mutated(original)}) {
      if (!CheckSource(source, gamePak))
        return;
    }
  }
}

// A line longer than the loader's read buffer, and lines at and over the
// limit of the largest store: the line after the last one that fits counts
// as not loaded even when it is blank, and a Ctrl-Z ends the text before it.
TEST_F(BatchViewTest, LongLinesAndTheLineLimit) {
  UseStore(LargestStorePages);
  const int32_t limit = BatchLineLimit;
  const std::string sources[] = {
      "Start:\r\n  jmp @Start" + std::string(200000, ' ') + "x\r\n  nop\n",
      Repeated("  nop\r\n", limit),
      "Start:\r" + Repeated("  nop\n", limit - 2) + "  jmp @Start",
      Repeated("  nop\r\n", limit) + "\r\n",
      Repeated("  nop\r\n", limit) + "\x1a" + Repeated("  nop\r\n", 5),
      Repeated("  nop\r\n", limit + 1),
      Repeated(std::string(100, 'w') + "\n", limit - 1) + "\r\n\r\n\r\n",
  };
  for (const std::string& source : sources) {
    if (!CheckSource(source, true))
      return;
  }
}

// Each line has its entry in the line tables, and an empty source is one
// line: its tables, sized by the bytes, would be written past their end
// without the entry for a line of none.
TEST_F(BatchViewTest, LineTablesHoldEveryLineOfTheShortestSources) {
  struct Case {
    std::string bytes;
    int32_t lines;
  };
  const Case cases[] = {{"", 1}, {"\r\n", 1}, {"\n\n\n", 3}, {"x", 1}, {"\x1a", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.bytes));
    WriteSource(c.bytes);
    SourcePath = std::string(SourceName) + ".ASM";
    {
      GuardedArrays guard;
      ASSERT_TRUE(ReadBatchSource());
    }
    EXPECT_EQ(LoadReport.linesLoaded, c.lines);
    EXPECT_EQ(BatchLineText(c.lines), c.bytes == "x" ? "x" : "");
    ResetBatchSource();
  }
}

// A source that comes through a pipe is refused at once, never waited on:
// a FIFO without a writer would block the open for ever, and one whose
// writer never stops would fill the memory. Only regular files are read.
TEST_F(BatchViewTest, SourceThatIsAPipeIsRefusedWithoutWaiting) {
  SourcePath = std::string(SourceName) + ".ASM";
  fs::remove(SourcePath);
  ASSERT_EQ(mkfifo(SourcePath.c_str(), 0600), 0);
  EXPECT_FALSE(ReadBatchSource());
  EXPECT_EQ(LoadReport.failure, "not a regular file");
  EXPECT_EQ(LoadReport.linesLoaded, 0);
  fs::remove(SourcePath);
}

// A failed open, read or close of the source is the batch view's failure,
// with the system's reason, as it is the loader's; the file is mapped, or
// read where it cannot be (as an empty one).
TEST_F(BatchViewTest, FailureOfAnyFileCallIsReported) {
  for (const std::string& bytes : {std::string("  nop\r\n"), std::string()}) {
    SCOPED_TRACE(bytes.empty() ? "read" : "mapped");
    bool read = false;
    ForEveryInjectedFault(
        {FileCall::Open, FileCall::Read, FileCall::Close},
        [&] {
          WriteSource(bytes);
          SourcePath = std::string(SourceName) + ".ASM";
        },
        [&] { read = ReadBatchSource(); },
        [&](const InjectedFault& fault, bool used) {
          EXPECT_EQ(read, !used);
          EXPECT_EQ(LoadReport.failed, used);
          if (used)
            EXPECT_EQ(LoadReport.failure, std::strerror(fault.error));
          else
            EXPECT_EQ(LoadReport.linesLoaded, 1);
        });
  }
}

// A file cut short while it is mapped would end the program with a bus
// error; it ends with the reason and the file-error status instead.
TEST_F(BatchViewTest, SourceCutShortWhileReadEndsWithItsReason) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string bytes = Repeated("  nop ; a line of the source\r\n", 5000);
  std::ofstream(std::string(SourceName) + ".ASM", std::ios::binary) << bytes;
  EXPECT_EXIT(
      {
        SourcePath = std::string(SourceName) + ".ASM";
        ReadBatchSource();
        int fd = open(SourcePath.c_str(), O_WRONLY);
        // The process ends in here: its scratch directory goes first, the
        // mapping keeps the file.
        fs::path own = fs::current_path();
        fs::current_path(own.parent_path());
        fs::remove_all(own);
        if (ftruncate(fd, 0) != 0)
          std::exit(1);
        std::string_view line = BatchLineText(4000);
        std::fprintf(stdout, "%c", line.empty() ? ' ' : line[0]);
        std::exit(0);
      },
      ::testing::ExitedWithCode(BatchFailure), "cannot read DIFF.ASM: the file was cut short");
}

}  // namespace
