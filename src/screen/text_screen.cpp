#include "screen/text_screen.h"

#include <cstring>

uint8_t TextScreen[PageBytes * (1 + SaveSlotCount)];
uint8_t ScreenScratch[PageBytes];
uint8_t ScreenHeight = 25;
VideoStateRecord VideoState;

void InitScreenToolkit() {
  ScreenHeight = 25;
  VideoState = VideoStateRecord{};
  SetCursorShape(1);
}

namespace {

// A text that runs off the page (a long file name in a title) loses the
// cells outside it instead of writing before the buffer or into a save slot.
bool OnVisiblePage(int offset) {
  return offset >= 0 && offset < PageBytes;
}

}  // namespace

void PutText(int x, int y, uint8_t attribute, std::string_view text) {
  int offset = CellOffset(x, y);
  for (char c : text) {
    if (OnVisiblePage(offset)) {
      TextScreen[offset] = static_cast<uint8_t>(c);
      TextScreen[offset + 1] = attribute;
    }
    offset += 2;
  }
}

void PutChars(int x, int y, std::string_view text) {
  int offset = CellOffset(x, y);
  for (char c : text) {
    if (OnVisiblePage(offset))
      TextScreen[offset] = static_cast<uint8_t>(c);
    offset += 2;
  }
}

void FillScreen(uint8_t attribute, uint8_t character) {
  int cells = ScreenHeight == 25 ? 2000 : 4000;
  for (int i = 0; i < cells; ++i) {
    TextScreen[2 * i] = character;
    TextScreen[2 * i + 1] = attribute;
  }
}

void SaveScreen(uint8_t slot) {
  if (slot >= SaveSlotCount)
    return;
  std::memcpy(TextScreen + (slot + 1) * PageBytes, TextScreen, PageBytes);
}

void RestoreScreen(uint8_t slot) {
  if (slot >= SaveSlotCount)
    return;
  std::memcpy(TextScreen, TextScreen + (slot + 1) * PageBytes, PageBytes);
}

// A mode set brings back the adapter's blinking; 50 rows only reloads the
// character set, so the page and the slots keep their contents either way.
// Both bring back the built-in character set.
void SetScreenRows(int rows) {
  if (rows == 25) {
    ScreenHeight = 25;
    VideoState.brightBackgrounds = false;
  } else {
    ScreenHeight = 50;
  }
  ActiveBackend().LoadCharacterSet(nullptr);
}

void SetCursorShape(uint8_t shape) {
  VideoState.cursorShape = shape;
}

void PlaceCursor(uint8_t x, uint8_t y) {
  VideoState.cursorColumn = x;
  VideoState.cursorRow = y;
}

void SetBrightBackgrounds() {
  VideoState.brightBackgrounds = true;
}
void SetBlinking() {
  VideoState.brightBackgrounds = false;
}

ScreenPicture CurrentPicture() {
  ScreenPicture picture;
  picture.cells = TextScreen;
  picture.rows = ScreenHeight;
  picture.cursorColumn = VideoState.cursorColumn;
  picture.cursorRow = VideoState.cursorRow;
  picture.cursorShape = VideoState.cursorShape;
  picture.brightBackgrounds = VideoState.brightBackgrounds;
  return picture;
}

void ShowWorkProgress() {
  PresentDuringWork(CurrentPicture());
}
