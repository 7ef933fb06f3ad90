#include "platform/terminal_backend.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  UseBackend(TheTerminal());
  return RunTorvelix(argc, argv);
}
