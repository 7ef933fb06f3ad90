/*
 * Works out whether a terminal is one row short of the 25-row screen, builds the request for that
 * row, and sorts the bytes read back into recognised replies and the user's typing. It works on
 * plain values and strings, so no state lasts between calls and the caller does the input and
 * output.
 */
#include "platform/window_request.h"

#include <cctype>

#include "platform/presenter.h"

namespace {

constexpr int NeededRows = 25;

bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The length of a control sequence "ESC [ <prefix> <digits and ;> <final>"
// at the start of the input, or 0.
size_t SequenceLength(std::string_view input, std::string_view prefix, char final) {
  std::string_view start = "\x1b[";
  if (input.substr(0, start.size()) != start)
    return 0;
  size_t i = start.size();
  if (input.substr(i, prefix.size()) != prefix)
    return 0;
  i += prefix.size();
  while (i < input.size() && (IsDigit(input[i]) || input[i] == ';'))
    ++i;
  // With prefix "8;" and final 't', ESC [8;24;80t stops the loop at index 9 and gives length 10. A
  // sequence cut off before its final gives 0, so the scan passes its bytes on as other input.
  return i < input.size() && input[i] == final ? i + 1 : 0;
}

}  // namespace

bool ShouldAskForRows(int terminalColumns, int terminalLines) {
  return terminalColumns >= PictureColumns && terminalLines == NeededRows - 1;
}

std::string RowRequest(int terminalColumns) {
  return "\x1b[8;" + std::to_string(NeededRows) + ";" + std::to_string(terminalColumns) + "t";
}

WindowReplies ScanWindowReplies(std::string_view input) {
  WindowReplies replies;
  size_t i = 0;
  while (i < input.size()) {
    std::string_view rest = input.substr(i);
    if (size_t size = SequenceLength(rest, "8;", 't')) {
      replies.sizeReported = true;
      i += size;
    } else if (size_t attributes = SequenceLength(rest, "?", 'c')) {
      replies.attributesReported = true;
      i += attributes;
    } else {
      replies.otherInput += input[i++];
    }
  }
  return replies;
}
