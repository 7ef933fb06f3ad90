#include "shell/program.h"

#include "platform/platform.h"

int RunTorvelix(int, char**) {
  ActiveBackend().WriteConsoleLine("Torvelix");
  return 0;
}
