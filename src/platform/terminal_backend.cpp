#include <cstdio>

#include "platform/cp437.h"
#include "platform/platform.h"

// Placeholder until the ncursesw presenter lands: prints console lines only.
namespace {
class TerminalBackend : public PlatformBackend {
 public:
  void Open() override {}
  void Present(const ScreenPicture&) override {}
  BiosKey ReadKey(const ScreenPicture&) override { return BiosKey{13, 0x1C}; }
  void Close() override {}
  void WriteConsoleLine(std::string_view line) override {
    std::printf("%s\n", Cp437ToUtf8(line).c_str());
  }
};
}  // namespace

PlatformBackend* CreateTerminalBackend() {
  static TerminalBackend backend;
  return &backend;
}
