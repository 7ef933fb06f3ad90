// A compilation as the Compile menu runs it: the source in a small line
// store, a headless screen, and a scratch directory as the current
// directory, where included files are looked for and the output is written.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "assembler/compiled_lines.h"
#include "assembler/emission.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "scratch_directory.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/ems.h"
#include "store/line_store.h"
#include "store/source_file.h"
#include "ui/assembler_screen.h"

class CompileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEmsState();
    ResetLineStore();
    ResetSessionState();
    ResetSourceFile();
    CompileFromStore();
    InitScreenToolkit();
    UseBackend(&backend);
    ASSERT_TRUE(AllocateStore(8));
    ClearStore();
    BaseName = "PROG";
    SessionState.ActiveScreen = 2;
  }

  void TearDown() override { UseBackend(nullptr); }

  void Compile(const std::vector<std::string>& lines, bool gamePak = true) {
    ClearStore();
    for (size_t i = 0; i < lines.size(); ++i)
      WriteLine(static_cast<int32_t>(i + 1), MakeLine(lines[i]));
    // As the Compile menu does.
    CompileOnScreen(compilation, gamePak);
  }

  std::vector<std::string> Messages() const {
    return {compilation.MessageList + 1, compilation.MessageList + 1 + compilation.MessageCount};
  }

  static std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

  std::unique_ptr<Compilation> fresh = std::make_unique<Compilation>();
  Compilation& compilation = *fresh;
  HeadlessBackend backend;
  CurrentScratchDirectory scratch{"torvelix-compile"};
  const std::filesystem::path& directory = scratch.path();
};
