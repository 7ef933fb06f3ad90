// Keys as the program sees them: a text of one character code, or of a zero
// character followed by the PC scan code for keys without a character.
#pragma once

#include <cstdint>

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

// Waits for the next key; the screen is brought up to date while waiting.
KeyCode GetKey();
// Reads keys until Enter or Esc and gives the one that ended the wait.
KeyCode WaitForEnterOrEsc();
