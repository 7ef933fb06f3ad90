// The paged store of source lines: LineCapacity lines of exactly 78
// characters, kept 210 to a 16 KB expanded-memory page, one page cached.
//
// Three ways lead into the pages:
// - Through the cache (ReadLine, WriteLine, ReadChar, WriteChar): the line's
//   page is copied into PageCache and read or changed there. A changed page
//   is copied back before another page is mapped.
// - In place (LineInPlace), for reading only: the line is
//   read where it lies, in the cache when its page is the cached one, else in
//   the frame, which then maps its page while nothing is cached. The line
//   stays valid until the next call of the store.
// - Whole pages (WriteLines over one whole page other than the cached one,
//   ClearLinesAfter): the page goes straight into the frame, unread; the
//   cache then holds no page.
// What holds between any two calls:
// - At most one page is cached (CachedPage, -1 for none), and while it is,
//   the frame still maps that page, so writing it back needs no mapping; its
//   current text is the cache's, not the frame's.
// - LinesInPlace is empty unless nothing is cached and the frame maps the
//   page it names; every mapping of another page empties it first.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/ems_emulation.h"
#include "store/line_scan.h"

constexpr int LineWidth = 78;
constexpr int LinesPerPage = 210;
// The most pages the store is ever given.
constexpr int32_t MaximumPages = 256;
constexpr int32_t LargestStoreLines = MaximumPages * LinesPerPage;

using SourceLine = std::array<uint8_t, LineWidth>;

extern const SourceLine BlankLine;
extern uint16_t EmsHandle;
extern uint16_t PageCount;
extern int32_t LineCapacity;
extern int16_t CachedPage;  // -1: no page cached yet
extern uint8_t PageCache[EmsPageBytes];

inline std::string_view LineText(const SourceLine& line) {
  return {reinterpret_cast<const char*>(line.data()), line.size()};
}

// The last column that is not a blank, or 0 for a blank line.
inline int LastTextColumn(const SourceLine& line) {
  return static_cast<int>(LengthWithoutTrailing(line.data(), line.size(), ' '));
}
// A line's characters that are all blanks; the columns after a text shorter
// than the line are blanks too.
inline bool IsBlankText(std::string_view text) {
  return LengthWithoutTrailing(reinterpret_cast<const uint8_t*>(text.data()), text.size(), ' ') ==
         0;
}
// The last of lines 1 to last whose text (textOf(n)) is not blank, or 1:
// where a source ends, in the store or in the batch assembler's view.
template <typename TextOf>
int32_t LastNonBlankLine(int32_t last, TextOf textOf) {
  while (last > 1 && IsBlankText(textOf(last)))
    --last;
  return last;
}
// The first 78 characters of text, blank-padded when shorter.
SourceLine MakeLine(std::string_view text);
// MakeLine into a line of the caller's: where a line is made for every
// line of a source, the copy of a returned line became a string
// instruction.
void FillLine(SourceLine& line, std::string_view text);

void SelectPage(uint16_t page);
// The editor's writes, this and WriteChar: each sets TextChanged when it
// changes the text.
void WriteLine(int32_t line, const SourceLine& text);
// Writes lines[0..count-1] to lines first on, for loading: TextChanged
// stays as it is, as with the two clears below. A whole page written at once,
// other than the cached one, goes straight into expanded memory: it is not
// read first, and afterwards no page is cached.
void WriteLines(int32_t first, const SourceLine* lines, int32_t count);
SourceLine ReadLine(int32_t line);
// The lines of the page last mapped for reading in place, while the frame
// still shows it: slot 0 of the page lies at text. Empty (first > last)
// otherwise.
struct LinesInPlaceRecord {
  int32_t first = 1;
  int32_t last = 0;
  const uint8_t* text = nullptr;
};
extern LinesInPlaceRecord LinesInPlace;

// LineInPlace for a line outside LinesInPlace: from the cache when its page
// is cached, else from expanded memory after mapping its page.
const SourceLine& MapLineInPlace(int32_t line);

// The line where it lies, in the cache or in expanded memory, for reading
// only: no page is copied for it, and it stays valid until the next call of
// the store. The passes read every line once this way.
inline const SourceLine& LineInPlace(int32_t line) {
  if (line < LinesInPlace.first || line > LinesInPlace.last)
    return MapLineInPlace(line);
  // Pages are plain bytes, in which a line's text may be looked at as such.
  return *reinterpret_cast<const SourceLine*>(LinesInPlace.text +
                                              LineWidth * (line - LinesInPlace.first));
}
void WriteChar(int32_t line, uint8_t column, uint8_t character);
uint8_t ReadChar(int32_t line, uint8_t column);
int32_t FindLastUsedLine();
// Takes the store's pages under one new handle and sets EmsHandle, PageCount
// and LineCapacity, with nothing cached yet; false when the driver refuses
// (EmsHandle is then EmsFailure and EmsLastError says why).
bool AllocateStore(uint16_t pages);
// Writes BlankLine into every line from 1 to LineCapacity.
void ClearStore();
// Writes BlankLine into every line after line, up to LineCapacity.
void ClearLinesAfter(int32_t line);

// A failed page mapping ends the program with a report on the console; the
// layer that owns the screen sets what is done to the screen first.
extern void (*BeforeMappingFailureReport)();

// Forgets the cached page and the handle, for tests.
void ResetLineStore();
