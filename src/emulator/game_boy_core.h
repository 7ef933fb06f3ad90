// The built-in Game Boy core: one emulated machine running the last image
// handed to it. The only place that knows the emulator library; built
// without it, every call reports that there is no core.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int GameBoyWidth = 160;
constexpr int GameBoyHeight = 144;

// The joypad buttons as the core takes them, one bit each.
enum PadButton : uint8_t {
  PadA = 1 << 0,
  PadB = 1 << 1,
  PadSelect = 1 << 2,
  PadStart = 1 << 3,
  PadRight = 1 << 4,
  PadLeft = 1 << 5,
  PadUp = 1 << 6,
  PadDown = 1 << 7,
};

struct CoreRegisters {
  uint16_t af = 0, bc = 0, de = 0, hl = 0, sp = 0, pc = 0;
  bool ime = false;
  bool halted = false;
  uint8_t ly = 0;
  uint64_t cycles = 0;  // machine clocks since the last reset
};

// Whether this program was built with the Game Boy core.
bool GameBoyCoreBuiltIn();
// Loads a copy of the image and resets the machine to its start; false
// when there is no core or it refuses the image.
bool StartCore(const uint8_t* image, size_t size);
bool CoreLoaded();
void ResetCore();
// Runs one instruction. A CPU halted with no interrupt that could wake it
// would never come back, so it is not run and the answer is false.
bool StepCoreInstruction();
CoreRegisters ReadCoreRegisters();
// Reads memory as the CPU sees it, without side effects.
uint8_t ReadCoreByte(uint16_t address);
void SetCorePad(uint8_t buttons);
// The picture of the last frame: GameBoyHeight rows of CoreFrameStride
// pixels, 0xRRGGBB, the visible GameBoyWidth at the left of each row.
const uint32_t* CoreFrame();
int CoreFrameStride();
// Frames completed since the last reset.
uint32_t CoreFrameCount();
void EndCore();
