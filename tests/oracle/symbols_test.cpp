// The symbol file written beside the example's image, as mGBA's debugger
// finds and reads it: every label of the source by the address pass 1 gave
// it, and running the image to that address gets there.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "compile_example.h"
#include "platform/helpers.h"

// The core's declarations depend on the library's build flags, so these
// come first.
extern "C" {
#include <mgba/flags.h>
}
extern "C" {
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/gb/core.h>
#include <mgba/internal/debugger/symbols.h>
#include <mgba/internal/sm83/sm83.h>
}

namespace {

void DiscardLog(struct mLogger*, int, enum mLogLevel, const char*, va_list) {}

struct mLogger SilentLogger = {DiscardLog, nullptr};

// The label names as the source defines them ("name:" alone on its line),
// read from the text itself rather than from the assembler's table.
std::vector<std::string> SourceLabels(const std::filesystem::path& source) {
  static const std::regex Definition(R"(^\s*([A-Za-z_][A-Za-z0-9_]*):\s*(;.*)?$)");
  std::vector<std::string> names;
  std::ifstream in(source);
  std::smatch match;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_match(line, match, Definition))
      names.push_back(UpperCase(match[1].str()));
  }
  return names;
}

const LabelEntry* PassOneLabel(const std::string& name) {
  for (int i = 1; i <= ExampleCompiled().LabelCount; ++i) {
    if (ExampleCompiled().LabelTable[i].name == name)
      return &ExampleCompiled().LabelTable[i];
  }
  return nullptr;
}

// The image loaded from its file, so that the core looks for the symbol
// file beside it under the image's base name, as its debugger does.
class SymbolFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CompileExample("hello", true).size(), 32768u);
    mLogSetDefaultLogger(&SilentLogger);
    core_ = GBCoreCreate();
    core_->init(core_);
    mCoreInitConfig(core_, nullptr);
    core_->opts.useBios = false;
    ASSERT_TRUE(mCoreLoadFile(core_, "HELLO.GB"));
    core_->loadSymbols(core_, nullptr);
    ASSERT_NE(core_->symbolTable, nullptr);
  }
  void TearDown() override {
    if (core_ != nullptr) {
      mCoreConfigDeinit(&core_->config);
      core_->deinit(core_);
    }
    EndExampleCompilation();
  }

  // Steps from the reset until the CPU is at address; false when it never
  // gets there within the steps the example needs many times over.
  bool RunsTo(uint16_t address) {
    core_->reset(core_);
    auto* cpu = static_cast<struct SM83Core*>(core_->cpu);
    for (int step = 0; step < 100000; ++step) {
      if (cpu->pc == address)
        return true;
      core_->step(core_);
    }
    return false;
  }

  struct mCore* core_ = nullptr;
};

TEST_F(SymbolFile, EveryLabelResolvesToItsPassOneAddress) {
  std::vector<std::string> labels = SourceLabels(ExampleDirectory() / "hello.asm");
  ASSERT_EQ(static_cast<int>(labels.size()), ExampleCompiled().LabelCount);
  for (const std::string& name : labels) {
    SCOPED_TRACE(name);
    const LabelEntry* label = PassOneLabel(name);
    ASSERT_NE(label, nullptr);
    int32_t value = -1;
    int segment = -1;
    ASSERT_TRUE(mDebuggerSymbolLookup(core_->symbolTable, name.c_str(), &value, &segment));
    EXPECT_EQ(value, label->address);
    EXPECT_EQ(segment, label->address >= 0x4000 ? 1 : 0);
  }
}

// Every label but the data at the end is code the program passes through.
TEST_F(SymbolFile, RunningToALabelsAddressStopsThere) {
  for (const std::string& name : SourceLabels(ExampleDirectory() / "hello.asm")) {
    if (name == "TILES")
      continue;
    int32_t value = -1;
    int segment = -1;
    ASSERT_TRUE(mDebuggerSymbolLookup(core_->symbolTable, name.c_str(), &value, &segment)) << name;
    EXPECT_TRUE(RunsTo(static_cast<uint16_t>(value))) << name;
  }
}

}  // namespace
