#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compile_fixture.h"
#include "screen_text.h"

namespace {

std::string LineCountRow(int row) {
  return ScreenRowText(row, 3, 21);
}

std::vector<std::string> Lines(int count, const std::string& text) {
  return std::vector<std::string>(count, text);
}

// The passes write their line number only now and then; what stays on the
// screen must still be the last line each step reached.
TEST_F(CompileTest, StatusRowsEndAtTheLastLineReached) {
  struct Case {
    std::vector<std::string> source;
    std::string pass1, pass2, shortJumps;
  };
  std::vector<std::string> longSource = {"  .org 0150h"};
  longSource.insert(longSource.end(), 699, "  nop");
  longSource.push_back("  jmp @Far");
  longSource.insert(longSource.end(), 300, "");
  longSource.push_back("Far:");
  std::vector<std::string> commentAtTheEnd = Lines(255, "");
  commentAtTheEnd.push_back("; the 256th line");
  std::vector<std::string> stopped = Lines(50, "  hlt");
  stopped.insert(stopped.end(), 600, "  nop");
  const std::vector<Case> cases = {
      {longSource, "Line : 1002 of 1002", "Line : 1002 of 1002", "Line : 1002 of 1002"},
      // the 44th message ends pass 1 at line 44; pass 2 never runs
      {stopped, "Line :   44 of  650", "", ""},
      {commentAtTheEnd, "Line :  256 of  256", "Line :  256 of  256", "Line :  256 of  256"},
      // an empty source still has its one blank line, and every step visits it
      {{""}, "Line :    1 of    1", "Line :    1 of    1", "Line :    1 of    1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source.size() << " lines");
    Compile(c.source);
    EXPECT_EQ(LineCountRow(7), c.pass1);
    EXPECT_EQ(LineCountRow(10), c.pass2.empty() ? std::string(19, ' ') : c.pass2);
    EXPECT_EQ(LineCountRow(13), c.shortJumps.empty() ? std::string(19, ' ') : c.shortJumps);
  }
}

}  // namespace
