#include "store/line_store.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "state/session.h"
#include "store/ems.h"
#include "store/line_marks.h"

namespace {

constexpr uint16_t PageOutsideAnyHandle = 0xFFFF;

SourceLine MakeBlankLine() {
  SourceLine line;
  line.fill(' ');
  return line;
}

// A failed mapping leaves the text unreachable: report and stop.
[[noreturn]] void EndWithMappingError() {
  if (BeforeMappingFailureReport != nullptr)
    BeforeMappingFailureReport();
  WriteEmsReport("EMS error:");
  EmsFree(EmsHandle);
  EndProgram(0);
}

// Lines outside 1 to 65535 pages' worth fall on a page no handle owns, so
// the driver refuses them instead of the number wrapping onto a real page.
uint16_t PageOfLine(int32_t line) {
  if (line < 1)
    return PageOutsideAnyHandle;
  int32_t page = (line - 1) / LinesPerPage;
  return page >= PageOutsideAnyHandle ? PageOutsideAnyHandle : static_cast<uint16_t>(page);
}

// Byte 0 of every page is unused: column c of slot s is byte 78 * s + c.
int SlotOffset(int32_t line) {
  int32_t slot = line >= 1 ? (line - 1) % LinesPerPage : 0;
  return LineWidth * slot + 1;
}

bool IsColumn(uint8_t column) {
  return column >= 1 && column <= LineWidth;
}

uint8_t* SelectLine(int32_t line) {
  SelectPage(PageOfLine(line));
  return PageCache + SlotOffset(line);
}

// Set by every write into the cache: the passes and the display only read,
// and a page they only read need not be copied back.
bool CachedPageChanged = false;

uint8_t* SelectLineForWriting(int32_t line) {
  uint8_t* text = SelectLine(line);
  CachedPageChanged = true;
  return text;
}

}  // namespace

const SourceLine BlankLine = MakeBlankLine();
void (*BeforeMappingFailureReport)() = nullptr;
uint16_t EmsHandle = 0;
uint16_t PageCount = 0;
int32_t LineCapacity = 0;
int16_t CachedPage = -1;
uint8_t PageCache[EmsPageBytes];
LinesInPlaceRecord LinesInPlace;

SourceLine MakeLine(std::string_view text) {
  SourceLine line;
  FillLine(line, text);
  return line;
}

// Filled and copied as bytes: a copy of the blank line may become a string
// instruction, and copy_n from characters to bytes goes one at a time.
void FillLine(SourceLine& line, std::string_view text) {
  line.fill(' ');
  if (!text.empty())
    std::memcpy(line.data(), text.data(), std::min<size_t>(text.size(), LineWidth));
}

namespace {

uint8_t* FrameOrEnd() {
  uint8_t* frame = EmsPhysicalPage(0);
  if (frame == nullptr)
    EndWithMappingError();
  return frame;
}

void ForgetLinesInPlace() {
  LinesInPlace = LinesInPlaceRecord{};
}

// The cached page goes back into the frame, where it is still mapped, and
// the new page is mapped in its place.
void LeaveCachedPageFor(uint16_t page) {
  if (CachedPage >= 0 && CachedPageChanged)
    std::memcpy(FrameOrEnd(), PageCache, sizeof PageCache);
  if (!EmsMapPage(EmsHandle, page, 0))
    EndWithMappingError();
  CachedPage = static_cast<int16_t>(page);
  CachedPageChanged = false;
  ForgetLinesInPlace();
}

// Nothing is cached while a page is read in place: the cache would go back
// into whichever page the frame maps.
void MapPageInPlace(uint16_t page) {
  LeaveCachedPageFor(page);
  CachedPage = -1;
  LinesInPlace.first = int32_t{page} * LinesPerPage + 1;
  LinesInPlace.last = LinesInPlace.first + LinesPerPage - 1;
  LinesInPlace.text = FrameOrEnd() + 1;
}

// Lines lie in a page as an array of SourceLine lies in memory.
static_assert(sizeof(SourceLine) == LineWidth);
constexpr size_t SlotsEnd = 1 + sizeof(SourceLine) * LinesPerPage;

// A page whose every line is written at once is neither read first nor
// passed through the cache: it goes straight into the frame, and the cache
// then holds no page. The bytes around the slots stay zero, as in a page
// never written.
void WriteWholePage(uint16_t page, const SourceLine* lines) {
  LeaveCachedPageFor(page);
  uint8_t* frame = FrameOrEnd();
  frame[0] = 0;
  std::memcpy(frame + 1, lines, sizeof(SourceLine) * LinesPerPage);
  std::memset(frame + SlotsEnd, 0, sizeof PageCache - SlotsEnd);
  CachedPage = -1;
}

// Loading and clearing fill lines without counting as an edit.
void CopyIntoLine(int32_t line, const SourceLine& text) {
  std::memcpy(SelectLineForWriting(line), text.data(), LineWidth);
}

bool StartsPage(int32_t line) {
  return line >= 1 && (line - 1) % LinesPerPage == 0;
}

}  // namespace

