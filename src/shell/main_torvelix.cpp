#include <unistd.h>

#include <cstdio>

#include "platform/files.h"
#include "platform/terminal_backend.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  IgnoreFileSizeSignal();
  // The screen is drawn on the standard output: redirected, the editor
  // would run unseen, taking keys nobody sees the effect of.
  if (isatty(STDOUT_FILENO) == 0) {
    std::fputs("Torvelix cannot run: its standard output is not a terminal.\n", stderr);
    return 1;
  }
  UseBackend(TheTerminal());
  return RunTorvelix(argc, argv);
}
