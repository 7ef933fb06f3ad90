// Keys as the program sees them: a text of one character code, or of a zero
// character followed by the PC scan code for keys without a character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

struct KeyCode {
  uint8_t length = 0;
  uint8_t chars[2] = {0, 0};

  static constexpr KeyCode Char(uint8_t c) { return KeyCode{1, {c, 0}}; }
  static constexpr KeyCode Scan(uint8_t s) { return KeyCode{2, {0, s}}; }
  friend constexpr bool operator==(const KeyCode& a, const KeyCode& b) {
    return a.length == b.length && a.chars[0] == b.chars[0] &&
           (a.length < 2 || a.chars[1] == b.chars[1]);
  }
  // Ordered as texts, a one-character code from the blank to FEh is a typed
  // character; every two-character code begins with 0 and sorts below.
  constexpr bool IsTypedCharacter() const {
    return length == 1 && chars[0] >= 0x20 && chars[0] <= 0xFE;
  }
};

constexpr KeyCode KeyEnter = KeyCode::Char(13);
constexpr KeyCode KeyEsc = KeyCode::Char(27);
constexpr KeyCode KeyBackspace = KeyCode::Char(8);
constexpr KeyCode KeyTab = KeyCode::Char(9);
constexpr KeyCode KeyCtrlY = KeyCode::Char(25);
constexpr KeyCode KeyUp = KeyCode::Scan(0x48);
constexpr KeyCode KeyDown = KeyCode::Scan(0x50);
constexpr KeyCode KeyLeft = KeyCode::Scan(0x4B);
constexpr KeyCode KeyRight = KeyCode::Scan(0x4D);
constexpr KeyCode KeyHome = KeyCode::Scan(0x47);
constexpr KeyCode KeyEnd = KeyCode::Scan(0x4F);
constexpr KeyCode KeyPgUp = KeyCode::Scan(0x49);
constexpr KeyCode KeyPgDn = KeyCode::Scan(0x51);
constexpr KeyCode KeyCtrlHome = KeyCode::Scan(0x77);
constexpr KeyCode KeyCtrlEnd = KeyCode::Scan(0x75);
constexpr KeyCode KeyCtrlPgUp = KeyCode::Scan(0x84);
constexpr KeyCode KeyCtrlPgDn = KeyCode::Scan(0x76);
constexpr KeyCode KeyInsert = KeyCode::Scan(0x52);
constexpr KeyCode KeyDelete = KeyCode::Scan(0x53);
constexpr KeyCode KeyCtrlF1 = KeyCode::Scan(0x5E);
constexpr KeyCode KeyAltF1 = KeyCode::Scan(0x68);
constexpr KeyCode KeyF1 = KeyCode::Scan(0x3B);
constexpr KeyCode KeyF2 = KeyCode::Scan(0x3C);
constexpr KeyCode KeyAltF = KeyCode::Scan(0x21);
constexpr KeyCode KeyAltM = KeyCode::Scan(0x32);
constexpr KeyCode KeyAltC = KeyCode::Scan(0x2E);
constexpr KeyCode KeyAltO = KeyCode::Scan(0x18);
constexpr KeyCode KeyAltH = KeyCode::Scan(0x23);
constexpr KeyCode KeyAlt1 = KeyCode::Scan(0x78);
constexpr KeyCode KeyAlt2 = KeyCode::Scan(0x79);
// Running and debugging the built program.
constexpr KeyCode KeyAlt3 = KeyCode::Scan(0x7A);
constexpr KeyCode KeyCtrlF9 = KeyCode::Scan(0x66);
constexpr KeyCode KeyCtrlF8 = KeyCode::Scan(0x65);
constexpr KeyCode KeyCtrlF7 = KeyCode::Scan(0x64);
constexpr KeyCode KeyCtrlF2 = KeyCode::Scan(0x5F);
constexpr KeyCode KeyF4 = KeyCode::Scan(0x3E);
constexpr KeyCode KeyF5 = KeyCode::Scan(0x3F);
constexpr KeyCode KeyF7 = KeyCode::Scan(0x41);
constexpr KeyCode KeyF8 = KeyCode::Scan(0x42);
constexpr KeyCode KeyF9 = KeyCode::Scan(0x43);

// Waits for the next key; the screen is brought up to date while waiting.
KeyCode GetKey();
// The key code of a keystroke.
KeyCode KeyCodeOf(BiosKey key);

// The editor's extra keys.
constexpr KeyCode KeyF3 = KeyCode::Scan(0x3D);
constexpr KeyCode KeyAltX = KeyCode::Scan(0x2D);
constexpr KeyCode KeyAltBackspace = KeyCode::Scan(0x0E);
constexpr KeyCode KeyAltU = KeyCode::Scan(0x16);
constexpr KeyCode KeyAltE = KeyCode::Scan(0x12);
constexpr KeyCode KeyCtrlF = KeyCode::Char(6);
constexpr KeyCode KeyCtrlG = KeyCode::Char(7);
constexpr KeyCode KeyAltF7 = KeyCode::Scan(0x6E);
constexpr KeyCode KeyAltF8 = KeyCode::Scan(0x6F);
constexpr KeyCode KeyCtrlL = KeyCode::Char(12);
constexpr KeyCode KeyCtrlR = KeyCode::Char(18);
constexpr KeyCode KeyCtrlC = KeyCode::Char(3);
constexpr KeyCode KeyCtrlV = KeyCode::Char(22);
constexpr KeyCode KeyCtrlX = KeyCode::Char(24);
constexpr KeyCode KeyCtrlInsert = KeyCode::Scan(0x92);
// The keyboard BIOS gives the grey keys with Shift their plain codes and
// leaves Shift to a flag; these codes, above every scan code it gives, carry
// Shift in the key itself.
constexpr KeyCode KeyShiftUp = KeyCode::Scan(0xB0);
constexpr KeyCode KeyShiftDown = KeyCode::Scan(0xB1);
constexpr KeyCode KeyShiftLeft = KeyCode::Scan(0xB2);
constexpr KeyCode KeyShiftRight = KeyCode::Scan(0xB3);
constexpr KeyCode KeyShiftHome = KeyCode::Scan(0xB4);
constexpr KeyCode KeyShiftEnd = KeyCode::Scan(0xB5);
constexpr KeyCode KeyShiftPgUp = KeyCode::Scan(0xB6);
constexpr KeyCode KeyShiftPgDn = KeyCode::Scan(0xB7);
constexpr KeyCode KeyShiftInsert = KeyCode::Scan(0xB8);
constexpr KeyCode KeyShiftDelete = KeyCode::Scan(0xB9);
// Not keys: a paste from the terminal, whose text TakePastedText gives, and
// a mouse report, which LastMouseReport describes.
constexpr KeyCode KeyPastedText = KeyCode::Scan(PastedTextScan);
constexpr KeyCode KeyMouse = KeyCode::Scan(MouseReportScan);
// Not a key either: the release of the key LastReleasedKey names.
constexpr KeyCode KeyRelease = KeyCode::Scan(KeyReleaseScan);

// The text of the paste GetKey last gave as KeyPastedText, in code page 437
// with '\n' line ends.
std::string TakePastedText();
MouseReport LastMouseReport();
KeyCode LastReleasedKey();
// Offers lines of code page 437 text to the terminal's clipboard, as
// Unicode lines joined by line ends.
void OfferToTerminalClipboard(const std::vector<std::string>& lines);

// Reads keys until Enter or Esc and gives the one that ended the wait.
KeyCode WaitForEnterOrEsc();
