/*
 * Keeps the process-wide state of the platform layer and sends calls on to it: the installed
 * backend, the end-request handler and the time of the last picture shown during work. Nothing
 * here locks that state, and the backend pointer is only borrowed, so the caller keeps the backend
 * alive until another one, or null, replaces it.
 */
#include "platform/platform.h"

#include <chrono>
#include <cstdio>

#include "platform/headless_backend.h"

namespace {
PlatformBackend* installedBackend = nullptr;
std::chrono::steady_clock::time_point lastWorkPresent{};
constexpr auto WorkPresentInterval = std::chrono::milliseconds(30);
EndRequestHandler installedEndRequestHandler = nullptr;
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

void WriteConsoleLines(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines)
    ActiveBackend().WriteConsoleLine(line);
}

void EndProgram(int code) {
  throw ProgramExit{code};
}

void SetEndRequestHandler(EndRequestHandler handler) {
  installedEndRequestHandler = handler;
}

void PassEndRequest(int signal) {
  if (installedEndRequestHandler != nullptr)
    installedEndRequestHandler(signal);
}

void WriteErrorLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void PresentDuringWork(const ScreenPicture& picture) {
  auto now = std::chrono::steady_clock::now();
  // A picture that comes too early is dropped, not queued: 20 ms after the last one shown, the
  // call does nothing.
  if (now - lastWorkPresent < WorkPresentInterval)
    return;
  lastWorkPresent = now;
  ActiveBackend().Present(picture);
}
