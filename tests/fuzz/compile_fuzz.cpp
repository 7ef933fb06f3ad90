// A whole compilation on any source of up to 300 lines: it ends in messages
// or in an output file that holds the image, the message list keeps within
// its cap, and no byte of the image that no line claimed holds anything.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

#include "assembler/assembler.h"
#include "assembler/emission.h"
#include "fuzz_support.h"
#include "store/source_file.h"
#include "ui/assembler_screen.h"

namespace {

constexpr int MaxLines = 300;
constexpr uint16_t StorePages = 2;  // 420 lines
HeadlessBackend Backend;

// The first byte picks the mode, the rest is the source, lines split at LF.
bool StoreSource(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int32_t line = 0;
  for (;;) {
    size_t end = text.find('\n');
    if (++line > MaxLines)
      return false;
    WriteLine(line, MakeLine(text.substr(0, end)));
    if (end == std::string_view::npos)
      return true;
    text.remove_prefix(end + 1);
  }
}

// Made fresh for each input.
std::unique_ptr<Compilation> Compiled;

void CheckMessages() {
  FUZZ_CHECK(Compiled->MessageCount <= MessageSlots);
  for (int slot = 1; slot <= MessageSlots; ++slot) {
    FUZZ_CHECK(Compiled->MessageList[slot].size() <= MessageWidth);
    FUZZ_CHECK(slot <= Compiled->MessageCount || Compiled->MessageList[slot].empty());
  }
  FUZZ_CHECK(Compiled->MessageList[0].empty());
}

void CheckUnclaimedBytes() {
  for (int address = 0; address < RomSize; ++address)
    FUZZ_CHECK(Compiled->RomUsage[address] != UsageFree || Compiled->RomImage[address] == 0);
}

void CheckOutcome(bool gamePak) {
  std::string written = ReadWholeFile(gamePak ? "PROG.GB" : "PROG.BIN");
  if (Compiled->MessageCount > 0) {
    FUZZ_CHECK(written.empty());
    return;
  }
  FUZZ_CHECK(!Compiled->Output.failed);
  // A subroutine whose location counter ends past the image ends in 00h bytes.
  size_t size = gamePak ? RomSize : Compiled->LocationCounter;
  size_t fromImage = std::min<size_t>(size, RomSize);
  FUZZ_CHECK(written.size() == size);
  FUZZ_CHECK(std::string_view(written).substr(0, fromImage) ==
             std::string_view(reinterpret_cast<const char*>(Compiled->RomImage), fromImage));
  FUZZ_CHECK(written.find_first_not_of('\0', fromImage) == std::string::npos);
}

bool Start() {
  EnterScratchDirectory();
  StartProgram(Backend, StorePages);
  BaseName = "PROG";
  SessionState.ActiveScreen = 2;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  [[maybe_unused]] static bool started = Start();
  if (size == 0)
    return -1;
  bool gamePak = (data[0] & 1) == 0;
  ClearStore();
  if (!StoreSource(data + 1, size - 1))
    return -1;
  std::remove("PROG.GB");
  std::remove("PROG.BIN");
  Compiled = std::make_unique<Compilation>();
  CompileOnScreen(*Compiled, gamePak);
  CheckMessages();
  CheckUnclaimedBytes();
  CheckOutcome(gamePak);
  return 0;
}
