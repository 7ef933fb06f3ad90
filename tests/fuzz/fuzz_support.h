// What every fuzz target shares: a stop that libFuzzer reports with the
// input, a scratch directory as the current directory, and a small store.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/ems_emulation.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/ems.h"
#include "store/line_store.h"

// An invariant that does not hold: abort, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                      \
  do {                                                                             \
    if (!(condition)) {                                                            \
      std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                \
    }                                                                              \
  } while (false)

// The program works in the current directory: each fuzz process gets one of
// its own at its first input (not in LLVMFuzzerInitialize: libFuzzer reads
// its corpus and writes its logs relative to where it started), in memory where there is a memory
// file system (the saves sync every file, which on a disk would set the pace).
// Later calls do nothing, so a target calls it at each input.
inline void EnterScratchDirectory() {
  static bool entered = false;
  if (entered)
    return;
  entered = true;
  char inMemory[] = "/dev/shm/torvelix-fuzz-XXXXXX";
  char onDisk[] = "/tmp/torvelix-fuzz-XXXXXX";
  char* directory = mkdtemp(inMemory);
  if (directory == nullptr)
    directory = mkdtemp(onDisk);
  FUZZ_CHECK(directory != nullptr);
  FUZZ_CHECK(chdir(directory) == 0);
  static std::filesystem::path made = directory;
  std::atexit([] { std::filesystem::remove_all(made); });
}

// The headless screen and an expanded-memory store of pages * 210 lines.
inline void StartProgram(HeadlessBackend& backend, uint16_t pages) {
  InitScreenToolkit();
  ResetSessionState();
  ResetEmsState();
  ConfigureEmsEmulation(true, 512);
  ResetLineStore();
  UseBackend(&backend);
  FUZZ_CHECK(AllocateStore(pages));
  ClearStore();
}

inline std::string ReadWholeFile(const char* name) {
  std::string bytes;
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr)
    return bytes;
  char buffer[4096];
  while (size_t got = std::fread(buffer, 1, sizeof buffer, file))
    bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

inline void WriteWholeFile(const char* name, std::string_view bytes) {
  std::FILE* file = std::fopen(name, "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
  FUZZ_CHECK(std::fclose(file) == 0);
}
