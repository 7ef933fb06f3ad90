// Every defined opcode's cycle figures, measured by running the instruction
// in mGBA's Game Boy core: once with the flags set so that every condition
// Z and C holds, once so that NZ and NC hold.

#include "assembler/cycles.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <mgba-util/vfs.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/gb/core.h>
#include <mgba/internal/gb/gb.h>
#include <mgba/internal/sm83/sm83.h>
}

namespace {

void DiscardLog(struct mLogger*, int, enum mLogLevel, const char*, va_list) {}
struct mLogger SilentLogger = {DiscardLog, nullptr};

constexpr uint16_t EntryPoint = 0x0100;
constexpr uint8_t Nop = 0x00;

// xor A, scf: Z and C set. or 1: both clear.
const std::vector<uint8_t> SetsZeroAndCarry = {0xAF, 0x37};
const std::vector<uint8_t> ClearsZeroAndCarry = {0xF6, 0x01};
// halt and stop make the CPU wait, for an interrupt or a button: their
// figure is the time until the wait begins, which the core cannot show
// apart from the wait (it counts halt's re-read of the next byte when an
// interrupt is already pending, and stop's second byte as another fetch).
constexpr uint8_t Halt = 0x76;
constexpr uint8_t Stop = 0x10;

bool IsUndefined(uint8_t opcode) {
  for (uint8_t undefined : {0xD3, 0xDB, 0xDD, 0xE3, 0xE4, 0xEB, 0xEC, 0xED, 0xF4, 0xFC, 0xFD}) {
    if (opcode == undefined)
      return true;
  }
  return false;
}

// Operand bytes that keep every access harmless: jumps land on the blank
// image, word addresses in work RAM, high-page addresses in high RAM.
std::vector<uint8_t> OperandsOf(uint8_t opcode, uint8_t prefixed) {
  if (opcode == 0xCB)
    return {prefixed};
  if (opcode == 0xE0 || opcode == 0xF0)
    return {0x80};
  if (opcode == 0x08 || opcode == 0xEA || opcode == 0xFA)
    return {0x00, 0xC0};
  if ((opcode & 0xC7) == 0x06 || opcode == 0x10 || opcode == 0x18 || (opcode & 0xE7) == 0x20 ||
      (opcode & 0xC7) == 0xC6 || opcode == 0xE8 || opcode == 0xF8)
    return {0x02};
  if ((opcode & 0xCF) == 0x01 || (opcode & 0xE7) == 0xC2 || opcode == 0xC3 ||
      (opcode & 0xE7) == 0xC4 || opcode == 0xCD)
    return {0x00, 0x02};
  return {};
}

class Machine {
 public:
  explicit Machine(const std::vector<uint8_t>& program) : image_(32768, Nop) {
    for (size_t i = 0; i < program.size(); ++i)
      image_[EntryPoint + i] = program[i];
    mLogSetDefaultLogger(&SilentLogger);
    core_ = GBCoreCreate();
    core_->init(core_);
    mCoreInitConfig(core_, nullptr);
    core_->opts.useBios = false;
    core_->loadROM(core_, VFileMemChunk(image_.data(), image_.size()));
    core_->reset(core_);
  }
  ~Machine() {
    mCoreConfigDeinit(&core_->config);
    core_->deinit(core_);
  }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The clock cycles one instruction took.
  int Step() {
    auto* board = static_cast<struct GB*>(core_->board);
    uint64_t before = mTimingGlobalTime(&board->timing);
    core_->step(core_);
    uint64_t after = mTimingGlobalTime(&board->timing);
    return static_cast<int>(after - before) /
           static_cast<struct SM83Core*>(core_->cpu)->tMultiplier;
  }

 private:
  std::vector<uint8_t> image_;
  struct mCore* core_ = nullptr;
};

// Runs the setting-up instructions, then measures the one after them.
int MeasuredCycles(const std::vector<uint8_t>& setUp, int setUpSteps, uint8_t opcode,
                   uint8_t prefixed) {
  std::vector<uint8_t> program = setUp;
  program.push_back(opcode);
  for (uint8_t operand : OperandsOf(opcode, prefixed))
    program.push_back(operand);
  Machine machine(program);
  machine.Step();  // the entry point's first instruction settles the pipeline
  for (int i = 1; i < setUpSteps; ++i)
    machine.Step();
  return machine.Step();
}

// The cycles with Z and C set and with both clear; which of the two is the
// taken one depends on the condition in the opcode's bits 3 and 4.
void ExpectFiguresOf(uint8_t opcode, uint8_t prefixed) {
  std::vector<uint8_t> withFlags = {Nop};
  std::vector<uint8_t> withoutFlags = {Nop};
  withFlags.insert(withFlags.end(), SetsZeroAndCarry.begin(), SetsZeroAndCarry.end());
  withoutFlags.insert(withoutFlags.end(), ClearsZeroAndCarry.begin(), ClearsZeroAndCarry.end());
  int whenSet = MeasuredCycles(withFlags, 3, opcode, prefixed);
  int whenClear = MeasuredCycles(withoutFlags, 2, opcode, prefixed);

  bool isConditional = (opcode & 0xE7) == 0x20 || (opcode & 0xE7) == 0xC0 ||
                       (opcode & 0xE7) == 0xC2 || (opcode & 0xE7) == 0xC4;
  bool conditionWantsSet = (opcode & 0x08) != 0;  // Z and C; NZ and NC want them clear
  InstructionCycles expected = CyclesOf(opcode, prefixed);
  int taken = isConditional && !conditionWantsSet ? whenClear : whenSet;
  int notTaken = isConditional ? (conditionWantsSet ? whenClear : whenSet) : whenClear;
  std::string name = opcode == 0xCB ? "CB " + std::to_string(prefixed) : std::to_string(opcode);
  EXPECT_EQ(expected.taken, taken) << "opcode " << name;
  EXPECT_EQ(expected.notTaken, notTaken) << "opcode " << name;
}

TEST(Cycles, EveryOneByteOpcodeTakesWhatTheCoreMeasures) {
  for (int opcode = 0; opcode < 256; ++opcode) {
    if (opcode == 0xCB || opcode == Halt || opcode == Stop ||
        IsUndefined(static_cast<uint8_t>(opcode)))
      continue;
    ExpectFiguresOf(static_cast<uint8_t>(opcode), 0);
  }
}

TEST(Cycles, EveryPrefixedOpcodeTakesWhatTheCoreMeasures) {
  for (int prefixed = 0; prefixed < 256; ++prefixed)
    ExpectFiguresOf(0xCB, static_cast<uint8_t>(prefixed));
}

TEST(Cycles, UndefinedOpcodesHaveNoFigures) {
  for (int opcode = 0; opcode < 256; ++opcode) {
    if (IsUndefined(static_cast<uint8_t>(opcode))) {
      EXPECT_EQ(CyclesOf(static_cast<uint8_t>(opcode)).taken, 0) << opcode;
    }
  }
}

}  // namespace
