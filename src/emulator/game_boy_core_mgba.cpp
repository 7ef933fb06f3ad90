// The Game Boy core on libmgba: a DMG started without a boot ROM, so the
// CPU begins at 0100h with the registers the boot ROM leaves.
#include <mgba-util/vfs.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/gb/core.h>
#include <mgba/internal/gb/gb.h>
#include <mgba/internal/sm83/sm83.h>

#include <algorithm>
#include <cstdarg>
#include <vector>

#include "emulator/game_boy_core.h"

namespace {

// The library logs every oddity of the emulated program to the standard
// output unless a logger takes the lines.
void DiscardLog(struct mLogger*, int, enum mLogLevel, const char*, va_list) {}
// The library keeps the pointer to this logger, so the object needs static storage.
struct mLogger SilentLogger = {DiscardLog, nullptr};

constexpr uint16_t InterruptEnableAddress = 0xFFFF;
constexpr uint8_t InterruptBits = 0x1F;

struct CoreRecord {
  mCore* core = nullptr;
  std::vector<uint32_t> video;  // the library's buffer, its own colour order
  std::vector<uint32_t> picture;
  unsigned bufferWidth = 0;
  uint32_t framesAtReset = 0;
  uint64_t clocksAtReset = 0;
};
CoreRecord Core;

// Core.core is used unchecked here and in most calls below, so StartCore must have succeeded
// first.
GB* Machine() {
  return static_cast<GB*>(Core.core->board);
}

SM83Core* Cpu() {
  return static_cast<SM83Core*>(Core.core->cpu);
}

uint64_t ClocksNow() {
  return mTimingGlobalTime(&Machine()->timing);
}

// Runs on the first StartCore; the core is then kept and later images are loaded into it.
bool CreateCore() {
  mLogSetDefaultLogger(&SilentLogger);
  Core.core = GBCoreCreate();
  if (Core.core == nullptr)
    return false;
  if (!Core.core->init(Core.core)) {
    Core.core = nullptr;
    return false;
  }
  // Never the user's own emulator settings: they may name a boot ROM.
  mCoreInitConfig(Core.core, nullptr);
  // Without a boot ROM the reset puts the CPU straight at the cartridge's entry point.
  Core.core->opts.useBios = false;
  unsigned height = 0;
  Core.core->desiredVideoDimensions(Core.core, &Core.bufferWidth, &height);
  // The library's buffer takes the full size it asks for, while the picture keeps only the top 144
  // rows at the same stride. The height asked for must therefore be at least GameBoyHeight, or
  // ConvertPicture would read past the end.
  Core.video.assign(static_cast<size_t>(Core.bufferWidth) * height, 0);
  Core.picture.assign(static_cast<size_t>(Core.bufferWidth) * GameBoyHeight, 0);
  // The library draws straight into the vector's storage, so Core.video must not be resized while
  // the core lives.
  Core.core->setVideoBuffer(Core.core, reinterpret_cast<color_t*>(Core.video.data()),
                            Core.bufferWidth);
  return true;
}

// The library keeps red in the low byte.
uint32_t ToRgb(uint32_t colour) {
  // Swaps red and blue and drops the top byte: 0xFF112233 becomes 0x332211.
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

void ConvertPicture() {
  for (size_t i = 0; i < Core.picture.size(); ++i)
    Core.picture[i] = ToRgb(Core.video[i]);
}

}  // namespace

bool GameBoyCoreBuiltIn() {
  return true;
}

bool StartCore(const uint8_t* image, size_t size) {
  if (Core.core == nullptr && !CreateCore())
    return false;
  Core.core->unloadROM(Core.core);
  VFile* file = VFileMemChunk(image, size);
  if (file == nullptr || !Core.core->loadROM(Core.core, file))
    return false;
  ResetCore();
  return true;
}

bool CoreLoaded() {
  return Core.core != nullptr;
}

// The two baselines are read after the reset, so the frame and clock counts start from zero
// whatever the library's own counters hold. Both buffers turn white, so no picture of the previous
// run shows before the first frame is complete.
void ResetCore() {
  Core.core->reset(Core.core);
  Core.framesAtReset = Core.core->frameCounter(Core.core);
  Core.clocksAtReset = ClocksNow();
  std::fill(Core.video.begin(), Core.video.end(), 0xFFFFFFFFu);
  ConvertPicture();
}

bool StepCoreInstruction() {
  SM83Core* cpu = Cpu();
  if (cpu->halted) {
    if ((ReadCoreByte(InterruptEnableAddress) & InterruptBits) == 0)
      return false;
  }
  // The picture is converted only when this step completed a frame, so CoreFrame keeps giving the
  // last whole picture while the next one is drawn.
  uint32_t frames = Core.core->frameCounter(Core.core);
  Core.core->step(Core.core);
  if (Core.core->frameCounter(Core.core) != frames)
    ConvertPicture();
  return true;
}

CoreRegisters ReadCoreRegisters() {
  SM83Core* cpu = Cpu();
  CoreRegisters registers;
  registers.af = cpu->af;
  registers.bc = cpu->bc;
  registers.de = cpu->de;
  registers.hl = cpu->hl;
  registers.sp = cpu->sp;
  registers.pc = cpu->pc;
  registers.halted = cpu->halted;
  registers.ime = Machine()->memory.ime;
  registers.ly = static_cast<uint8_t>(Machine()->video.ly);
  registers.cycles = ClocksNow() - Core.clocksAtReset;
  return registers;
}

uint8_t ReadCoreByte(uint16_t address) {
  // Segment -1 reads whichever bank is mapped at the moment.
  return static_cast<uint8_t>(Core.core->rawRead8(Core.core, address, -1));
}

void SetCorePad(uint8_t buttons) {
  Core.core->setKeys(Core.core, buttons);
}

const uint32_t* CoreFrame() {
  return Core.picture.data();
}

int CoreFrameStride() {
  return static_cast<int>(Core.bufferWidth);
}

uint32_t CoreFrameCount() {
  // Unsigned subtraction stays right when the library's counter wraps: from 0xFFFFFFFE to 1 gives
  // 3.
  return Core.core->frameCounter(Core.core) - Core.framesAtReset;
}

void EndCore() {
  if (Core.core == nullptr)
    return;
  // The configuration lives inside the core, so it is released before deinit frees the core. The
  // null pointer then makes a second call do nothing and the next StartCore build a new core.
  mCoreConfigDeinit(&Core.core->config);
  Core.core->deinit(Core.core);
  Core.core = nullptr;
}
