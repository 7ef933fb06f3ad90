#include "platform/platform.h"

#include <chrono>

PlatformBackend* CreateTerminalBackend();

namespace {
PlatformBackend* installedBackend = nullptr;
std::chrono::steady_clock::time_point lastWorkPresent{};
constexpr auto WorkPresentInterval = std::chrono::milliseconds(30);
}  // namespace

PlatformBackend& ActiveBackend() {
  if (installedBackend == nullptr)
    installedBackend = CreateTerminalBackend();
  return *installedBackend;
}

void UseBackend(PlatformBackend* backend) {
  installedBackend = backend;
}

void EndProgram(int code) {
  throw ProgramExit{code};
}

void PresentDuringWork(const ScreenPicture& picture) {
  auto now = std::chrono::steady_clock::now();
  if (now - lastWorkPresent < WorkPresentInterval)
    return;
  lastWorkPresent = now;
  ActiveBackend().Present(picture);
}
