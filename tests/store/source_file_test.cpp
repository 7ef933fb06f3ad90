/*
 * Drives loading and saving of the source against real files and compares the line store,
 * LoadReport, the screen and the files afterwards. A load splits bytes into lines of at most 78
 * characters and records in LoadReport what was cut, left out or failed; ShowLoadOutcome then
 * shows that in a box, while LoadSourceQuietly fills the same report without drawing. A save
 * writes the lines up to the last used one. Because a load leaves stored lines past its own in
 * place, tests that run several cases clear the store where those lines matter.
 */
#include "store/source_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "screen_text.h"
#include "store_fixture.h"
#include "ui/store_screens.h"

namespace {

class SourceFileTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Eight pages of 210 lines give the 1680-line capacity that the warning texts below spell out.
    MakeStore(8);
    UseSource("HELLO");
  }

  // Runs work that must stop in a box waiting for a key; the box stays drawn.
  template <typename Work>
  static void RunUntilBox(Work work) {
    // With no key scripted, the box's wait for one throws ScriptExhausted. Work that returns
    // without asking for a key fails the test.
    EXPECT_THROW(work(), ScriptExhausted);
  }

  static void LoadAndShowOutcome() {
    LoadWithProgress();
    ShowLoadOutcome();
  }

  static std::string Numbered(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n)
      text += "line " + std::to_string(n) + "\r\n";
    return text;
  }

  static void DrawSomething() {
    FillScreen(0x1E, 0xB0);
    PutText(1, 1, 0x70, " File  Misc.  Compile ");
  }
};

TEST_F(SourceFileTest, TrimRightRemovesOnlyTrailingBlanks) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  for (const Case& c : {Case{"", ""}, Case{"    ", ""}, Case{"ab  ", "ab"}, Case{"a\t", "a\t"},
                        Case{"  a b ", "  a b"}}) {
    SCOPED_TRACE("text '" + c.text + "'");
    EXPECT_EQ(TrimRight(c.text), c.trimmed);
  }
}

TEST_F(SourceFileTest, BaseNameKeepsTheDirectoryAsTyped) {
  struct Case {
    std::string argument;
    std::string baseName;
  };
  // Only the part after the last slash is changed to capitals, extension included: ./My.Dir keeps
  // its small letters, and /tmp/, with nothing after its slash, comes back as it was.
  for (const Case& c : {Case{"hello", "HELLO"}, Case{"examples/hello", "examples/HELLO"},
                        Case{"./My.Dir/abc.x", "./My.Dir/ABC.X"}, Case{"/tmp/", "/tmp/"}}) {
    SCOPED_TRACE("argument " + c.argument);
    EXPECT_EQ(MakeBaseName(c.argument), c.baseName);
  }
}

