#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/ems.h"
#include "store/line_store.h"
#include "store_fixture.h"

namespace {

class PartialClearTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    MakeStore(3);
  }
};

TEST_F(PartialClearTest, LinesAfterTheGivenOneBecomeBlank) {
  for (int32_t line : {1, 210, 211, 400, 630})
    WriteLine(line, MakeLine("text " + std::to_string(line)));
  ClearLinesAfter(210);
  EXPECT_EQ(LineText(ReadLine(1)), LineText(MakeLine("text 1")));
  EXPECT_EQ(LineText(ReadLine(210)), LineText(MakeLine("text 210")));
  for (int32_t line : {211, 400, 630})
    EXPECT_EQ(ReadLine(line), BlankLine) << line;
  EXPECT_EQ(FindLastUsedLine(), 210);
}

// Reading only leaves nothing to write back, yet a page that was written is
// still copied back when another page is selected.
TEST_F(PartialClearTest, OnlyWrittenPagesAreCopiedBack) {
  WriteLine(1, MakeLine("kept"));
  ReadLine(211);
  ASSERT_TRUE(EmsMapPage(EmsHandle, 0, 0));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(EmsPhysicalPage(0)) + 1, 4), "kept");
  ReadLine(1);
  WriteChar(1, 1, 'K');
  ReadLine(421);
  ReadLine(211);
  EXPECT_EQ(LineText(ReadLine(1)).substr(0, 4), "Kept");
}

// A whole page is written without being read first, whether it is the
// cached page or another; the page left behind keeps what was written to it.
TEST_F(PartialClearTest, WholePagesAreWrittenAsOneAndOthersLineByLine) {
  std::vector<SourceLine> lines;
  for (int i = 0; i < LinesPerPage; ++i)
    lines.push_back(MakeLine("new " + std::to_string(i)));
  for (int32_t line : {5, 99, 215, 300, 310})
    WriteLine(line, MakeLine("text " + std::to_string(line)));
  WriteLines(1, lines.data(), LinesPerPage);
  EXPECT_EQ(LineText(ReadLine(5)), LineText(lines[4]));
  EXPECT_EQ(LineText(ReadLine(215)), LineText(MakeLine("text 215")));
  WriteLines(211, lines.data(), LinesPerPage);  // the cached page
  ReadLine(421);
  EXPECT_EQ(LineText(ReadLine(300)), LineText(lines[89]));
  EXPECT_EQ(LineText(ReadLine(5)), LineText(lines[4]));

  WriteLine(99, MakeLine("text 99"));
  WriteLine(310, MakeLine("text 310"));
  WriteLines(100, lines.data(), LinesPerPage);  // across two pages
  EXPECT_EQ(LineText(ReadLine(99)), LineText(MakeLine("text 99")));
  EXPECT_EQ(LineText(ReadLine(100)), LineText(lines[0]));
  EXPECT_EQ(LineText(ReadLine(309)), LineText(lines[209]));
  EXPECT_EQ(LineText(ReadLine(310)), LineText(MakeLine("text 310")));

  ClearLinesAfter(100);
  EXPECT_EQ(LineText(ReadLine(100)), LineText(lines[0]));
  EXPECT_EQ(FindLastUsedLine(), 100);
}

}  // namespace
