// The menu bar: the five menus, each with its title, place, accelerator,
// items and handler. The bar's text, the Alt keys, the order in which Left
// and Right step from menu to menu and the dispatch all follow from it.
#pragma once

#include <cstdint>

#include "screen/keyboard.h"

// Writes the menu titles and their hot letters into the blanked bar row.
void DrawMenuBarTitles();
// The menu (from 1) whose title covers the bar's column, or 0 for none.
uint8_t MenuAtBarColumn(int column);
// The menu (from 1) that the key opens, or 0 for none.
uint8_t AcceleratedMenu(const KeyCode& key);
// Opens the menu that PendingMenu names (from 1, in the bar's order); a step
// Left or Right names its neighbour, with wrap-around, as the next one.
void OpenPendingMenu();
