#include "menus/file_menu.h"

#include <cstring>

#include "assembler/emission.h"
#include "editor/edit_window.h"
#include "screen/frames.h"
#include "screen/menus.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/line_store.h"
#include "store/source_file.h"

namespace {

constexpr std::string_view FileItems =
    "New~Open          (F3)~Save            F2~(Save as...)~"
    "\xC4~(Change dir...)~(Print)~Exit       (Alt+X)";
constexpr uint8_t DialogAttribute = 0x70;
constexpr uint8_t HighlightAttribute = 0x20;

enum FileItem : uint8_t { ItemNew = 1, ItemOpen = 2, ItemSave = 3, ItemExit = 8 };

void StartNewSource() {
  ClearStore();
  std::memset(RomImage, 0, sizeof RomImage);
  CursorColumn = 1;
  CursorRow = 1;
  ScrollOffset = 0;
  BaseName = NewSourceName;
  LocateSource();
  SessionState.TextChanged = 0;
}

// Open reloads the file: the lines after its end are emptied, or the next
// save would append the tail of the text that stood there before.
void ReloadSource() {
  LoadSource();
  if (!LoadReport.failed)
    ClearLinesAfter(LoadReport.linesLoaded);
}

// The edit window is only repainted when it is the screen being shown.
void RedrawEditWindowIfShown() {
  if (SessionState.ActiveScreen == 1)
    DrawEditWindow();
}

}  // namespace

bool NewConfirmation() {
  DrawFrame(19, 8, 62, 12, DialogAttribute, SingleFrame, true, true, "", DialogAttribute);
  PutText(21, 9, DialogAttribute, "Warning: Current content of edit window");
  PutText(21, 10, DialogAttribute, "         will be lost if you don't save!");
  PutText(21, 11, DialogAttribute, "Do you want to open a new window anyway?");
  return PullDown(37, 14, DialogAttribute, HighlightAttribute, "Yes~No") == 1;
}

std::string FileMenuItems() {
  return std::string(FileItems);
}

void FileMenuChoice(uint8_t item) {
  bool redraw = false;
  switch (item) {
    case ItemNew:
      redraw = NewConfirmation();
      if (redraw)
        StartNewSource();
      break;
    case ItemOpen:
      ReloadSource();
      redraw = true;
      break;
    case ItemSave:
      SaveSource();
      break;
    case ItemExit:
      SessionState.QuitRequested = 1;
      break;
    default:
      break;
  }
  RestoreScreen(0);
  if (redraw)
    RedrawEditWindowIfShown();
  if (item == ItemOpen)
    ShowLoadOutcome();
}
