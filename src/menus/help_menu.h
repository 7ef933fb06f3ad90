// The Help menu: the Extra keys and About boxes.
#pragma once

void HelpMenu();
