#include "store/line_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/ems_emulation.h"
#include "store_fixture.h"
#include "ui/store_screens.h"

namespace {

class LineStoreTest : public StoreTest {
 protected:
  // The program's screen for the report of a failed mapping.
  void SetUp() override {
    StoreTest::SetUp();
    MakeStore(8);
    ShowMappingFailuresOnAPlainScreen();
  }
  void TearDown() override {
    BeforeMappingFailureReport = nullptr;
    StoreTest::TearDown();
  }

  // Runs a store access that must end the program with the mapping report.
  template <typename Access>
  void ExpectMappingFailure(Access access, const std::string& message) {
    try {
      access();
      ADD_FAILURE() << "the program did not end";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, 0);
    }
    std::vector<std::string> report = {"Torvelix", std::string(20, '~'), "EMS error:", message};
    EXPECT_EQ(backend.consoleLines, report);
    EXPECT_EQ(ScreenHeight, 25);
    EXPECT_EQ(CellChar(40, 12), ' ');
    EXPECT_EQ(CellAttr(40, 12), 0x07);
    EXPECT_EQ(EmsFreePages, EmulatedDefaultPages);  // the handle was released
  }
};

std::string Pattern(char first) {
  std::string text(LineWidth, ' ');
  for (int i = 0; i < LineWidth; ++i)
    text[i] = static_cast<char>(first + i % 26);
  return text;
}

TEST_F(LineStoreTest, PlacementOfLinesInTheirPages) {
  struct Case {
    int32_t line;
    int16_t page;
    int firstByte;
  };
  for (Case c : {Case{1, 0, 1}, Case{210, 0, 16303}, Case{211, 1, 1}, Case{1680, 7, 16303}}) {
    SCOPED_TRACE(testing::Message() << "line " << c.line);
    WriteLine(c.line, MakeLine(Pattern('A')));
    EXPECT_EQ(CachedPage, c.page);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(PageCache) + c.firstByte, LineWidth),
              Pattern('A'));
  }
}

TEST_F(LineStoreTest, UnusedBytesOfAPageStayUntouched) {
  SelectPage(0);
  const int unused[] = {0, 16381, 16382, 16383};
  for (int offset : unused)
    PageCache[offset] = 0xA5;
  for (int32_t line = 1; line <= LinesPerPage; ++line)
    WriteLine(line, MakeLine(Pattern('a')));
  SelectPage(1);
  SelectPage(0);
  for (int offset : unused)
    EXPECT_EQ(PageCache[offset], 0xA5) << "byte " << offset;
}

TEST_F(LineStoreTest, EveryLineIsBlankAfterClearing) {
  WriteLine(5, MakeLine("text"));
  WriteLine(1000, MakeLine("more"));
  ClearStore();
  for (int32_t line = 1; line <= LineCapacity; ++line)
    ASSERT_EQ(ReadLine(line), BlankLine) << line;
}

TEST_F(LineStoreTest, MakeLineCutsAndPads) {
  std::string hundred = Pattern('a') + std::string(22, 'z');
  WriteLine(3, MakeLine(hundred));
  EXPECT_EQ(LineText(ReadLine(3)), Pattern('a'));
  WriteLine(4, MakeLine("ab"));
  EXPECT_EQ(LineText(ReadLine(4)), "ab" + std::string(76, ' '));
}

// The scan reads eight columns at a time from the end with one overlapping
// word at the start: a last character in any column, with or without text
// before it, is found; only the blank (20h) counts as a blank.
TEST(LastTextColumn, FindsTheLastNonBlankInEveryColumn) {
  EXPECT_EQ(LastTextColumn(BlankLine), 0);
  for (int column = 1; column <= LineWidth; ++column) {
    SCOPED_TRACE("column " + std::to_string(column));
    SourceLine alone = BlankLine;
    alone[column - 1] = 'x';
    EXPECT_EQ(LastTextColumn(alone), column);
    SourceLine afterText = MakeLine(std::string(column, 'y'));
    EXPECT_EQ(LastTextColumn(afterText), column);
    for (uint8_t notBlank : {uint8_t{0x00}, uint8_t{'\t'}, uint8_t{0xFF}}) {
      SourceLine other = BlankLine;
      other[column - 1] = notBlank;
      EXPECT_EQ(LastTextColumn(other), column) << "byte " << int{notBlank};
    }
  }
}