TEST_F(SourceFileTest, LoadingReadsLinesByTheirEnds) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    int32_t cut;
  };
  std::string hundred = std::string(78, 'a') + std::string(22, 'b');
  // CR LF is one line end but LF CR is two, so LF CR between a and b leaves an empty line there.
  // Ctrl-Z (1Ah) ends the text, even within the part of a line that is cut off, and opens no line
  // when it follows a line end. An empty file still counts as one line. Some literals are split
  // after a hex escape because a following c or e would be read as another hex digit.
  const Case cases[] = {
      {"CR LF", "ld A,B\r\n.org 0100h\r\n", {"ld A,B", ".org 0100h"}, 0},
      {"empty file", "", {""}, 0},
      {"last line without line end", "a\r\nb", {"a", "b"}, 0},
      {"blank last line", "a\r\n\r\n", {"a", ""}, 0},
      {"Ctrl-Z inside a line",
       "ab\r\ncd\x1a"
       "ef\r\ngh",
       {"ab", "cd"},
       0},
      {"Ctrl-Z after a line end", "ab\r\n\x1a\r\nmore", {"ab"}, 0},
      {"lone LF", "a\nb\n", {"a", "b"}, 0},
      {"lone CR", "a\rb", {"a", "b"}, 0},
      {"LF then CR", "a\n\rb", {"a", "", "b"}, 0},
      {"100 characters", hundred + "\r\nnext", {std::string(78, 'a'), "next"}, 1},
      {"longer than the read buffer",
       std::string(200000, 'a') + "\r\nnext",
       {std::string(78, 'a'), "next"},
       1},
      {"Ctrl-Z in the cut part", hundred + "\x1a\r\nnext", {std::string(78, 'a')}, 1},
      {"control bytes kept", "\tx\x01\x1b\xff\r\n", {"\tx\x01\x1b\xff"}, 0},
      {"control and high bytes before the end",
       "ab\t\x01\x1f\x80\xff"
       "cd\x7f\t\rxy\x1f\n",
       {"ab\t\x01\x1f\x80\xff"
        "cd\x7f\t",
        "xy\x1f"},
       0},
      {"Ctrl-Z after control bytes", "abc\t\t\x1b\x1c\x1d\x1a\r\nz", {"abc\t\t\x1b\x1c\x1d"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearStore();
    WriteFile("HELLO.ASM", c.bytes);
    LoadSourceQuietly();
    ExpectStored(c.lines);
    int32_t count = static_cast<int32_t>(c.lines.size());
    EXPECT_EQ(ReadLine(count + 1), BlankLine);
    EXPECT_EQ(LoadReport.linesLoaded, count);
    EXPECT_EQ(LoadReport.linesCut, c.cut);
    EXPECT_EQ(LoadReport.linesNotLoaded, 0);
    EXPECT_FALSE(LoadReport.failed);
  }
}

// Every line length up to 20, with each kind of line end, so that an end
// falls on every byte of an eight-byte word.
TEST_F(SourceFileTest, LoadingFindsLineEndsAtEveryOffset) {
  // The ends rotate with the length: 0 takes CR LF, 1 takes LF, 2 takes CR. The line after a lone
  // CR has 3, 6 or more characters, or is "end", so the byte after that CR is text and cannot be
  // taken for its LF.
  const char* ends[] = {"\r\n", "\n", "\r"};
  std::string bytes;
  std::vector<std::string> lines;
  for (int length = 0; length <= 20; ++length) {
    std::string line;
    // Every third byte is a tab, a control byte that ends no line, so the search must pass over it
    // and go on.
    for (int i = 0; i < length; ++i)
      line += static_cast<char>(i % 3 == 2 ? '\t' : 'a' + i);
    lines.push_back(line);
    bytes += line + ends[length % 3];
  }
  lines.push_back("end");
  bytes += "end";
  WriteFile("HELLO.ASM", bytes);
  LoadSourceQuietly();
  ExpectStored(lines);
  EXPECT_EQ(LoadReport.linesLoaded, static_cast<int32_t>(lines.size()));
  EXPECT_EQ(LoadReport.linesCut, 0);
}

// The file is read in blocks of 64 KB: a line, its line end, or the LF
// after its CR may lie across the end of a block, and a line cut at 78
// characters may go on into the next block.
TEST_F(SourceFileTest, LinesAcrossTheEndOfABlock) {
  constexpr int BlockBytes = 65536;
  const std::string filler(62, 'f');
  for (int d = 0; d <= 12; ++d) {
    SCOPED_TRACE(testing::Message() << "test line starts " << d << " bytes before the block end");
    // Each filler line takes 62 + 2 = 64 bytes; 1023 of them and a last line shortened by d fill
    // 65536 - d bytes. With d = 8 the block ends after "boundary", with 9 between its CR and LF,
    // with 10 after the LF, and with 12 two characters into the next line.
    std::vector<std::string> lines(1023, filler);
    lines.push_back(std::string(62 - d, 'g'));
    std::string bytes;
    for (const std::string& line : lines)
      bytes += line + "\r\n";
    ASSERT_EQ(bytes.size(), size_t{BlockBytes} - d);
    lines.insert(lines.end(), {"boundary", std::string(78, 'c'), "after"});
    // The line of c has 78 + d characters: it just fits for d = 0 and loses d characters
    // otherwise, hence the cut count below.
    bytes += "boundary\r\n" + std::string(78 + d, 'c') + "\r\nafter";
    ClearStore();
    WriteFile("HELLO.ASM", bytes);
    LoadSourceQuietly();
    ExpectStored(lines);
    EXPECT_EQ(LoadReport.linesLoaded, static_cast<int32_t>(lines.size()));
    EXPECT_EQ(LoadReport.linesCut, d == 0 ? 0 : 1);
  }
}

// The first block ends with the last line's end, or between its CR and LF:
// whether more text follows is only known once the next block is read.
TEST_F(SourceFileTest, TextEndAtTheEndOfABlock) {
  constexpr size_t BlockBytes = 65536;
  const std::string lineWithEnd = std::string(62, 'f') + "\r\n";
  // One more character makes up for the absent LF, so 1024 lines of 64 bytes fill the block either
  // way. An LF that opens the next block must complete this CR and not add an empty line.
  const std::string lineEndingInCr = std::string(63, 'f') + "\r";
  struct Case {
    const char* what;
    std::string blockEnd, after;
    int32_t lines;
    std::string last;
  };
  const Case cases[] = {
      {"the file ends with the block", lineWithEnd, "", 1024, std::string(62, 'f')},
      {"a Ctrl-Z opens the next block", lineWithEnd, "\x1a\r\nmore", 1024, std::string(62, 'f')},
      {"a blank line opens the next block", lineWithEnd, "\r\n", 1025, ""},
      {"the LF of a CR LF opens the next block", lineEndingInCr, "\nnext", 1025, "next"},
      {"the file ends after a CR", lineEndingInCr, "", 1024, std::string(63, 'f')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes;
    for (int n = 1; n < 1024; ++n)
      bytes += lineWithEnd;
    bytes += c.blockEnd;
    ASSERT_EQ(bytes.size(), BlockBytes);
    ClearStore();
    WriteFile("HELLO.ASM", bytes + c.after);
    LoadSourceQuietly();
    EXPECT_EQ(LoadReport.linesLoaded, c.lines);
    EXPECT_EQ(LoadReport.linesNotLoaded, 0);
    EXPECT_EQ(StoredText(c.lines), c.last);
    EXPECT_EQ(ReadLine(c.lines + 1), BlankLine);
  }
}

TEST_F(SourceFileTest, LoadingOverLongerTextKeepsItsTail) {
  StoreLines({"old 1", "old 2", "old 3", "old 4"});
  WriteFile("HELLO.ASM", "new 1\r\nnew 2\r\n");
  CursorColumn = 9;
  CursorRow = 4;
  ScrollOffset = 30;
  LoadWithProgress();
  ExpectStored({"new 1", "new 2", "old 3", "old 4"});
  EXPECT_EQ(CursorColumn, 1);
  EXPECT_EQ(CursorRow, 1);
  EXPECT_EQ(ScrollOffset, 0);
}

TEST_F(SourceFileTest, LoadAndSaveGiveTheScreenBack) {
  // 450 lines reach into the third store page of 210 lines, so both load and save have to switch
  // pages.
  WriteFile("HELLO.ASM", Numbered(450));
  DrawSomething();
  std::vector<uint8_t> before(TextScreen, TextScreen + PageBytes);
  LoadWithProgress();
  SaveWithProgress();
  EXPECT_EQ(std::vector<uint8_t>(TextScreen, TextScreen + PageBytes), before);
  EXPECT_EQ(backend.keysRead, 0);
}

TEST_F(SourceFileTest, RoundTripOfACleanFileIsByteIdentical) {
  // Nothing here gives the save cause to change a byte: all ends are CR LF, no line passes 78
  // characters or ends in a blank, and the last line has text. Six lines and 300 numbered ones
  // make 306.
  std::string bytes = "; hello\r\n\r\n\tld A,B ; tab\r\n" + std::string(78, 'x') +
                      "\r\n\x01\x7f\xe1\r\n  end\r\n" + Numbered(300);
  WriteFile("HELLO.ASM", bytes);
  LoadWithProgress();
  SaveWithProgress();
  EXPECT_EQ(ReadFile("HELLO.ASM"), bytes);
  EXPECT_EQ(LastUsedLine, 306);
}

TEST_F(SourceFileTest, SavingDropsTrailingBlanksAndBlankEndLines) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string bytes;
    int32_t lastUsedLine;
  };
  const Case cases[] = {
      {"trailing blanks", {"ab   ", "", "  c  ", "", ""}, "ab\r\n\r\n  c\r\n", 3},
      {"all blank", {}, "\r\n", 1},
      {"trailing tab", {"a\t"}, "a\t\r\n", 1},
      {"100 characters", {std::string(100, 'q')}, std::string(78, 'q') + "\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearStore();
    StoreLines(c.lines);
    SaveWithProgress();
    EXPECT_EQ(ReadFile("HELLO.ASM"), c.bytes);
    EXPECT_EQ(LastUsedLine, c.lastUsedLine);
  }
}

TEST_F(SourceFileTest, FileFoundIgnoringCaseIsLoadedAndSaved) {
  WriteFile("hello.asm", "lower\r\n");
  LoadWithProgress();
  EXPECT_EQ(SourcePath, PathOf("hello.asm"));
  ExpectStored({"lower"});
  WriteLine(1, MakeLine("changed"));
  SaveWithProgress();
  EXPECT_EQ(ReadFile("hello.asm"), "changed\r\n");
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"hello.asm"});
}

