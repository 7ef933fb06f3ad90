/*
 * Lets the user pick the size of the line store in 16 KB pages and then allocates it. The limits
 * come from the free pages of expanded memory; the whole box is drawn once, and each key after
 * that changes the page count and repaints its two numbers. The store is allocated after Enter
 * ends the loop, and too little memory or a failed allocation ends the program with a report.
 */
#include "shell/memory_dialog.h"

#include <algorithm>
#include <string>

#include "platform/helpers.h"
#include "platform/platform.h"
#include "screen/frames.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/ems.h"
#include "store/line_store.h"

namespace {

constexpr uint8_t BoxAttribute = 0x1F;
constexpr uint8_t TextAttribute = 0x17;
constexpr int KilobytesPerPage = 16;

std::string SizeText(int32_t pages) {
  return LongToText(pages * KilobytesPerPage, 6, ' ') + "K (" +
         LongToText(pages * LinesPerPage, 7, ' ') + " lines)";
}

void DrawMemoryDialog(int32_t maxPages, int32_t chosenPages) {
  DrawFrame(21, 5, 58, 14, BoxAttribute, DoubleFrame, true, true, " Torvelix ", BoxAttribute);
  PutText(23, 7, TextAttribute, "How much EMS memory would you like");
  PutText(26, 8, TextAttribute, "Torvelix to use?");
  PutText(23, 10, TextAttribute, "Maximum : " + SizeText(maxPages));
  PutText(23, 11, TextAttribute, "[\x18],[\x19] : " + SizeText(chosenPages));
  PutText(23, 12, TextAttribute, "Minimum :    128K (   1680 lines)");
}

// Overwrites just the two numbers that SizeText drew: the prefix at column 23 is 10 characters
// long, so the kilobytes start at 33, and their six places plus "K (" put the lines at 42. A
// change to those widths must be made here too.
void ShowChoice(int32_t chosenPages) {
  PutText(33, 11, TextAttribute, LongToText(chosenPages * KilobytesPerPage, 6, ' '));
  PutText(42, 11, TextAttribute, LongToText(chosenPages * LinesPerPage, 7, ' '));
}

// Six tenths of the largest choice, but never below the minimum the box shows.
int32_t ProposedPages(int32_t maxPages) {
  // With 100 pages this proposes 60; with 10 it works out 6 and gives 8.
  return std::max(maxPages * 6 / 10, MinimumPages);
}

int32_t ApplyMemoryKey(int32_t chosenPages, int32_t maxPages, const KeyCode& key) {
  if (key == KeyHome)
    return MinimumPages;
  if (key == KeyEnd)
    return maxPages;
  if (key == KeyUp && chosenPages < maxPages)
    return chosenPages + 1;
  if (key == KeyDown && chosenPages > MinimumPages)
    return chosenPages - 1;
  return chosenPages;
}

}  // namespace

void MemoryDialog() {
  if (!EmsDriverPresent() || EmsFreePages < MinimumPages) {
    WriteConsoleLines({"Torvelix requires a EMS driver with at least", "128K of free EMS memory."});
    EndProgram(0);
  }
  int32_t maxPages = std::min<int32_t>(EmsFreePages, MaximumPages);
  int32_t chosenPages = ProposedPages(maxPages);
  DrawMemoryDialog(maxPages, chosenPages);
  // The dialog has no field to type in: no cursor blinks in a corner.
  SetCursorShape(0);
  do {
    LastKey = GetKey();
    chosenPages = ApplyMemoryKey(chosenPages, maxPages, LastKey);
    ShowChoice(chosenPages);
  } while (!(LastKey == KeyEnter));
  // The count cannot exceed EmsFreePages, a 16-bit value, so the cast loses nothing.
  if (!AllocateStore(static_cast<uint16_t>(chosenPages))) {
    FillScreen(0x07, ' ');
    WriteEmsReport("EMS driver error:");
    EndProgram(0);
  }
}
