// Saves a file again and again, two texts in turn, until it is killed: the
// victim of the kill test. Usage: torvelix-save-child PATH TEXT-BYTES
// One byte on the standard output says the saving starts, so that the
// killer's wait covers saves and not the start of the process.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc != 3)
    return 2;
  size_t size = std::strtoul(argv[2], nullptr, 10);
  const std::string texts[2] = {std::string(size, 'a'), std::string(size, 'b')};
  if (write(STDOUT_FILENO, "s", 1) != 1)
    return 3;
  for (int round = 1;; ++round) {
    AtomicOutput output;
    std::string error;
    const std::string& text = texts[round % 2];
    if (!AtomicOpen(output, argv[1], error) ||
        !AtomicWrite(output, text.data(), text.size(), error) || !AtomicCommit(output, error))
      return 1;
  }
}
