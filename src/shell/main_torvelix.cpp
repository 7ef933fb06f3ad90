#include "shell/program.h"

int main(int argc, char** argv) {
  return RunTorvelix(argc, argv);
}
