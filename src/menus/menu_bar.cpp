/*
 * Runs the menu bar from one table that holds each menu's title, position, accelerator and
 * handlers. Menus are numbered from 1, and 0 means none. OpenPendingMenu takes the number left in
 * SessionState.PendingMenu and opens that menu; the result either goes to the menu's own handler
 * or leaves a neighbouring menu pending for the next call.
 */
#include "menus/menu_bar.h"

#include <iterator>
#include <string>
#include <string_view>

#include "menus/colors_menu.h"
#include "menus/file_menu.h"
#include "menus/help_menu.h"
#include "menus/misc_menu.h"
#include "screen/menus.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "ui/compile_menu.h"

namespace {

struct MenuBarEntry {
  std::string_view title;  // as highlighted when open, a blank on either side
  int titleColumn;         // where the title's first blank stands
  // An absolute column that must lie within the title: for " Colors " at 24, column 26 is the
  // first "o".
  int hotColumn;           // the letter that the accelerator names
  KeyCode accelerator;
  std::string (*items)();        // the pull-down's items, '~' between them
  void (*choose)(uint8_t item);  // the item chosen, from 1, separators counted
};

constexpr MenuBarEntry Menus[] = {
    {" File ", 2, 3, KeyAltF, FileMenuItems, FileMenuChoice},
    {" Misc. ", 8, 9, KeyAltM, MiscMenuItems, MiscMenuChoice},
    {" Compile ", 15, 16, KeyAltC, CompileMenuItems, CompileMenuChoice},
    {" Colors ", 24, 26, KeyAltO, ColorsMenuItems, ColorsMenuChoice},
    {" Help ", 58, 59, KeyAltH, HelpMenuItems, HelpMenuChoice},
};
constexpr uint8_t MenuCount = std::size(Menus);

uint8_t Neighbour(uint8_t menu, int step) {
  // Wraps at both ends: from menu 1 a step of -1 gives (0 - 1 + 5) % 5 + 1 = 5, and from menu 5 a
  // step of 1 gives 1. Adding MenuCount keeps the remainder from turning negative.
  return static_cast<uint8_t>((menu - 1 + step + MenuCount) % MenuCount + 1);
}

}  // namespace

void DrawMenuBarTitles() {
  for (const MenuBarEntry& menu : Menus) {
    PutText(menu.titleColumn, 1, BarAttribute, menu.title);
    PutText(menu.hotColumn, 1, HotLetterAttribute,
            menu.title.substr(menu.hotColumn - menu.titleColumn, 1));
  }
}

uint8_t MenuAtBarColumn(int column) {
  for (uint8_t menu = 1; menu <= MenuCount; ++menu) {
    const MenuBarEntry& entry = Menus[menu - 1];
    // The blanks belong to the title: " File " covers columns 2 to 7, and " Misc. " follows at 8.
    if (column >= entry.titleColumn &&
        column < entry.titleColumn + static_cast<int>(entry.title.size()))
      return menu;
  }
  return 0;
}

uint8_t AcceleratedMenu(const KeyCode& key) {
  for (uint8_t menu = 1; menu <= MenuCount; ++menu)
    if (key == Menus[menu - 1].accelerator)
      return menu;
  return 0;
}

void OpenPendingMenu() {
  uint8_t menu = SessionState.PendingMenu;
  // Cleared before the menu runs, so a cancelled menu is not opened again; only moving left or
  // right sets it anew.
  SessionState.PendingMenu = 0;
  if (menu < 1 || menu > MenuCount)
    return;
  const MenuBarEntry& entry = Menus[menu - 1];
  // The item text is asked for at each opening.
  uint8_t result = RunMenuPullDown(entry.titleColumn, entry.title, entry.hotColumn, entry.items());
  // The special results are tested first; what remains is an item number for the menu's handler.
  if (result == MenuLeft)
    SessionState.PendingMenu = Neighbour(menu, -1);
  else if (result == MenuRight)
    SessionState.PendingMenu = Neighbour(menu, 1);
  else if (result != MenuCancelled)
    entry.choose(result);
}
