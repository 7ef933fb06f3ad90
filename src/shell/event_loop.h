// The program's only event loop: every key goes, in a fixed order, to the
// save key, the menu accelerators, the screen switch and the editor.
#pragma once

// Runs until QuitRequested is set.
void MainLoop();
// Opens menus while PendingMenu names one; each menu names the next.
void RunPendingMenus();