TEST_F(SourceFileTest, FileNamedAsTypedWinsOverOtherSpellings) {
  WriteFile("hello.asm", "lower\r\n");
  // This needs a file system that tells case apart, as three spellings stand side by side by the
  // end. LocateSourceAsTyped keeps the small letters of the name, so hello.ASM then wins over the
  // other two.
  WriteFile("HELLO.ASM", "upper\r\n");
  LoadWithProgress();
  ExpectStored({"upper"});
  WriteFile("hello.ASM", "typed\r\n");
  LocateSourceAsTyped(PathOf("hello"));
  LoadWithProgress();
  ExpectStored({"typed"});
}

TEST_F(SourceFileTest, SaveGoesToTheFileLoadedEvenWhenAnotherSpellingAppears) {
  WriteFile("hello.asm", "lower\r\n");
  LoadWithProgress();
  // This name matches the source exactly, so a save that searched again would pick it over the
  // file loaded.
  WriteFile("HELLO.ASM", "other\r\n");
  WriteLine(1, MakeLine("changed"));
  SaveWithProgress();
  EXPECT_EQ(ReadFile("hello.asm"), "changed\r\n");
  EXPECT_EQ(ReadFile("HELLO.ASM"), "other\r\n");
}

TEST_F(SourceFileTest, CapacityCutIsWarnedAndSaveWritesWhatWasLoaded) {
  WriteFile("HELLO.ASM", Numbered(2000));
  RunUntilBox(LoadAndShowOutcome);
  EXPECT_TRUE(ScreenShows(" Warning "));
  EXPECT_TRUE(ScreenShows("The store holds 1680 lines: 320 more lines were not loaded."));
  EXPECT_EQ(LoadReport.linesLoaded, 1680);
  EXPECT_EQ(LoadReport.linesNotLoaded, 320);
  EXPECT_EQ(StoredText(1680), "line 1680");
  // The 320 lines left out are gone from the file after this save; they are not kept behind the
  // 1680.
  SaveWithProgress();
  EXPECT_EQ(ReadFile("HELLO.ASM"), Numbered(1680));
}

