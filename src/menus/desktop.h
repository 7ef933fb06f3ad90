// The desktop: the menu bar, the active screen and the status line.
#pragma once

void DrawDesktop();
