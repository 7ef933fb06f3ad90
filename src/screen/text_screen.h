// The text screen: two 8000-byte pages of (character, attribute) cells.
// The first page is what the user sees; the second is save slot 0, where a
// modal screen keeps what it covers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

constexpr int ScreenColumns = 80;
constexpr int PageRows = 50;
constexpr int PageBytes = ScreenColumns * PageRows * 2;  // 8000
constexpr int SaveSlotCount = 1;

extern uint8_t TextScreen[PageBytes * (1 + SaveSlotCount)];
extern uint8_t ScreenScratch[PageBytes];
// The rows shown, 25 or 50, set by SetScreenRows: every layout reads it.
extern uint8_t ScreenHeight;

// Cursor and blink state that the presenter shows with the page.
struct VideoStateRecord {
  uint8_t cursorShape = 1;
  uint8_t cursorColumn = 1;
  uint8_t cursorRow = 1;
  bool brightBackgrounds = false;
};
extern VideoStateRecord VideoState;

// Offset of the cell at column x, row y (both from 1) in a page.
constexpr int CellOffset(int x, int y) {
  return (y - 1) * 160 + (x - 1) * 2;
}

void InitScreenToolkit();
// Writes text from (x, y) on in one attribute; no clipping, wraps to the next
// row. Cells that would lie outside the visible page are left out.
void PutText(int x, int y, uint8_t attribute, std::string_view text);
// Writes only the characters; the cells keep their attributes.
void PutChars(int x, int y, std::string_view text);
void FillScreen(uint8_t attribute, uint8_t character);
void SaveScreen(uint8_t slot);
void RestoreScreen(uint8_t slot);
void SetScreenRows(int rows);
void SetCursorShape(uint8_t shape);
void PlaceCursor(uint8_t x, uint8_t y);
void SetBrightBackgrounds();
void SetBlinking();

// The picture of the visible page and cursor, for the platform presenter.
ScreenPicture CurrentPicture();
// Lets progress displays be seen during long work (throttled).
void ShowWorkProgress();

// Character and attribute of one visible cell, for tests and the presenter.
inline uint8_t CellChar(int x, int y) {
  return TextScreen[CellOffset(x, y)];
}
inline uint8_t CellAttr(int x, int y) {
  return TextScreen[CellOffset(x, y) + 1];
}
