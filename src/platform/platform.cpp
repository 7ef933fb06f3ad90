#include "platform/platform.h"

#include <chrono>

#include "platform/headless_backend.h"

namespace {
PlatformBackend* installedBackend = nullptr;
std::chrono::steady_clock::time_point lastWorkPresent{};
constexpr auto WorkPresentInterval = std::chrono::milliseconds(30);
}  // namespace

// Without a backend installed the picture and the console lines go nowhere,
// so a program that never asked for a terminal does not link ncursesw.
PlatformBackend& ActiveBackend() {
  static HeadlessBackend screenless;
  return installedBackend != nullptr ? *installedBackend : screenless;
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
