// The values of PendingMenu: the menus in the order of the menu bar.
#pragma once

#include <cstdint>

enum MenuNumber : uint8_t {
  NoMenu = 0,
  FileMenuNumber = 1,
  MiscMenuNumber = 2,
  CompileMenuNumber = 3,
  ColorsMenuNumber = 4,
  HelpMenuNumber = 5,
};
