// One frame of the Game Boy screen: the core emulates it (an instruction at
// a time, as the debugger runs it), the cells are laid
// out and the changes encoded for the terminal, and the bytes written (to
// /dev/null: the terminal's own drawing is not ours). The drawing example
// runs with its A button held, so its background scrolls every frame and
// most cells change, or with Right held, so only the sprite moves. The goal is 8 ms a frame at 80 x
// 50 and 160 x 74.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "assembler/emission.h"
#include "emulator/debugger.h"
#include "emulator/game_boy_core.h"
#include "platform/presenter.h"
#include "state/session.h"
#include "store/ems.h"
#include "store/line_store.h"
#include "store/source_file.h"
#include "ui/compile_menu.h"

namespace {

bool LoadDrawingExample() {
  std::filesystem::path examples = std::filesystem::path(TORVELIX_SOURCE_DIR) / "examples";
  std::filesystem::path work = std::filesystem::temp_directory_path() / "torvelix-bench-game";
  std::filesystem::create_directories(work);
  for (const char* name : {"sprite.asm", "TILES.BIN"})
    std::filesystem::copy_file(examples / name, work / name,
                               std::filesystem::copy_options::overwrite_existing);
  std::filesystem::current_path(work);
  ResetEmsState();
  ResetLineStore();
  AllocateStore(8);
  ClearStore();
  ResetSourceFile();
  BaseName = MakeBaseName("sprite");
  LocateSource();
  LoadSourceQuietly();
  SilentReport silent;
  CompileSource(EditorCompilation, true, silent);
  return EditorCompilation.MessageCount == 0 && StartCore(EditorCompilation.RomImage, RomSize);
}

void GameScreenFrame(benchmark::State& state) {
  int columns = static_cast<int>(state.range(0));
  int lines = static_cast<int>(state.range(1));
  auto depth = static_cast<ColourDepth>(state.range(2));
  if (!GameBoyCoreBuiltIn() || !LoadDrawingExample()) {
    state.SkipWithError("no Game Boy core, or the example did not build");
    return;
  }
  SetCorePad(static_cast<uint8_t>(state.range(3)));
  int sink = open("/dev/null", O_WRONLY);
  std::vector<PixelCell> shown;
  std::vector<PixelCell> next;
  std::string out;
  size_t bytes = 0;
  NoteCompiledImage();
  for (auto _ : state) {
    // As the Game Boy screen runs it: an instruction at a time, each
    // checked for a breakpoint.
    RunCheckedFrame();
    PixelPicture picture{CoreFrame(), GameBoyWidth, GameBoyHeight, CoreFrameStride(), "", 0x70};
    LayOutPixelCells(picture, columns, lines, next);
    out.clear();
    AppendPixelChanges(out, shown, next, columns, depth);
    bytes += out.size();
    if (write(sink, out.data(), out.size()) < 0)
      break;
  }
  close(sink);
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
  EndCore();
}

}  // namespace

// Arguments: terminal columns and lines, colour depth, the buttons held (A
// scrolls the background; Right only moves the sprite).
constexpr int Direct = static_cast<int>(ColourDepth::Direct);
constexpr int Palette = static_cast<int>(ColourDepth::Colours256);
BENCHMARK(GameScreenFrame)
    ->Args({80, 50, Direct, PadA})
    ->Args({160, 74, Direct, PadA})
    ->Args({80, 50, Palette, PadA})
    ->Args({160, 74, Palette, PadA})
    ->Args({80, 50, Direct, PadRight})
    ->Args({160, 74, Direct, PadRight})
    ->Unit(benchmark::kMillisecond);