TEST_F(LineStoreTest, WriteCharChangesOneColumnOnly) {
  WriteLine(7, MakeLine(Pattern('A')));
  WriteChar(7, 1, 'x');
  WriteChar(7, 78, 'y');
  std::string expected = Pattern('A');
  expected[0] = 'x';
  expected[77] = 'y';
  EXPECT_EQ(LineText(ReadLine(7)), expected);
  EXPECT_EQ(ReadChar(7, 1), 'x');
  EXPECT_EQ(ReadChar(7, 2), 'B');
}

// Columns outside 1 to 78 would reach the neighbouring line or run off the
// page (line 210 is the page's last slot).
TEST_F(LineStoreTest, ColumnsOutsideTheLineTouchNothing) {
  WriteLine(211, MakeLine(Pattern('A')));
  WriteLine(210, MakeLine(Pattern('a')));
  for (uint8_t column : {uint8_t{0}, uint8_t{79}, uint8_t{255}}) {
    SCOPED_TRACE(testing::Message() << "column " << int(column));
    WriteChar(210, column, '#');
    EXPECT_EQ(ReadChar(210, column), ' ');
  }
  EXPECT_EQ(LineText(ReadLine(210)), Pattern('a'));
  EXPECT_EQ(LineText(ReadLine(211)), Pattern('A'));
}

TEST_F(LineStoreTest, SwitchingPagesWritesTheCachedPageBack) {
  WriteLine(1, MakeLine("first page"));
  WriteLine(211, MakeLine("second page"));
  WriteChar(1, 1, 'F');
  WriteLine(1680, MakeLine("last page"));
  EXPECT_EQ(StoredText(1), "First page");
  EXPECT_EQ(StoredText(211), "second page");
  EXPECT_EQ(StoredText(1680), "last page");
  // The expanded-memory page itself holds the text, not only the cache.
  WriteLine(421, MakeLine("third page"));
  ASSERT_TRUE(EmsMapPage(EmsHandle, 0, 0));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(EmsPhysicalPage(0)) + 1, 10), "First page");
}

// Reading in place mixes with cached writes: a changed page is read from
// the cache, and one read in place is never overwritten by the cache of
// another.
TEST_F(LineStoreTest, LinesReadInPlaceMatchTheWrittenText) {
  WriteLine(5, MakeLine("changed in the cache"));
  EXPECT_EQ(LineText(LineInPlace(5)), LineText(MakeLine("changed in the cache")));
  WriteLine(300, MakeLine("second page"));
  EXPECT_EQ(LineText(LineInPlace(5)), LineText(MakeLine("changed in the cache")));
  EXPECT_EQ(LineText(LineInPlace(300)), LineText(MakeLine("second page")));
  WriteLine(6, MakeLine("first page again"));
  WriteLine(301, MakeLine("after it"));
  for (int32_t line : {5, 6, 300, 301})
    EXPECT_EQ(LineInPlace(line), ReadLine(line)) << line;
  EXPECT_EQ(StoredText(6), "first page again");
  EXPECT_EQ(StoredText(300), "second page");
  EXPECT_EQ(StoredText(301), "after it");
}

TEST_F(LineStoreTest, LastUsedLine) {
  struct Case {
    int32_t line;  // the one line written, 0 for none
    std::string text;
    int32_t last;
  };
  const Case cases[] = {
      {0, "", 1}, {1680, "x", 1680}, {5, "\t", 5}, {211, "a", 211}, {1, "a", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "line " << c.line << " holding '" << c.text << "'");
    ClearStore();
    if (c.line > 0)
      WriteLine(c.line, MakeLine(c.text));
    EXPECT_EQ(FindLastUsedLine(), c.last);
  }
}

TEST_F(LineStoreTest, LineAboveCapacityEndsTheProgram) {
  ExpectMappingFailure([] { ReadLine(LineCapacity + 1); }, "Logic page doesn't fit with handle.");
}

// A line number that would wrap a 16-bit page number onto page 0, or one
// below 1, must not reach a real page either.
TEST_F(LineStoreTest, LinesOutsideAnyPageEndTheProgram) {
  for (int32_t line : {int32_t{0}, int32_t{-5}, int32_t{LinesPerPage * 65536 + 1}}) {
    SCOPED_TRACE(testing::Message() << "line " << line);
    backend.consoleLines.clear();
    ResetEmsState();
    MakeStore(8);
    ExpectMappingFailure([line] { WriteLine(line, MakeLine("lost")); },
                         "Logic page doesn't fit with handle.");
  }
}

TEST_F(LineStoreTest, FiftyRowScreenGoesBackTo25OnTheReport) {
  SetScreenRows(50);
  ExpectMappingFailure([] { WriteChar(LineCapacity + 1, 1, 'x'); },
                       "Logic page doesn't fit with handle.");
}

}  // namespace
