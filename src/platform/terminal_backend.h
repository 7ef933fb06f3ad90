// The backend that draws on the user's terminal through ncursesw.
#pragma once

#include "platform/platform.h"

// The one terminal backend of the process; opened by its Open.
PlatformBackend* CreateTerminalBackend();
