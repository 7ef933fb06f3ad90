#include "shell/event_loop.h"

#include <string>

#include "editor/edit_keys.h"
#include "menus/colors_menu.h"
#include "menus/file_menu.h"
#include "menus/help_menu.h"
#include "menus/help_viewer.h"
#include "menus/misc_menu.h"
#include "screen/helpers.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/source_file.h"
#include "ui/assembler_screen.h"
#include "ui/compile_menu.h"
#include "ui/store_screens.h"

namespace {

constexpr uint8_t IndicatorAttribute = 0x1F;
constexpr int IndicatorColumn = 7;

struct MenuAccelerator {
  KeyCode key;
  uint8_t menu;
};
constexpr MenuAccelerator MenuAccelerators[] = {
    {KeyAltF, FileMenuNumber},   {KeyAltM, MiscMenuNumber}, {KeyAltC, CompileMenuNumber},
    {KeyAltO, ColorsMenuNumber}, {KeyAltH, HelpMenuNumber},
};

// The trailing double lines cover what is left of a longer indicator.
void ShowPositionIndicator() {
  std::string text = " ";
  text += LongToText(CursorRow + ScrollOffset, 1, ' ');
  text += ':';
  text += ByteToText(CursorColumn, 1, ' ');
  text += " \xCD\xCD\xCD\xCD";
  PutText(IndicatorColumn, ScreenHeight - 1, IndicatorAttribute, text);
}

void ShowEditCursor() {
  PlaceCursor(static_cast<uint8_t>(CursorColumn + 1), static_cast<uint8_t>(CursorRow + 2));
  SetCursorShape(SessionState.OverwriteMode ? 3 : 1);
  ShowPositionIndicator();
}

void SelectAcceleratedMenu(const KeyCode& key) {
  for (const MenuAccelerator& accelerator : MenuAccelerators)
    if (key == accelerator.key)
      SessionState.PendingMenu = accelerator.menu;
}

void OpenMenu(uint8_t menu) {
  switch (menu) {
    case FileMenuNumber:
      FileMenu();
      break;
    case MiscMenuNumber:
      MiscMenu();
      break;
    case CompileMenuNumber:
      CompileMenu();
      break;
    case ColorsMenuNumber:
      ColorsMenu();
      break;
    case HelpMenuNumber:
      HelpMenu();
      break;
    default:
      SessionState.PendingMenu = NoMenu;
      break;
  }
}

void SwitchScreen(const KeyCode& key) {
  if (key == KeyAlt1) {
    SessionState.ActiveScreen = 1;
    DrawActiveScreen();
  } else if (key == KeyAlt2) {
    SessionState.ActiveScreen = 2;
    DrawActiveScreen();
  }
}

// The editor names the topic; the viewer belongs to the Help menu above it.
void ShowRequestedHelp() {
  if (!SessionState.HelpRequested)
    return;
  SessionState.HelpRequested = 0;
  ShowHelpTopic(HelpTopic);
}

void HandleOneKey() {
  if (SessionState.ActiveScreen == 1)
    ShowEditCursor();
  LastKey = GetKey();
  SetCursorShape(0);
  if (LastKey == KeyF2)
    SaveWithProgress();
  SelectAcceleratedMenu(LastKey);
  RunPendingMenus();
  SwitchScreen(LastKey);
  if (SessionState.ActiveScreen == 1)
    EditKey();
  ShowRequestedHelp();
}

}  // namespace

void RunPendingMenus() {
  while (SessionState.PendingMenu != NoMenu)
    OpenMenu(SessionState.PendingMenu);
}

void MainLoop() {
  while (!SessionState.QuitRequested)
    HandleOneKey();
}
