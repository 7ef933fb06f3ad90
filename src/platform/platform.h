// The platform layer: the one seam between the program and the machine it
// runs on. Everything above it speaks code page 437 bytes, BIOS attribute
// bytes and PC keyboard scan codes; only the backends know terminals.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the user should see: the visible cell page and the cursor.
struct ScreenPicture {
  const uint8_t* cells = nullptr;  // 80 columns x 50 rows of (character, attribute)
  int rows = 25;                   // rows shown: 25 or 50
  int cursorColumn = 1;            // 1-based
  int cursorRow = 1;               // 1-based
  uint8_t cursorShape = 1;         // 0 hidden, 1 underline, 2 lower half, 3 block
  bool brightBackgrounds = false;  // attribute bit 7: bright background, else blink
};

// One keystroke as the enhanced-keyboard BIOS read gives it: a character code
// and a scan code. Keys without a character have character 0.
struct BiosKey {
  uint8_t character = 0;
  uint8_t scan = 0;
};

// The scan code ReadKey gives for a paste from the terminal: the pasted
// text is taken with TakePastedText. No key has this code.
constexpr uint8_t PastedTextScan = 0xBA;

// The scan code ReadKey gives for a mouse report from the terminal, which
// LastMouseReport then describes. No key has this code.
constexpr uint8_t MouseReportScan = 0xBB;

// The scan code ReadKeyWithin gives for the release of a key, which
// LastReleasedKey then names. No key has this code.
constexpr uint8_t KeyReleaseScan = 0xBC;

// What the mouse did, at a screen cell (columns and rows from 1).
struct MouseReport {
  enum class Kind : uint8_t { Press, Drag, Release, WheelUp, WheelDown, Other };
  Kind kind = Kind::Other;
  int column = 1;
  int row = 1;

  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

// A character set as the adapter's character generator takes it: 256 glyphs
// of 16 bytes in character-code order, one byte per pixel row from the top,
// bit 7 the leftmost pixel. At 50 rows a cell is 8 scan lines high, so only
// the first 8 rows of each glyph show.
constexpr int GlyphBytes = 16;
constexpr int CharacterSetBytes = 256 * GlyphBytes;

// A picture of pixels that fills the whole terminal, drawn in half-block
// cells: each character cell shows two pixels, one above the other. It is
// scaled down evenly where the terminal is too small for it; the bottom row
// holds a status text. Colours are 0xRRGGBB.
struct PixelPicture {
  const uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;           // pixels from one row to the next
  std::string_view status;  // code page 437 bytes
  uint8_t statusAttribute = 0x70;
  // Rows of text beside the picture, at the right of the terminal, in a
  // column this wide; the picture fits into what is left.
  const std::string* sideRows = nullptr;
  int sideRowCount = 0;
  int sideWidth = 0;
  uint8_t sideAttribute = 0x1F;
};

// The only class hierarchy of the program: a terminal and a scripted backend.
class PlatformBackend {
 public:
  virtual ~PlatformBackend() = default;
  // Enters the full screen (terminal) or does nothing (headless).
  virtual void Open() = 0;
  // Shows the picture now.
  virtual void Present(const ScreenPicture& picture) = 0;
  // Waits for the next key; the picture passed is shown while waiting.
  virtual BiosKey ReadKey(const ScreenPicture& picture) = 0;
  // Shows a pixel picture now, in place of the cell page, until the next
  // Present or ReadKey shows the page again. Meanwhile a terminal that can
  // tell key releases is asked to, and ReadKeyWithin gives them as well.
  virtual void PresentPixels(const PixelPicture& picture) = 0;
  // Waits at most the time given (forever when negative) for a key, and
  // draws nothing meanwhile. Nothing comes back when the time is up or the
  // terminal changed its size, so that the caller draws again.
  virtual std::optional<BiosKey> ReadKeyWithin(int milliseconds) = 0;
  // Leaves the full screen and restores the terminal; safe to call twice.
  virtual void Close() = 0;
  // Prints one console line (code page 437 bytes) after the full screen is left.
  virtual void WriteConsoleLine(std::string_view line) = 0;
  // Takes CharacterSetBytes of glyphs for the cells from now on, or, with
  // null, brings back the built-in character set. A renderer that draws its
  // own glyphs uses them; a terminal cannot change its font and only keeps them.
  virtual void LoadCharacterSet(const uint8_t* glyphs) = 0;
  // Offers UTF-8 text to the terminal's clipboard (OSC 52); a terminal that
  // does not take it ignores it.
  virtual void OfferClipboardText(std::string_view utf8) = 0;
  // The text of the paste ReadKey last gave as PastedTextScan, in code page
  // 437 with '\n' line ends; each paste is taken once.
  virtual std::string TakePastedText() = 0;
  // What the mouse did for the MouseReportScan key ReadKey gave last.
  virtual MouseReport LastMouseReport() = 0;
  // The key let go for the KeyReleaseScan key ReadKeyWithin gave last.
  virtual BiosKey LastReleasedKey() = 0;
};

// The backend in use; the terminal backend unless a test installs another.
PlatformBackend& ActiveBackend();
void UseBackend(PlatformBackend* backend);
// Prints the lines one after another through the active backend.
void WriteConsoleLines(std::initializer_list<std::string_view> lines);

// Thrown to end the program from anywhere (a fatal report, the usage text):
// the main routine catches it, closes the backend and returns the code.
struct ProgramExit {
  int code = 0;
};
[[noreturn]] void EndProgram(int code);

// A hang-up or termination signal, or the loss of the terminal, asks the
// program to end. The backend passes the request on from its key wait, in
// normal context, to the handler the program installed: the handler may
// keep what would be lost and end the program itself (EndProgram). When it
// returns, or none is installed, the backend ends the process as the
// signal would have.
using EndRequestHandler = void (*)(int signal);
void SetEndRequestHandler(EndRequestHandler handler);
void PassEndRequest(int signal);

// One line on the standard error output, for reports made after the full
// screen is left.
void WriteErrorLine(std::string_view line);

// Shows the picture during long work (loading, saving, compiling), at most
// about every 30 ms, so progress is seen without slowing the work down.
void PresentDuringWork(const ScreenPicture& picture);
