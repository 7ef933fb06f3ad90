// Asking a terminal for one more row at start-up: 80 x 24 is a common
// default, one row short of the 25-row screen. A terminal that answers
// xterm's window reports may also take xterm's resize request. Pure parts;
// the terminal backend does the reading and writing.
#pragma once

#include <string>
#include <string_view>

// The window's text-area size report, then the primary device attributes,
// which every terminal answers, so the replies end without a time-out.
constexpr std::string_view WindowQueries = "\x1b[18t\x1b[c";

// Only the row that 80 x 24 lacks is asked for, and only once.
bool ShouldAskForRows(int terminalColumns, int terminalLines);

// The resize request for 25 rows, keeping the columns.
std::string RowRequest(int terminalColumns);

// What came in after the queries: the size report ("CSI 8;r;c t") and the
// device attributes ("CSI ? ... c") found, and every other byte, typed by
// the user meanwhile, in order.
struct WindowReplies {
  bool sizeReported = false;
  bool attributesReported = false;
  std::string otherInput;
};
WindowReplies ScanWindowReplies(std::string_view input);
