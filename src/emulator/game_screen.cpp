#include "emulator/game_screen.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "assembler/emission.h"
#include "emulator/debugger.h"
#include "emulator/game_boy_core.h"
#include "platform/helpers.h"
#include "platform/platform.h"
#include "screen/keyboard.h"
#include "screen/menus.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/line_marks.h"
#include "ui/assembler_screen.h"
#include "ui/compile_menu.h"

namespace {

// 4,194,304 clocks a second, 70,224 a frame: 59.73 frames a second.
constexpr auto FramePeriod = std::chrono::nanoseconds(16'742'706);
// A frame that comes this late is not caught up with: time starts anew.
constexpr auto MostLate = std::chrono::milliseconds(100);
// Most terminals send no key releases: a button counts as held for a while
// after each key event. The first event holds it past a keyboard's usual
// delay before auto-repeat, each repeat a little longer. Once a terminal
// has told a button's release, a press holds it until its release.
constexpr uint32_t FirstHoldFrames = 40;
constexpr uint32_t RepeatHoldFrames = 6;
constexpr uint32_t HeldUntilReleased = UINT32_MAX;
constexpr int PadButtons = 8;
constexpr int StatusMessageColumn = 37;
constexpr uint8_t GameStatusAttribute = 0x70;
constexpr uint8_t SideAttribute = 0x1F;

struct PadKey {
  KeyCode key;
  PadButton button;
};
constexpr PadKey PadKeys[] = {
    {KeyUp, PadUp},
    {KeyDown, PadDown},
    {KeyLeft, PadLeft},
    {KeyRight, PadRight},
    {KeyCode::Char('x'), PadA},
    {KeyCode::Char('X'), PadA},
    {KeyCode::Char('z'), PadB},
    {KeyCode::Char('Z'), PadB},
    {KeyEnter, PadStart},
    {KeyBackspace, PadSelect},
};

struct GameScreenRecord {
  bool loaded = false;
  bool running = false;
  uint32_t heldUntil[PadButtons] = {};  // frame counts
  bool releasesTold[PadButtons] = {};
  std::chrono::steady_clock::time_point nextFrame{};
  std::string status;
  std::string note;               // why the core runs, until the next key
  std::vector<std::string> side;  // the debugger's rows beside the picture
};
GameScreenRecord Game;

int ButtonIndex(PadButton button) {
  int index = 0;
  while ((1 << index) != button)
    ++index;
  return index;
}

uint8_t HeldButtons() {
  uint32_t frame = CoreFrameCount();
  uint8_t buttons = 0;
  for (int i = 0; i < PadButtons; ++i)
    if (Game.heldUntil[i] > frame)
      buttons |= static_cast<uint8_t>(1 << i);
  return buttons;
}

// The index of the button the key works, or -1.
int PadKeyButton(const KeyCode& key) {
  for (const PadKey& pad : PadKeys)
    if (key == pad.key)
      return ButtonIndex(pad.button);
  return -1;
}

bool PressPadKey(const KeyCode& key) {
  int button = PadKeyButton(key);
  if (button < 0)
    return false;
  uint32_t& until = Game.heldUntil[button];
  uint32_t frame = CoreFrameCount();
  if (Game.releasesTold[button])
    until = HeldUntilReleased;
  else
    until = frame + (until > frame ? RepeatHoldFrames : FirstHoldFrames);
  return true;
}

void ReleasePadKey(const KeyCode& key) {
  int button = PadKeyButton(key);
  if (button < 0)
    return;
  Game.releasesTold[button] = true;
  Game.heldUntil[button] = 0;
}

void ReleaseAllButtons() {
  for (uint32_t& until : Game.heldUntil)
    until = 0;
}

std::string StatusText() {
  std::string text = Game.running ? " Running" : " Paused ";
  if (!Game.note.empty())
    return text + "  \xB3 " + Game.note + " \xB3 F5 pause  Esc edit";
  text += "  frame ";
  text += LongToText(static_cast<int32_t>(CoreFrameCount()), 7, ' ');
  // Fits 80 columns; the help names every key.
  text += "  \xB3 X=A Z=B Enter=Start Bksp=Select F9 F5 ^F2 Esc";
  return text;
}

void PresentGameScreen() {
  Game.status = StatusText();
  PixelPicture picture;
  picture.pixels = CoreFrame();
  picture.width = GameBoyWidth;
  picture.height = GameBoyHeight;
  picture.stride = CoreFrameStride();
  picture.status = Game.status;
  picture.statusAttribute = GameStatusAttribute;
  // At 50 rows the pane is on the edit screen; at 25 it stands beside the
  // picture, which is three pixels a cell there and leaves room for it.
  Game.side.clear();
  if (SessionState.ScreenRows == 25)
    DebugSideRows(Game.side);
  if (!Game.side.empty()) {
    picture.sideRows = Game.side.data();
    picture.sideRowCount = static_cast<int>(Game.side.size());
    picture.sideWidth = DebugSideWidth;
    picture.sideAttribute = SideAttribute;
  }
  ActiveBackend().PresentPixels(picture);
}

// False when the program stopped in the frame.
bool RunOneFrame() {
  SetCorePad(HeldButtons());
  StopKind stop = RunCheckedFrame();
  if (stop != StopKind::None) {
    ShowStop(stop);
    return false;
  }
  Game.nextFrame += FramePeriod;
  auto now = std::chrono::steady_clock::now();
  if (now - Game.nextFrame > MostLate)
    Game.nextFrame = now + FramePeriod;
  return true;
}

int MillisecondsToNextFrame() {
  auto left = Game.nextFrame - std::chrono::steady_clock::now();
  auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return milliseconds < 0 ? 0 : static_cast<int>(milliseconds);
}

void StartRunning() {
  Game.running = true;
  Game.nextFrame = std::chrono::steady_clock::now();
}

void BackToEditing() {
  PauseCore();
  SessionState.ActiveScreen = 1;
  DrawActiveScreen();
}

}  // namespace

