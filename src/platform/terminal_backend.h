// The backend that draws on the user's terminal through ncursesw.
#pragma once

#include "platform/platform.h"

// The process's one terminal backend, a static object that every call
// returns; nothing is created, and the terminal is entered by its Open.
PlatformBackend* TheTerminal();

// Gives the key decoder the library's key codes (LibraryKeyCodes). The
// backend does so before it reads the first key; tests of the decoder call it.
void UseCursesKeyCodes();
