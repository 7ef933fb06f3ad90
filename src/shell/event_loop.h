// The program's only event loop: every key goes, in a fixed order, to the
// save key, the menu accelerators, the screen switch and the editor.
#pragma once

#include <cstdint>

// The values of PendingMenu: the menus in the order of the menu bar.
enum MenuNumber : uint8_t {
  NoMenu = 0,
  FileMenuNumber = 1,
  MiscMenuNumber = 2,
  CompileMenuNumber = 3,
  ColorsMenuNumber = 4,
  HelpMenuNumber = 5,
};

// Runs until QuitRequested is set.
void MainLoop();
// Opens menus while PendingMenu names one; each menu names the next.
void RunPendingMenus();