void SelectPage(uint16_t page) {
  if (CachedPage >= 0 && page == CachedPage)
    return;
  LeaveCachedPageFor(page);
  std::memcpy(PageCache, FrameOrEnd(), sizeof PageCache);
}

// Every edit writes through here or WriteChar: a write that changes the
// text marks it changed.
void WriteLine(int32_t line, const SourceLine& text) {
  uint8_t* slot = SelectLineForWriting(line);
  if (std::memcmp(slot, text.data(), LineWidth) == 0)
    return;
  std::memcpy(slot, text.data(), LineWidth);
  SessionState.TextChanged = 1;
  ++TextEdits;
}

SourceLine ReadLine(int32_t line) {
  SourceLine text;
  std::memcpy(text.data(), SelectLine(line), LineWidth);
  return text;
}

const SourceLine& MapLineInPlace(int32_t line) {
  uint16_t page = PageOfLine(line);
  if (CachedPage >= 0 && page == CachedPage)
    return *reinterpret_cast<const SourceLine*>(PageCache + SlotOffset(line));
  MapPageInPlace(page);
  return LineInPlace(line);
}

void WriteLines(int32_t first, const SourceLine* lines, int32_t count) {
  if (count == LinesPerPage && StartsPage(first) && PageOfLine(first) != CachedPage) {
    WriteWholePage(PageOfLine(first), lines);
    return;
  }
  for (int32_t i = 0; i < count; ++i)
    CopyIntoLine(first + i, lines[i]);
}

// Columns outside 1 to 78 would reach into the neighbouring line or past
// the page: writes there are dropped and reads give a blank.
void WriteChar(int32_t line, uint8_t column, uint8_t character) {
  uint8_t* text = SelectLineForWriting(line);
  if (IsColumn(column) && text[column - 1] != character) {
    text[column - 1] = character;
    SessionState.TextChanged = 1;
    ++TextEdits;
  }
}

uint8_t ReadChar(int32_t line, uint8_t column) {
  uint8_t* text = SelectLine(line);
  return IsColumn(column) ? text[column - 1] : ' ';
}

int32_t FindLastUsedLine() {
  SourceLine line;
  return LastNonBlankLine(LineCapacity, [&line](int32_t n) {
    line = ReadLine(n);
    return LineText(line);
  });
}

bool AllocateStore(uint16_t pages) {
  EmsHandle = EmsAllocate(pages);
  PageCount = pages;
  LineCapacity = int32_t{pages} * LinesPerPage;
  CachedPage = -1;
  ForgetLinesInPlace();
  return EmsHandle != EmsFailure;
}

// A new text has no marks of the old one.
void ClearStore() {
  ClearLinesAfter(0);
  ClearLineMarks();
}

void ClearLinesAfter(int32_t line) {
  static const std::array<SourceLine, LinesPerPage> BlankPage = [] {
    std::array<SourceLine, LinesPerPage> page;
    page.fill(BlankLine);
    return page;
  }();
  int32_t next = line + 1;
  for (; next <= LineCapacity && !StartsPage(next); ++next)
    CopyIntoLine(next, BlankLine);
  for (; next + LinesPerPage - 1 <= LineCapacity; next += LinesPerPage)
    WriteLines(next, BlankPage.data(), LinesPerPage);
  for (; next <= LineCapacity; ++next)
    CopyIntoLine(next, BlankLine);
}

void ResetLineStore() {
  EmsHandle = 0;
  PageCount = 0;
  LineCapacity = 0;
  CachedPage = -1;
  CachedPageChanged = false;
  ForgetLinesInPlace();
  std::memset(PageCache, 0, sizeof PageCache);
}
