/*
 * Command-line entry that ignores the file-size signal before assembling anything.
 */
#include "assembler/batch.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  IgnoreFileSizeSignal();
  return RunBatchAssembler(argc, argv);
}
