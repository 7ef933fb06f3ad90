#include "store/file_lines.h"

#include <algorithm>

#include "store/line_scan.h"

namespace {

constexpr uint8_t CarriageReturn = 0x0D;
constexpr uint8_t LineFeed = 0x0A;
constexpr uint8_t EndOfTextMark = 0x1A;

bool IsLineOrTextEnd(uint8_t byte) {
  return byte == CarriageReturn || byte == LineFeed || byte == EndOfTextMark;
}

// Lines are short but many: all three end bytes are control characters,
// which are rare elsewhere.
const uint8_t* FindLineOrTextEnd(const uint8_t* start, const uint8_t* end) {
  return FindControlByte(start, end, IsLineOrTextEnd);
}

// Where the next line starts, for a line whose characters end at stop. A
// Ctrl-Z is no line end: it stays, to end the text.
const uint8_t* PastLineEnd(const uint8_t* stop, const uint8_t* end) {
  if (stop == end || *stop == EndOfTextMark)
    return stop;
  const uint8_t* next = stop + 1;
  if (*stop == CarriageReturn && next != end && *next == LineFeed)
    ++next;
  return next;
}

}  // namespace

FileLine FindFileLine(const uint8_t* text, const uint8_t* end, bool fileEnds) {
  const uint8_t* stop = FindLineOrTextEnd(text, end);
  const uint8_t* next = PastLineEnd(stop, end);
  size_t characters = static_cast<size_t>(stop - text);
  FileLine found;
  found.columns = std::min<size_t>(characters, LineWidth);
  found.length = static_cast<size_t>(next - text);
  found.cut = characters > LineWidth;
  found.last = next == end || *next == EndOfTextMark;
  // A CR LF and the byte after it are three bytes.
  found.complete = fileEnds || (stop != end && *stop == EndOfTextMark) || end - stop >= 3;
  return found;
}

FileLine TakeFileLine(const uint8_t* text, const uint8_t* end, bool fileEnds, SourceLine& line) {
  FileLine found = FindFileLine(text, end, fileEnds);
  line = MakeLine({reinterpret_cast<const char*>(text), found.columns});
  return found;
}