TEST_F(SourceFileTest, CutLinesAreWarnedUntilEnterOrEsc) {
  WriteFile("HELLO.ASM", std::string(79, 'a') + "\r\nb\r\n" + std::string(90, 'c'));
  DrawSomething();
  std::vector<uint8_t> before(TextScreen, TextScreen + PageBytes);
  RunUntilBox(LoadAndShowOutcome);
  EXPECT_TRUE(ScreenShows("2 lines longer than 78 characters were cut to 78."));
  // The exception left the box on the screen. It must go before the next box saves what it covers,
  // or closing that one would bring the old box back.
  RestoreScreen(0);
  for (BiosKey closing : {EnterKey, EscKey}) {
    backend.keysRead = 0;
    // The letter and the key without a character must be read and ignored, so the count is 3 and
    // only the last key closes the box.
    PressKeys({BiosKey{'x', 0x2D}, BiosKey{0, 0x48}, closing});
    LoadAndShowOutcome();
    EXPECT_EQ(backend.keysRead, 3);
    EXPECT_EQ(std::vector<uint8_t>(TextScreen, TextScreen + PageBytes), before);
  }
}

TEST_F(SourceFileTest, QuietLoadReportsWithoutDrawing) {
  // These are 1701 lines, so 1701 - 1680 = 21 stay out. The last has 80 characters but is never
  // stored, and so does not count as cut.
  WriteFile("HELLO.ASM", Numbered(1700) + std::string(80, 'z'));
  DrawSomething();
  std::vector<uint8_t> before(TextScreen, TextScreen + PageBytes);
  LoadSourceQuietly();
  EXPECT_EQ(LoadReport.linesLoaded, 1680);
  EXPECT_EQ(LoadReport.linesNotLoaded, 21);
  EXPECT_EQ(LoadReport.linesCut, 0);
  EXPECT_EQ(std::vector<uint8_t>(TextScreen, TextScreen + PageBytes), before);
  std::vector<std::string> warning = LoadCutWarning();
  ASSERT_FALSE(warning.empty());
  EXPECT_EQ(warning[1], "The store holds 1680 lines: 21 more lines were not loaded.");
}

