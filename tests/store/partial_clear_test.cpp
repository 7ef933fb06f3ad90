#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

}  // namespace
