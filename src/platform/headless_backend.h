// The backend without a terminal: keys come from a list, the picture stays
// in the cell buffer, console lines are collected. Tests script the program
// through it; the batch assembler, and any program that installs no other
// backend, run on it.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/presenter.h"

// In a script, a wait with a time limit that sees no key: ReadKeyWithin
// takes it as the time running out (a frame of the Game Boy screen passes).
constexpr BiosKey NoKeyInTime{0, 0};

// Thrown by ReadKey when the script has no key left: the test then reads the
// screen as the program left it while waiting.
struct ScriptExhausted {};
// Thrown when a scripted end signal was passed on and the program's handler
// returned: the process would now end by the signal.
struct EndedBySignal {
  int signal = 0;
};

class HeadlessBackend : public PlatformBackend {
 public:
  void Open() override { opened = true; }
  void Present(const ScreenPicture& picture) override;
  BiosKey ReadKey(const ScreenPicture& picture) override;
  void PresentPixels(const PixelPicture& picture) override;
  std::optional<BiosKey> ReadKeyWithin(int milliseconds) override;
  void Close() override { closed = true; }
  void WriteConsoleLine(std::string_view line) override { consoleLines.emplace_back(line); }
  void LoadCharacterSet(const uint8_t* glyphs) override;
  void OfferClipboardText(std::string_view utf8) override { clipboardOffers.emplace_back(utf8); }
  std::string TakePastedText() override;
  MouseReport LastMouseReport() override { return lastMouseReport; }
  BiosKey LastReleasedKey() override { return lastReleasedKey; }

  std::deque<BiosKey> keys;
  int endSignal = 0;                      // when not 0, arrives once the keys have run out
  std::vector<std::string> consoleLines;  // code page 437 bytes
  ScreenPicture lastPicture;
  // The pixel picture as a terminal of this size would show it, and the
  // bytes the last one sent; showingPixels until the page is shown again.
  int terminalColumns = 80;
  int terminalLines = 50;
  ColourDepth colourDepth = ColourDepth::Direct;
  bool showingPixels = false;
  std::vector<PixelCell> pixelCells;
  std::string pixelStatus;
  std::vector<std::string> pixelSide;
  size_t pixelBytes = 0;
  int pixelPresents = 0;
  int keysRead = 0;
  bool opened = false;
  bool closed = false;
  bool customCharacterSet = false;  // false: the built-in set
  uint8_t characterSet[CharacterSetBytes] = {};
  int characterSetLoads = 0;                 // custom sets handed over
  std::deque<std::string> pastes;            // one for each PastedTextScan key, in order
  std::vector<std::string> clipboardOffers;  // UTF-8
  std::deque<MouseReport> mouseReports;      // one for each MouseReportScan key, in order
  MouseReport lastMouseReport;
  std::deque<BiosKey> releasedKeys;  // one for each KeyReleaseScan key, in order
  BiosKey lastReleasedKey;

 private:
  BiosKey NextScriptKey();
};