TEST_F(SourceFileTest, CutWarningCountsLinesInTheSingularForOne) {
  struct Case {
    int more;  // lines after the 1680 the store holds, each longer than 78
    std::string notLoaded;
    std::string cut;
  };
  const Case cases[] = {
      {1, "The store holds 1680 lines: 1 more line was not loaded.",
       "1 line longer than 78 characters was cut to 78."},
      {2, "The store holds 1680 lines: 2 more lines were not loaded.",
       "2 lines longer than 78 characters were cut to 78."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.more);
    std::string bytes = Numbered(1680 - c.more);
    // Half of the long lines fall inside the capacity and half past it: for 2, 1678 + 4 = 1682
    // lines, with 2 cut and 2 not loaded.
    for (int n = 0; n < 2 * c.more; ++n)
      bytes += std::string(80, 'x') + "\r\n";
    WriteFile("HELLO.ASM", bytes);
    LoadSourceQuietly();
    std::vector<std::string> warning = LoadCutWarning();
    ASSERT_EQ(warning.size(), 4u);
    EXPECT_EQ(warning[1], c.notLoaded);
    EXPECT_EQ(warning[2], c.cut);
  }
}

TEST_F(SourceFileTest, LoadFailuresAreShownAndTheTextStays) {
  enum Kind { Missing, Directory, Unreadable };
  struct Case {
    Kind kind;
    std::string reason;
  };
  for (const Case& c :
       {Case{Missing, "No such file or directory"}, Case{Directory, "Is a directory"},
        Case{Unreadable, "Input/output error"}}) {
    SCOPED_TRACE(c.reason);
    std::filesystem::remove_all(PathOf("HELLO.ASM"));
    if (c.kind == Directory)
      std::filesystem::create_directory(PathOf("HELLO.ASM"));
    // Memory at address 0 is never mapped: the first read fails.
    if (c.kind == Unreadable)
      std::filesystem::create_symlink("/proc/self/mem", PathOf("HELLO.ASM"));
    StoreLines({"keep"});
    // A load that works sets the row to 1, so a 5 afterwards shows that the failed one left the
    // cursor alone.
    CursorRow = 5;
    RunUntilBox(LoadAndShowOutcome);
    EXPECT_TRUE(ScreenShows(" Error "));
    EXPECT_TRUE(ScreenShows(c.reason));
    EXPECT_TRUE(ScreenShows("The text in the editor is unchanged."));
    EXPECT_TRUE(LoadReport.failed);
    EXPECT_EQ(LoadReport.failure, c.reason);
    ExpectStored({"keep"});
    EXPECT_EQ(CursorRow, 5);
  }
}

TEST_F(SourceFileTest, QuietLoadFailureShowsNoBox) {
  LoadSourceQuietly();
  EXPECT_TRUE(LoadReport.failed);
  EXPECT_EQ(LoadReport.failure, "No such file or directory");
  EXPECT_EQ(backend.keysRead, 0);
}

TEST_F(SourceFileTest, SaveKeepsPermissionsAndLeavesNoTemporaryFile) {
  WriteFile("HELLO.ASM", "old\r\n");
  // The save puts a new file in the old one's place, so the mode has to be carried over to it. The
  // mask below drops the file type bits from st_mode.
  ASSERT_EQ(chmod(PathOf("HELLO.ASM").c_str(), 0640), 0);
  StoreLines({"new"});
  SaveWithProgress();
  struct stat info;
  ASSERT_EQ(stat(PathOf("HELLO.ASM").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile("HELLO.ASM"), "new\r\n");
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"HELLO.ASM"});
}

