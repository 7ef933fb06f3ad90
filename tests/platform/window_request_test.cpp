// The request for the row that an 80 x 24 terminal lacks.
#include "platform/window_request.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both limits count: at least 80 columns and exactly 24 rows. A terminal of 23 rows would still be
// short after gaining one, so it is not asked. The request repeats the current width, so 132
// columns stay 132 while the rows become 25.
TEST(WindowRequest, OnlyATerminalOneRowShortIsAsked) {
  EXPECT_TRUE(ShouldAskForRows(80, 24));
  EXPECT_TRUE(ShouldAskForRows(132, 24));
  EXPECT_FALSE(ShouldAskForRows(79, 24));
  EXPECT_FALSE(ShouldAskForRows(80, 25));
  EXPECT_FALSE(ShouldAskForRows(80, 23));
  EXPECT_EQ(RowRequest(80), "\x1b[8;25;80t");
  EXPECT_EQ(RowRequest(132), "\x1b[8;25;132t");
}

// xterm reports rows first; tmux 3.3 swaps the two numbers: either is a
// terminal that answers.
TEST(WindowRequest, RepliesAreToldFromTypedInput) {
  struct Case {
    std::string input;
    bool size, attributes;
    std::string other;
  };
  const Case cases[] = {
      {"\x1b[8;24;80t\x1b[?1;2c", true, true, ""},
      {"\x1b[8;80;24t\x1b[?62;22c", true, true, ""},
      {"\x1b[?1;2c", false, true, ""},
      {"ab\x1b[8;24;80tc\x1b[?6c\x1b[A", true, true, "abc\x1b[A"},
      {"\x1b[8;24;80", false, false, "\x1b[8;24;80"},
      {"\x1b[4;24;80t", false, false, "\x1b[4;24;80t"},
      {"", false, false, ""},
  };
  // Bytes that form no complete reply must come back in otherInput in their order. A size report
  // without its final t stays whole, and cutting two replies out of the fourth input joins the
  // rest to abc and the cursor key.
  for (const Case& c : cases) {
    WindowReplies replies = ScanWindowReplies(c.input);
    EXPECT_EQ(replies.sizeReported, c.size) << testing::PrintToString(c.input);
    EXPECT_EQ(replies.attributesReported, c.attributes) << testing::PrintToString(c.input);
    EXPECT_EQ(replies.otherInput, c.other) << testing::PrintToString(c.input);
  }
}

}  // namespace
