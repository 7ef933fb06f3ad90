// The bundled example assembled through the editor's whole compilation,
// then run in mGBA's Game Boy core; its header checksums recomputed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "assembler/emission.h"
#include "compile_example.h"

extern "C" {
#include <mgba-util/vfs.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/gb/core.h>
#include <mgba/internal/sm83/sm83.h>
}

namespace {

void DiscardLog(struct mLogger*, int, enum mLogLevel, const char*, va_list) {}

struct mLogger SilentLogger = {DiscardLog, nullptr};

// What the CPU and work RAM hold when the program has reached its final loop.
struct MachineState {
  uint8_t a, b, c, d, e, h, l;
  uint16_t sp, pc;
  std::vector<uint8_t> workRam;  // C000h to C1FFh
};

// No boot ROM: the CPU starts at 0100h with the registers the boot ROM leaves.
MachineState RunHeadless(const std::vector<uint8_t>& image, int frames) {
  mLogSetDefaultLogger(&SilentLogger);
  struct mCore* core = GBCoreCreate();
  core->init(core);
  mCoreInitConfig(core, nullptr);
  core->opts.useBios = false;
  core->loadROM(core, VFileMemChunk(image.data(), image.size()));
  core->reset(core);
  for (int i = 0; i < frames; ++i)
    core->runFrame(core);
  auto* cpu = static_cast<struct SM83Core*>(core->cpu);
  MachineState state{cpu->a, cpu->b, cpu->c, cpu->d, cpu->e, cpu->h, cpu->l, cpu->sp, cpu->pc, {}};
  for (uint32_t address = 0xC000; address < 0xC200; ++address) {
    state.workRam.push_back(static_cast<uint8_t>(core->rawRead8(core, address, -1)));
  }
  mCoreConfigDeinit(&core->config);
  core->deinit(core);
  return state;
}

uint16_t LabelAddress(const std::string& name) {
  for (int i = 1; i <= ExampleCompiled().LabelCount; ++i) {
    if (ExampleCompiled().LabelTable[i].name == name)
      return ExampleCompiled().LabelTable[i].address;
  }
  ADD_FAILURE() << "no label " << name;
  return 0;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The published rule: x = x - byte - 1 over 0134h-014Ch, starting from 0.
uint8_t HeaderChecksum(const std::vector<uint8_t>& image) {
  uint8_t x = 0;
  for (int address = 0x134; address <= 0x14C; ++address)
    x = static_cast<uint8_t>(x - image[address] - 1);
  return x;
}

// The 16-bit sum of every byte but the two of the global checksum itself.
uint16_t GlobalChecksum(const std::vector<uint8_t>& image) {
  uint16_t sum = 0;
  for (size_t address = 0; address < image.size(); ++address) {
    if (address != 0x14E && address != 0x14F)
      sum = static_cast<uint16_t>(sum + image[address]);
  }
  return sum;
}

class Example : public ::testing::Test {
 protected:
  void SetUp() override { image_ = CompileExample("hello", true); }
  void TearDown() override { EndExampleCompilation(); }
  std::vector<uint8_t> image_;
};

TEST_F(Example, AssemblesWithoutMessages) {
  const Compilation& compiled = ExampleCompiled();
  std::vector<std::string> messages(compiled.MessageList + 1,
                                    compiled.MessageList + 1 + compiled.MessageCount);
  EXPECT_TRUE(messages.empty()) << messages.front();
  ASSERT_EQ(image_.size(), 32768u);
  EXPECT_EQ(image_[0x100], 0x00);
  EXPECT_EQ(image_[0x101], 0xC3);
  EXPECT_EQ(image_[0x102] | image_[0x103] << 8, LabelAddress("START"));
  EXPECT_EQ(image_[0x104], 0xCE);
  EXPECT_EQ(image_[0x133], 0x3E);
  EXPECT_EQ(std::string(image_.begin() + 0x134, image_.begin() + 0x139), "HELLO");
  std::vector<uint8_t> tiles = ReadBytes(ExampleDirectory() / "TILES.BIN");
  uint16_t tilesAt = LabelAddress("TILES");
  EXPECT_EQ(std::vector<uint8_t>(image_.begin() + tilesAt, image_.begin() + tilesAt + tiles.size()),
            tiles);
}

TEST_F(Example, HeaderAndGlobalChecksumsFollowThePublishedRule) {
  ASSERT_EQ(image_.size(), 32768u);
  EXPECT_EQ(image_[0x14D], HeaderChecksum(image_));
  EXPECT_EQ(image_[0x14E] << 8 | image_[0x14F], GlobalChecksum(image_));
}

// Worked out by hand from the program text: TILES.BIN's 32 bytes add up to
// 09F6h, so the 8-bit sum is F6h (in D), swapped 6Fh (left in A); bit 7 of
// F6h is set, so C counts up to 01h; the countdown leaves B at 00h and HL
// one past C113h; E keeps the low byte of the copy's end, C020h; the stack
// is balanced at FFFEh; the CPU sits in the loop at Done.
TEST_F(Example, RunsToTheValuesWorkedOutByHand) {
  ASSERT_EQ(image_.size(), 32768u);
  MachineState state = RunHeadless(image_, 5);
  EXPECT_EQ(state.a, 0x6F);
  EXPECT_EQ(state.b, 0x00);
  EXPECT_EQ(state.c, 0x01);
  EXPECT_EQ(state.d, 0xF6);
  EXPECT_EQ(state.e, 0x20);
  EXPECT_EQ(state.h, 0xC1);
  EXPECT_EQ(state.l, 0x14);
  EXPECT_EQ(state.sp, 0xFFFE);
  uint16_t done = LabelAddress("DONE");
  EXPECT_TRUE(state.pc >= done && state.pc <= done + 3) << std::hex << state.pc;

  std::vector<uint8_t> tiles = ReadBytes(ExampleDirectory() / "TILES.BIN");
  EXPECT_EQ(std::vector<uint8_t>(state.workRam.begin(), state.workRam.begin() + 32), tiles);
  EXPECT_EQ(state.workRam[32], 0x00) << "copied one byte too many";
  const std::vector<uint8_t> results(state.workRam.begin() + 0x100, state.workRam.begin() + 0x103);
  EXPECT_EQ(results, (std::vector<uint8_t>{0xF6, 0x6F, 0x01}));
  const std::vector<uint8_t> countdown(state.workRam.begin() + 0x110,
                                       state.workRam.begin() + 0x115);
  EXPECT_EQ(countdown, (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0x00}));
}

}  // namespace
