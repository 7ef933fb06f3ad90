// Ctrl+F9: build the cartridge and run it, in an external emulator where a
// display is there to show one, else in the built-in core.
#pragma once

void RunProgram();
// Exit: the emulator this program started ends with it.
void EndRunningProgram();
