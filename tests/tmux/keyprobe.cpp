// A small driver for the real-terminal tests: it runs the terminal backend,
// shows glyphs and colours, and prints every KeyCode it receives.
// Control keys not under test steer it: Ctrl+V cycles the cursor shape,
// Ctrl+B switches bright backgrounds and blinking, Ctrl+R 25 and 50 rows,
// Ctrl+W works for 1.5 s showing its progress, Ctrl+K crashes (SIGSEGV),
// Ctrl+X quits.
// --no-screen prints a console line without ever opening the screen;
// --exit-open ends with exit() at the first key, the screen still open.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/helpers.h"
#include "platform/platform.h"
#include "platform/terminal_backend.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"

namespace {

constexpr uint8_t PlainAttribute = 0x07;
constexpr int FirstLogRow = 8;
constexpr int LogRows = 15;

struct ProbeStateRecord {
  int keysRead = 0;
  std::string log[LogRows];
};
ProbeStateRecord Probe;

std::string KeyText(const KeyCode& key) {
  std::string text = ByteToHex(key.chars[0]);
  if (key.length == 2) {
    text += ' ';
    text += ByteToHex(key.chars[1]);
  }
  return text;
}

std::string Padded(std::string text) {
  text.resize(ScreenColumns, ' ');
  return text;
}

void DrawStatus() {
  std::string status = "ROWS " + std::to_string(ScreenHeight) + " SHAPE " +
                       std::to_string(VideoState.cursorShape) + " BRIGHT " +
                       std::to_string(VideoState.brightBackgrounds ? 1 : 0);
  PutText(1, 5, PlainAttribute, Padded(status));
}

void DrawProbeScreen() {
  FillScreen(PlainAttribute, ' ');
  PutText(1, 1, PlainAttribute, "KEYPROBE READY PID " + std::to_string(getpid()) + " ");
  // Box drawing, then smileys, hearts, inverse bullet, arrows, root, sharp s
  // and ESC itself, which shows as a left arrow.
  PutText(1, 2, PlainAttribute,
          "GLYPHS \xDA\xC4\xBF\xB3\xC0\xD9\xC9\xCD\xBB\xBA\xC8\xBC \x01\x03\x08\x10\x18\x19\xFB\xE1"
          "\x1B END");
  PutText(1, 3, PlainAttribute, "FG");
  PutText(1, 4, PlainAttribute, "BG");
  for (int colour = 0; colour < 16; ++colour) {
    PutText(4 + colour, 3, static_cast<uint8_t>(colour), "X");
    PutText(4 + colour, 4, static_cast<uint8_t>(colour << 4 | 0x0F), "B");
  }
  DrawStatus();
}

void LogKey(const KeyCode& key) {
  ++Probe.keysRead;
  char counter[16];
  std::snprintf(counter, sizeof counter, "%04d", Probe.keysRead);
  std::string line = std::string("LAST ") + counter + " = " + KeyText(key);
  for (int i = LogRows - 1; i > 0; --i)
    Probe.log[i] = Probe.log[i - 1];
  Probe.log[0] = line;
  PutText(1, 6, PlainAttribute, Padded(line));
  for (int i = 0; i < LogRows; ++i)
    PutText(1, FirstLogRow + i, PlainAttribute, Padded(Probe.log[i]));
}

void SwitchRows() {
  SetScreenRows(ScreenHeight == 25 ? 50 : 25);
  SetBrightBackgrounds();
  DrawProbeScreen();
  for (int i = 0; i < LogRows; ++i)
    PutText(1, FirstLogRow + i, PlainAttribute, Padded(Probe.log[i]));
}

// Long work between two keys: only the throttled presentation shows it.
void Work() {
  auto start = std::chrono::steady_clock::now();
  int step = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1500)) {
    PutText(1, 7, PlainAttribute, Padded("WORK STEP " + std::to_string(++step)));
    ShowWorkProgress();
  }
  PutText(1, 7, PlainAttribute, Padded("WORK DONE"));
}

// Acts on a steering key; false when the probe should end.
bool Steer(const KeyCode& key) {
  if (key == KeyCode::Char(24))
    return false;
  if (key == KeyCode::Char(22))
    SetCursorShape(static_cast<uint8_t>((VideoState.cursorShape + 1) % 4));
  if (key == KeyCode::Char(2)) {
    if (VideoState.brightBackgrounds) {
      SetBlinking();
    } else {
      SetBrightBackgrounds();
    }
  }
  if (key == KeyCode::Char(18))
    SwitchRows();
  if (key == KeyCode::Char(23))
    Work();
  if (key == KeyCode::Char(11))
    std::raise(SIGSEGV);
  DrawStatus();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  UseBackend(TheTerminal());
  std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "--no-screen") {
    ActiveBackend().WriteConsoleLine(
        "NO SCREEN Stra\xE1"
        "e");
    return 0;
  }
  InitScreenToolkit();
  SetBrightBackgrounds();
  ActiveBackend().Open();
  DrawProbeScreen();
  PlaceCursor(1, 7);
  for (;;) {
    KeyCode key = GetKey();
    LogKey(key);
    if (mode == "--exit-open") {
      ActiveBackend().WriteConsoleLine(
          "EXIT OPEN Stra\xE1"
          "e");
      std::exit(0);
    }
    if (!Steer(key))
      break;
  }
  ActiveBackend().WriteConsoleLine("KEYPROBE DONE " + std::to_string(Probe.keysRead) +
                                   " keys Stra\xE1"
                                   "e");
  ActiveBackend().Close();
  return 0;
}
