// Compiles a bundled example as the editor does: the source loaded into a
// line store, CompileSource in a scratch copy of examples/, which is the
// current directory meanwhile (the example's files are named relative to it).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "scratch_directory.h"
#include "state/session.h"
#include "store/ems.h"
#include "store/line_store.h"
#include "store/source_file.h"

inline std::filesystem::path ExampleDirectory() {
  return std::filesystem::path(TORVELIX_SOURCE_DIR) / "examples";
}

struct ExampleCompilation {
  std::optional<CurrentScratchDirectory> scratch;
  HeadlessBackend backend;
  std::unique_ptr<Compilation> compiled;  // made fresh for each example
};

inline ExampleCompilation& CurrentExampleCompilation() {
  static ExampleCompilation compilation;
  return compilation;
}

inline void AllocateLineStore(uint16_t pages) {
  ResetEmsState();
  ResetLineStore();
  AllocateStore(pages);
  ClearStore();
}

// The output file's bytes; empty when none was written.
inline std::vector<uint8_t> CompileExample(const std::string& name, bool gamePak) {
  ExampleCompilation& compilation = CurrentExampleCompilation();
  compilation.scratch.emplace("torvelix-example");
  std::filesystem::copy(ExampleDirectory(), compilation.scratch->path());
  UseBackend(&compilation.backend);
  AllocateLineStore(8);
  ResetSourceFile();
  BaseName = MakeBaseName(name);
  LocateSource();
  LoadSourceQuietly();
  compilation.compiled = std::make_unique<Compilation>();
  SilentReport silent;
  CompileSource(*compilation.compiled, gamePak, silent);
  std::ifstream output(BaseName + (gamePak ? ".GB" : ".BIN"), std::ios::binary);
  return {std::istreambuf_iterator<char>(output), std::istreambuf_iterator<char>()};
}

inline void EndExampleCompilation() {
  CurrentExampleCompilation().scratch.reset();
}

// What the last CompileExample compiled.
inline const Compilation& ExampleCompiled() {
  return *CurrentExampleCompilation().compiled;
}
