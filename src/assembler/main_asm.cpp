#include "assembler/batch.h"

int main(int argc, char** argv) {
  return RunBatchAssembler(argc, argv);
}
