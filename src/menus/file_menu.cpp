/*
 * Carries out the File menu's commands and guards unsaved text. Open and Exit go through
 * UnsavedTextSettled whether they come from the menu or a key, while New asks its own question.
 * FileMenuChoice restores screen slot 0 without saving it, so the slot must be filled before the
 * call; the key functions fill it themselves. Exit only sets QuitRequested.
 */
#include "menus/file_menu.h"

#include <cstring>
#include <string>

#include "editor/edit_window.h"
#include "editor/undo_history.h"
#include "screen/frames.h"
#include "screen/menus.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/line_store.h"
#include "store/source_file.h"
#include "ui/compile_menu.h"
#include "ui/compiled_figures.h"
#include "ui/store_screens.h"

namespace {

constexpr std::string_view FileItems =
    "New~Open          (F3)~Save            F2~(Save as...)~"
    "\xC4~(Change dir...)~(Print)~Exit       (Alt+X)";
constexpr uint8_t DialogAttribute = 0x70;
constexpr uint8_t HighlightAttribute = 0x20;

// The numbers are positions in FileItems with the separator counted as item 5, which makes Exit
// item 8.
enum FileItem : uint8_t { ItemNew = 1, ItemOpen = 2, ItemSave = 3, ItemExit = 8 };

void StartNewSource() {
  ClearStore();
  ForgetCompiledLines();
  // Clears the image as well, so that no bytes of the previous program stay behind in it.
  std::memset(EditorCompilation.RomImage, 0, sizeof EditorCompilation.RomImage);
  CursorColumn = 1;
  CursorRow = 1;
  ScrollOffset = 0;
  BaseName = NewSourceName;
  // Runs once BaseName holds the new name.
  LocateSource();
  SessionState.TextChanged = 0;
  ForgetHistory();
}

// Open reloads the file: the lines after its end are emptied, or the next
// save would append the tail of the text that stood there before.
void ReloadSource() {
  LoadWithProgress();
  // After a failed load the remaining lines and the undo history are kept.
  if (!LoadReport.failed) {
    ClearLinesAfter(LoadReport.linesLoaded);
    ForgetHistory();
  }
}

// The edit window is only repainted when it is the screen being shown.
void RedrawEditWindowIfShown() {
  if (SessionState.ActiveScreen == 1)
    DrawEditWindow();
}

// Positions in "Save~Discard~Cancel". Cancel and every other result of the box count as a refusal.
enum UnsavedAnswer : uint8_t { AnswerSave = 1, AnswerDiscard = 2 };
constexpr int UnsavedMessageWidth = 40;

// The load's progress shows on the status line until the screen is restored.
void OpenAfterAsking() {
  bool go = UnsavedTextSettled();
  if (go)
    ReloadSource();
  // Restoring brings back the picture from before the load, so the edit window is repainted after
  // it.
  RestoreScreen(0);
  if (!go)
    return;
  RedrawEditWindowIfShown();
  ShowLoadOutcome();
}

}  // namespace

bool UnsavedTextSettled() {
  if (!SessionState.TextChanged)
    return true;
  DrawFrame(19, 8, 62, 12, DialogAttribute, SingleFrame, true, true, "", DialogAttribute);
  std::string message = BaseName + ".ASM has unsaved changes.";
  // Forty characters from column 21 end at column 60, inside the frame's right edge at 62; a long
  // name is cut.
  PutText(21, 10, DialogAttribute, message.substr(0, UnsavedMessageWidth));
  switch (PullDown(37, 14, DialogAttribute, HighlightAttribute, "Save~Discard~Cancel")) {
    case AnswerSave:
      SaveWithProgress();
      // The flag tells whether the save worked: if it is still set, the answer is false and the
      // open or exit is dropped.
      return !SessionState.TextChanged;
    case AnswerDiscard:
      return true;
    default:
      return false;
  }
}

void OpenSourceKey() {
  SaveScreen(0);
  OpenAfterAsking();
}

void ExitKey() {
  SaveScreen(0);
  if (UnsavedTextSettled())
    SessionState.QuitRequested = 1;
  RestoreScreen(0);
}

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
      OpenAfterAsking();
      // OpenAfterAsking has already restored the screen, so the shared restore below is skipped.
      return;
    case ItemSave:
      SaveWithProgress();
      break;
    case ItemExit:
      if (UnsavedTextSettled())
        SessionState.QuitRequested = 1;
      break;
    default:
      break;
  }
  RestoreScreen(0);
  // Comes after the restore, which would otherwise put the old text back on the screen.
  if (redraw)
    RedrawEditWindowIfShown();
}