TEST_F(SourceFileTest, SaveThroughASymbolicLinkReplacesItsTarget) {
  std::filesystem::create_directory(PathOf("target"));
  WriteFile("target/real.asm", "old\r\n");
  // The target is relative to the link's own directory. Renaming a new file onto LINK.ASM would
  // destroy the link and leave real.asm with its old text.
  std::filesystem::create_symlink("target/real.asm", PathOf("LINK.ASM"));
  UseSource("LINK");
  StoreLines({"through the link"});
  SaveWithProgress();
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf("LINK.ASM")));
  EXPECT_EQ(ReadFile("target/real.asm"), "through the link\r\n");
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"LINK.ASM", "target"}));
}

class SaveFailureTest : public SourceFileTest {
 protected:
  static constexpr const char* Unchanged = "The file is unchanged; the text stays in the editor.";

  void ExpectSaveFailureShown(const std::string& reason, const std::string& fileFate = Unchanged) {
    StoreLines({"precious"});
    RunUntilBox([] { SaveWithProgress(); });
    EXPECT_TRUE(ScreenShows(" Error "));
    EXPECT_TRUE(ScreenShows("Cannot save "));
    EXPECT_TRUE(ScreenShows(reason));
    EXPECT_TRUE(ScreenShows(fileFate));
    ExpectStored({"precious"});
  }

  // Makes every write past 64 bytes fail with "File too large" until the
  // object goes.
  struct FileSizeLimit {
    FileSizeLimit() {
      getrlimit(RLIMIT_FSIZE, &saved);
      rlimit small = saved;
      small.rlim_cur = 64;
      // By default SIGXFSZ ends the process; once it is ignored, write fails with EFBIG instead,
      // so this comes before the limit drops. Only the soft limit changes, which lets the
      // destructor raise it again without privileges.
      previous = std::signal(SIGXFSZ, SIG_IGN);
      setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
      // The limit is lifted before the signal gets its old handling back, so no write in between
      // can end the process.
      setrlimit(RLIMIT_FSIZE, &saved);
      std::signal(SIGXFSZ, previous);
    }
    rlimit saved{};
    void (*previous)(int) = nullptr;
  };
};

// The file's directory has gone since the load: there is no file to be
// unchanged any more.
TEST_F(SaveFailureTest, DirectoryGone) {
  std::filesystem::create_directory(PathOf("gone"));
  WriteFile("gone/HELLO.ASM", "old\r\n");
  UseSource("gone/HELLO");
  LoadWithProgress();
  std::filesystem::remove_all(PathOf("gone"));
  ExpectSaveFailureShown("No such file or directory",
                         "No file was written; the text stays in the editor.");
  EXPECT_FALSE(ScreenShows("unchanged"));
  EXPECT_TRUE(DirectoryEntries().empty());
}

TEST_F(SaveFailureTest, RenameOverADirectory) {
  std::filesystem::create_directory(PathOf("HELLO.ASM"));
  ExpectSaveFailureShown("Is a directory");
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"HELLO.ASM"});
  EXPECT_TRUE(std::filesystem::is_directory(PathOf("HELLO.ASM")));
}

TEST_F(SaveFailureTest, WriteBeyondTheFileSizeLimit) {
  WriteFile("HELLO.ASM", "old\r\n");
  StoreLines(std::vector<std::string>(1000, "a line that makes the file too large"));
  {
    FileSizeLimit limit;
    ExpectSaveFailureShown("File too large");
  }
  EXPECT_EQ(ReadFile("HELLO.ASM"), "old\r\n");
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"HELLO.ASM"});
}

// Written in place (the directory refused a new file), a failed write has
// already changed the old file, and the box must not say otherwise.
TEST_F(SaveFailureTest, WriteInPlaceThatFailsSaysTheFileMayBeIncomplete) {
  WriteFile("HELLO.ASM", "old\r\n");
  StoreLines(std::vector<std::string>(1000, "a line that makes the file too large"));
  // The refused open is the one for the new file, which makes the save write into HELLO.ASM itself
  // until the size limit stops it. The file's contents are therefore not compared at the end.
  InjectFileFault(FileCall::Open, 1, EACCES);
  {
    FileSizeLimit limit;
    ExpectSaveFailureShown("File too large",
                           "The file may be incomplete; the text stays in the editor.");
  }
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"HELLO.ASM"});
}

}  // namespace
