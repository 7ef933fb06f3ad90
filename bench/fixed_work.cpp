// The part of torvelix-asm's work that no analysis of the source takes
// part in, done through the batch assembler's own code: starting, allocating
// the 256-page store, loading the source into it, writing a 32 KB image and
// its symbol file. Timed beside torvelix-asm it shows what is left for the
// two passes.
//
// usage: torvelix-fixed-work NAME   (NAME.ASM is loaded, NAME.GB and NAME.sym written)
#include <cstdio>

#include "assembler/assembler.h"
#include "assembler/batch.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: torvelix-fixed-work NAME\n", stderr);
    return 2;
  }
  static HeadlessBackend backend;
  UseBackend(&backend);
  if (!LoadBatchSource(argv[1]))
    return 2;
  FillChecksums();
  WriteOutputFile(true);
  return OutputWriteFailed ? 2 : 0;
}