void ShowRunStatus(std::string_view text) {
  std::string line(text.substr(0, ScreenColumns - StatusMessageColumn + 1));
  line.resize(ScreenColumns - StatusMessageColumn + 1, ' ');
  PutText(StatusMessageColumn, ScreenHeight, BarAttribute, line);
}

bool RunImageInCore(std::string_view note) {
  if (!StartCore(EditorCompilation.RomImage, RomSize))
    return false;
  Game.loaded = true;
  Game.note = note;
  NoteCompiledImage();
  ReleaseAllButtons();
  SessionState.ActiveScreen = GameScreenNumber;
  StartRunning();
  return true;
}

void FollowCompilation(bool cartridgeWritten) {
  if (!Game.loaded)
    return;
  if (!cartridgeWritten || !StartCore(EditorCompilation.RomImage, RomSize)) {
    NoteImageOutOfStep();
    return;
  }
  PauseCore();
  Game.note = "Compiled again: F9 runs it from its start";
  NoteCompiledImage();
}

void ShowGameScreen() {
  if (!GameBoyCoreBuiltIn()) {
    ShowRunStatus("Built without the Game Boy core");
    return;
  }
  if (!Game.loaded) {
    ShowRunStatus("Nothing runs yet: Ctrl+F9 builds and runs it");
    return;
  }
  PauseCore();
  SessionState.ActiveScreen = GameScreenNumber;
}

KeyCode WaitOnGameScreen() {
  for (;;) {
    PresentGameScreen();
    int wait = Game.running ? MillisecondsToNextFrame() : -1;
    std::optional<BiosKey> key = ActiveBackend().ReadKeyWithin(wait);
    if (key && KeyCodeOf(*key) == KeyRelease) {
      ReleasePadKey(LastReleasedKey());
      continue;
    }
    if (key)
      return KeyCodeOf(*key);
    // A stop shows the edit screen: the main loop takes over, no key read.
    if (Game.running && !RunOneFrame())
      return KeyCode{};
  }
}

void GameScreenKey(const KeyCode& key) {
  Game.note.clear();
  if (PressPadKey(key))
    return;
  if (key == KeyF9 && !Game.running) {
    if (MayContinue())
      StartRunning();
    else
      Game.note = "Compile first: the text changed (Ctrl+F9)";
  } else if (key == KeyF5) {
    PauseCore();
  } else if (key == KeyF7 || key == KeyF8) {
    // A step from the picture shows where the program stands in the text.
    PauseCore();
    DebuggerKey(key);
  } else if (key == KeyCtrlF2) {
    ResetCore();
    ReleaseAllButtons();
  } else if (key == KeyEsc) {
    BackToEditing();
  }
}

void ContinueRunning() {
  LineMarks.executionLine = 0;
  SessionState.ActiveScreen = GameScreenNumber;
  StartRunning();
}

void PauseCore() {
  Game.running = false;
  ReleaseAllButtons();
}

bool CoreRunning() {
  return Game.running;
}

void ResetGameScreen() {
  Game = GameScreenRecord{};
}
