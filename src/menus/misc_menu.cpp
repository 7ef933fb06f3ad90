/*
 * Builds the text of a menu with three settings and carries out the chosen item. A choice changes
 * SessionState first, then reloads the font or redraws from the new values. Font files pass
 * through ReadFontFile, and only a complete set of glyphs reaches the active backend.
 */
#include "menus/misc_menu.h"

#include <unistd.h>

#include <string>

#include "menus/desktop.h"
#include "platform/files.h"
#include "platform/helpers.h"
#include "screen/menus.h"
#include "screen/text_screen.h"
#include "state/session.h"

namespace {

// The values follow the order of the rows that MiscMenuItems joins with '~', counted from 1, so
// both must change together.
enum MiscItem : uint8_t { ItemVideoMode = 1, ItemCustomFont = 2, ItemColouredSyntax = 3 };
constexpr char TickMark = '\xFB';

char Mark(uint8_t setting) {
  return setting ? TickMark : ' ';
}

// Every row switch brings back the built-in character set and the blinking.
void ApplyScreenRows() {
  SetScreenRows(SessionState.ScreenRows);
  // Must follow SetScreenRows, which would otherwise undo the loaded font.
  LoadCustomFont();
  SetBrightBackgrounds();
  DrawDesktop();
}

void ChangeVideoMode() {
  // Any value other than 25 also goes to 25.
  SessionState.ScreenRows = SessionState.ScreenRows == 25 ? 50 : 25;
  CursorRow = 1;
  ScrollOffset = 0;
  ApplyScreenRows();
}

void ToggleCustomFont() {
  SessionState.CustomFont = !SessionState.CustomFont;
  // Switching off needs a row switch to restore the built-in set; LoadCustomFont then returns at
  // once, as the setting is already cleared.
  if (SessionState.CustomFont)
    LoadCustomFont();
  else
    ApplyScreenRows();
}

void ToggleColouredSyntax() {
  SessionState.ColouredSyntax = !SessionState.ColouredSyntax;
  DrawDesktop();
}

}  // namespace

std::string MiscMenuItems() {
  std::string items = "Change video mode~Use Custom Font ";
  items += Mark(SessionState.CustomFont);
  items += "~Colored syntax ";
  items += Mark(SessionState.ColouredSyntax);
  return items;
}

void MiscMenuChoice(uint8_t item) {
  switch (item) {
    case ItemVideoMode:
      ChangeVideoMode();
      break;
    case ItemCustomFont:
      ToggleCustomFont();
      break;
    case ItemColouredSyntax:
      ToggleColouredSyntax();
      break;
    default:
      break;
  }
}

void LoadCustomFont() {
  if (!SessionState.CustomFont)
    return;
  LoadFontFile(SessionState.ScreenRows == 25 ? "FONT25.FNT" : "FONT50.FNT", 0);
}

bool ReadFontFile(const std::string& name, int32_t offset, uint8_t (&glyphs)[CharacterSetBytes]) {
  if (offset < 0)
    return false;
  int fd = OpenRegularFile(name);
  if (fd < 0)
    return false;
  size_t got = 0;
  // A failed seek skips the loop but still reaches the close below.
  ssize_t step = lseek(fd, offset, SEEK_SET) == offset ? 1 : -1;
  while (got < CharacterSetBytes && step > 0) {
    step = FileRead(fd, glyphs + got, CharacterSetBytes - got);
    // Short reads add up, such as 1000 and then 3096 bytes; end of file or an error ends the loop.
    got += step > 0 ? static_cast<size_t>(step) : 0;
  }
  bool closed = FileClose(fd);
  // On false, glyphs may be partly filled.
  return got == CharacterSetBytes && closed;
}

// One 4096-byte read and one hand-over; nothing is kept between loads.
void LoadFontFile(const std::string& name, int32_t offset) {
  uint8_t glyphs[CharacterSetBytes];
  if (ReadFontFile(name, offset, glyphs))
    ActiveBackend().LoadCharacterSet(glyphs);
}
