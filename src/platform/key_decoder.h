// Terminal input as PC keystrokes, in small pure steps:
//   curses input (a character or a key code)     -> KeyEvent (base key + modifier)
//   KeyEvent                                     -> BiosKey (character, PC scan code)
// The escape sequences of modified keys that terminfo often lacks are listed
// in TerminalSequences; the backend registers each with the terminal library
// under FirstSequenceKeyCode + its index.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/platform.h"

// The keys without a character of their own, plus Tab, whose Shift, Ctrl and
// Alt forms have none.
enum class BaseKey : uint8_t {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Tab,
  Count,
};

// When several modifiers are held, Alt wins over Ctrl and Ctrl over Shift,
// as in the PC keyboard BIOS.
enum class Modifier : uint8_t { Plain, Shift, Ctrl, Alt };

struct KeyEvent {
  enum class Kind : uint8_t {
    Nothing,       // nothing the program can use
    Named,         // key + modifier
    Character,     // a typed Unicode character or control code
    AltCharacter,  // Alt held with a character key
    Resize,        // the terminal changed its size
    PasteStart,    // a bracketed paste begins: its text follows
    PasteEnd,      // and ends here
    MouseStart,    // an SGR mouse report begins: its parameters follow
  };
  Kind kind = Kind::Nothing;
  BaseKey key = BaseKey::Up;
  Modifier modifier = Modifier::Plain;
  char32_t character = 0;
  bool released = false;  // the key was let go (terminals that tell releases)

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

constexpr KeyEvent NamedKey(BaseKey key, Modifier modifier = Modifier::Plain) {
  return KeyEvent{KeyEvent::Kind::Named, key, modifier, 0};
}
constexpr KeyEvent CharacterKey(char32_t c) {
  return KeyEvent{KeyEvent::Kind::Character, BaseKey::Up, Modifier::Plain, c};
}
constexpr KeyEvent AltCharacterKey(char32_t c) {
  return KeyEvent{KeyEvent::Kind::AltCharacter, BaseKey::Up, Modifier::Alt, c};
}

struct TerminalSequence {
  char text[12] = {};  // NUL-terminated
  KeyEvent event;
};

constexpr int MaxTerminalSequences = 400;
struct TerminalSequenceTable {
  TerminalSequence entries[MaxTerminalSequences];
  int count = 0;
};
extern const TerminalSequenceTable TerminalSequences;

// The terminal library's codes of the keys it names itself. Only the
// terminal backend includes the library: it fills this record before it
// reads the first key (UseCursesKeyCodes). No key code is 0.
struct LibraryKeyCodesRecord {
  int up = 0, down = 0, left = 0, right = 0;
  int home = 0, end = 0, pageUp = 0, pageDown = 0, insert = 0, del = 0;
  int keypad7 = 0, keypad1 = 0, keypad9 = 0, keypad3 = 0;
  int function[12] = {};  // F1 to F12
  int backTab = 0, backspace = 0, enter = 0, resize = 0;
  int firstFree = std::numeric_limits<int>::max();  // the first code above the library's own
};
extern LibraryKeyCodesRecord LibraryKeyCodes;

// The first key code above the terminal library's own ones.
int FirstSequenceKeyCode();

// Step 1: what wget_wch gave (a key code when isKeyCode, else a character).
KeyEvent DecodeCursesInput(bool isKeyCode, uint32_t value);

// The same key with Alt held: what a terminal means by Esc and the key sent
// together.
KeyEvent AltForm(const KeyEvent& key);

// An SGR mouse report's parameters "b;x;y" and its final 'M' (press, drag)
// or 'm' (release); nothing when they do not read as one.
std::optional<MouseReport> ParseSgrMouse(std::string_view parameters, char final);

// A key in the form of the keyboard protocol that reports presses, repeats
// and releases, after its ESC [: the parameters "code;modifiers:event" and
// the final 'u' for a text key, or "1;modifiers:event" and a letter, or
// "number;modifiers:event" and '~' for the keys named above. A repeat is a
// press; nothing comes back when they do not read as a key.
std::optional<KeyEvent> ParseProtocolKey(std::string_view parameters, char final);

// Step 2: the PC keystroke, or nothing when the key has no code page 437 form.
std::optional<BiosKey> ToBiosKey(const KeyEvent& event);
