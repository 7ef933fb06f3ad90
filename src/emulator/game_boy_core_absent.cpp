// The program built without the emulator library: there is no core.
#include "emulator/game_boy_core.h"

namespace {
constexpr uint32_t NoPicture[1] = {0};
}  // namespace

bool GameBoyCoreBuiltIn() {
  return false;
}
bool StartCore(const uint8_t*, size_t) {
  return false;
}
bool CoreLoaded() {
  return false;
}
void ResetCore() {}
bool StepCoreInstruction() {
  return false;
}
CoreRegisters ReadCoreRegisters() {
  return {};
}
uint8_t ReadCoreByte(uint16_t) {
  return 0xFF;
}
void SetCorePad(uint8_t) {}
const uint32_t* CoreFrame() {
  return NoPicture;
}
int CoreFrameStride() {
  return 0;
}
uint32_t CoreFrameCount() {
  return 0;
}
void EndCore() {}
