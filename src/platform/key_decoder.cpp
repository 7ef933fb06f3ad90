#include "platform/key_decoder.h"

#include <array>
#include <utility>

#include "platform/cp437.h"

namespace {

constexpr int ModifierCount = 4;
constexpr int BaseKeyCount = static_cast<int>(BaseKey::Count);

constexpr BiosKey Scan(uint8_t scan) {
  return BiosKey{0, scan};
}

// The PC keyboard BIOS codes of each key, plain and with Shift, Ctrl, Alt.
// The BIOS gives the grey cursor keys with Shift their plain codes and keeps
// Shift in a flag; here they have codes of their own above every BIOS scan
// code (B0h to B9h), for the editor's selection and clipboard keys.
constexpr std::array<std::array<BiosKey, ModifierCount>, BaseKeyCount> PcKeyTable = {{
    {Scan(0x48), Scan(0xB0), Scan(0x8D), Scan(0x98)},        // Up
    {Scan(0x50), Scan(0xB1), Scan(0x91), Scan(0xA0)},        // Down
    {Scan(0x4B), Scan(0xB2), Scan(0x73), Scan(0x9B)},        // Left
    {Scan(0x4D), Scan(0xB3), Scan(0x74), Scan(0x9D)},        // Right
    {Scan(0x47), Scan(0xB4), Scan(0x77), Scan(0x97)},        // Home
    {Scan(0x4F), Scan(0xB5), Scan(0x75), Scan(0x9F)},        // End
    {Scan(0x49), Scan(0xB6), Scan(0x84), Scan(0x99)},        // PgUp
    {Scan(0x51), Scan(0xB7), Scan(0x76), Scan(0xA1)},        // PgDn
    {Scan(0x52), Scan(0xB8), Scan(0x92), Scan(0xA2)},        // Insert
    {Scan(0x53), Scan(0xB9), Scan(0x93), Scan(0xA3)},        // Delete
    {Scan(0x3B), Scan(0x54), Scan(0x5E), Scan(0x68)},        // F1
    {Scan(0x3C), Scan(0x55), Scan(0x5F), Scan(0x69)},        // F2
    {Scan(0x3D), Scan(0x56), Scan(0x60), Scan(0x6A)},        // F3
    {Scan(0x3E), Scan(0x57), Scan(0x61), Scan(0x6B)},        // F4
    {Scan(0x3F), Scan(0x58), Scan(0x62), Scan(0x6C)},        // F5
    {Scan(0x40), Scan(0x59), Scan(0x63), Scan(0x6D)},        // F6
    {Scan(0x41), Scan(0x5A), Scan(0x64), Scan(0x6E)},        // F7
    {Scan(0x42), Scan(0x5B), Scan(0x65), Scan(0x6F)},        // F8
    {Scan(0x43), Scan(0x5C), Scan(0x66), Scan(0x70)},        // F9
    {Scan(0x44), Scan(0x5D), Scan(0x67), Scan(0x71)},        // F10
    {Scan(0x85), Scan(0x87), Scan(0x89), Scan(0x8B)},        // F11
    {Scan(0x86), Scan(0x88), Scan(0x8A), Scan(0x8C)},        // F12
    {BiosKey{9, 0x0F}, Scan(0x0F), Scan(0x94), Scan(0xA5)},  // Tab
}};

// Scan codes of the Alt forms: the letter rows of the PC keyboard start at
// 10h (Q), 1Eh (A) and 2Ch (Z); Alt+1..9,0 are 78h..81h, then Alt+- and Alt+=.
constexpr std::string_view LetterRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
constexpr uint8_t LetterRowScans[] = {0x10, 0x1E, 0x2C};
constexpr std::string_view AltDigitOrder = "1234567890-=";
constexpr uint8_t FirstAltDigitScan = 0x78;

struct AltKeyScan {
  char32_t character;
  uint8_t scan;
};
// The other keys whose Alt form the enhanced keyboard gives with its scan
// code alone: Esc, Backspace, Tab, Enter and the unshifted punctuation.
constexpr AltKeyScan OtherAltScans[] = {
    {0x1B, 0x01}, {0x08, 0x0E}, {0x7F, 0x0E}, {0x09, 0xA5}, {0x0D, 0x1C},
    {0x0A, 0x1C}, {'[', 0x1A},  {']', 0x1B},  {';', 0x27},  {'\'', 0x28},
    {'`', 0x29},  {'\\', 0x2B}, {',', 0x33},  {'.', 0x34},  {'/', 0x35},
};

std::optional<uint8_t> AltScanFor(char32_t c) {
  if (c == 0 || c >= 0x80)
    return std::nullopt;
  for (const AltKeyScan& other : OtherAltScans) {
    if (other.character == c)
      return other.scan;
  }
  char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
  for (int row = 0; row < 3; ++row) {
    auto at = LetterRows[row].find(upper);
    if (at != std::string_view::npos)
      return static_cast<uint8_t>(LetterRowScans[row] + at);
  }
  auto at = AltDigitOrder.find(upper);
  if (at != std::string_view::npos)
    return static_cast<uint8_t>(FirstAltDigitScan + at);
  return std::nullopt;
}

std::optional<BiosKey> TypedCharacterKey(char32_t c) {
  switch (c) {
    case 0x00:  // Ctrl+Space / Ctrl+@ is Ctrl+2 on the PC: no character
      return Scan(0x03);
    case 0x08:
    case 0x7F:  // terminals send DEL or BS for Backspace
      return BiosKey{8, 0x0E};
    case 0x0A:
    case 0x0D:
      return BiosKey{13, 0x1C};
    case 0x09:
      return BiosKey{9, 0x0F};
    case 0x1B:
      return BiosKey{27, 0x01};
    default:
      break;
  }
  if (c < 0x20)
    return BiosKey{static_cast<uint8_t>(c), 0};
  int code = UnicodeToCp437(c);
  if (code < 0)
    return std::nullopt;
  return BiosKey{static_cast<uint8_t>(code), 0};
}

// Building the sequence table at compile time.

constexpr void AppendText(TerminalSequence& sequence, std::string_view text) {
  int length = 0;
  while (sequence.text[length] != 0)
    ++length;
  for (char c : text)
    sequence.text[length++] = c;
  sequence.text[length] = 0;
}

constexpr void AppendNumber(TerminalSequence& sequence, int number) {
  char digits[4] = {};
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  char reversed[4] = {};
  for (int i = 0; i < count; ++i)
    reversed[i] = digits[count - 1 - i];
  AppendText(sequence, std::string_view(reversed, count));
}

constexpr void AddSequence(TerminalSequenceTable& table, const TerminalSequence& sequence) {
  table.entries[table.count++] = sequence;
}

struct FinalLetterKey {
  BaseKey key;
  char letter;
};
struct TildeKey {
  BaseKey key;
  int number;
};

// Keys ending in a letter: CSI X / SS3 X plain, CSI 1;m X with a modifier
// (xterm, tmux). F1..F4 plain come as SS3 P..S.
constexpr FinalLetterKey FinalLetterKeys[] = {
    {BaseKey::Up, 'A'},   {BaseKey::Down, 'B'}, {BaseKey::Right, 'C'}, {BaseKey::Left, 'D'},
    {BaseKey::Home, 'H'}, {BaseKey::End, 'F'},  {BaseKey::F1, 'P'},    {BaseKey::F2, 'Q'},
    {BaseKey::F3, 'R'},   {BaseKey::F4, 'S'},
};

// Keys ending in '~': CSI n ~ plain, CSI n;m ~ with a modifier (VT220, xterm).
// 1/4 and 7/8 are Home/End of screen, tmux and rxvt; 11..14 the VT220 F1..F4.
constexpr TildeKey TildeKeys[] = {
    {BaseKey::Home, 1},   {BaseKey::Insert, 2},   {BaseKey::Delete, 3}, {BaseKey::End, 4},
    {BaseKey::PageUp, 5}, {BaseKey::PageDown, 6}, {BaseKey::Home, 7},   {BaseKey::End, 8},
    {BaseKey::F1, 11},    {BaseKey::F2, 12},      {BaseKey::F3, 13},    {BaseKey::F4, 14},
    {BaseKey::F5, 15},    {BaseKey::F6, 17},      {BaseKey::F7, 18},    {BaseKey::F8, 19},
    {BaseKey::F9, 20},    {BaseKey::F10, 21},     {BaseKey::F11, 23},   {BaseKey::F12, 24},
};

constexpr int FirstModifierParameter = 2;
constexpr int LastModifierParameter = 8;

constexpr Modifier ModifierFor(int parameter) {
  int bits = parameter - 1;  // 1 Shift, 2 Alt, 4 Ctrl
  if (bits & 2)
    return Modifier::Alt;
  if (bits & 4)
    return Modifier::Ctrl;
  if (bits & 1)
    return Modifier::Shift;
  return Modifier::Plain;
}

constexpr void AddFinalLetterKeys(TerminalSequenceTable& table) {
  for (const FinalLetterKey& k : FinalLetterKeys) {
    bool isFunctionKey = k.key >= BaseKey::F1;
    TerminalSequence ss3{{'\x1b', 'O', k.letter}, NamedKey(k.key)};
    AddSequence(table, ss3);
    if (!isFunctionKey) {
      TerminalSequence csi{{'\x1b', '[', k.letter}, NamedKey(k.key)};
      AddSequence(table, csi);
    }
    for (int m = FirstModifierParameter; m <= LastModifierParameter; ++m) {
      TerminalSequence modified{{'\x1b', '[', '1', ';'}, NamedKey(k.key, ModifierFor(m))};
      AppendNumber(modified, m);
      AppendText(modified, std::string_view(&k.letter, 1));
      AddSequence(table, modified);
    }
  }
}

constexpr void AddTildeKeys(TerminalSequenceTable& table) {
  for (const TildeKey& k : TildeKeys) {
    TerminalSequence plain{{'\x1b', '['}, NamedKey(k.key)};
    AppendNumber(plain, k.number);
    AppendText(plain, "~");
    AddSequence(table, plain);
    for (int m = FirstModifierParameter; m <= LastModifierParameter; ++m) {
      TerminalSequence modified{{'\x1b', '['}, NamedKey(k.key, ModifierFor(m))};
      AppendNumber(modified, k.number);
      AppendText(modified, ";");
      AppendNumber(modified, m);
      AppendText(modified, "~");
      AddSequence(table, modified);
    }
  }
}

// Alt as an ESC prefix (xterm's metaSendsEscape, tmux). ESC O is left out: it
// begins the SS3 sequences above, so the backend joins ESC and O itself.
constexpr void AddAltCharacters(TerminalSequenceTable& table) {
  auto add = [&table](char c) {
    AddSequence(table, TerminalSequence{{'\x1b', c}, AltCharacterKey(static_cast<char32_t>(c))});
  };
  for (char c = 'a'; c <= 'z'; ++c)
    add(c);
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (c != 'O')
      add(c);
  }
  for (char c : AltDigitOrder)
    add(c);
}

// The numeric keypad in application mode (VT100): SS3 M is its Enter, SS3 j..y
// its operators and digits. terminfo names few of them (none under screen).
constexpr void AddKeypadCharacters(TerminalSequenceTable& table) {
  AddSequence(table, TerminalSequence{{'\x1b', 'O', 'M'}, CharacterKey(0x0D)});
  constexpr std::string_view KeypadCharacters = "*+,-./0123456789";
  for (int i = 0; i < static_cast<int>(KeypadCharacters.size()); ++i) {
    char final = static_cast<char>('j' + i);
    AddSequence(table, TerminalSequence{{'\x1b', 'O', final},
                                        CharacterKey(static_cast<char32_t>(KeypadCharacters[i]))});
  }
}

// The brackets of a paste (xterm's bracketed paste mode, which the backend
// turns on).
constexpr void AddPasteBrackets(TerminalSequenceTable& table) {
  AddSequence(table, TerminalSequence{"\x1b[200~", KeyEvent{KeyEvent::Kind::PasteStart}});
  AddSequence(table, TerminalSequence{"\x1b[201~", KeyEvent{KeyEvent::Kind::PasteEnd}});
}

// The start of an SGR mouse report (xterm's mode 1006, which the backend
// turns on); its parameters are read as characters.
constexpr void AddMouseReportStart(TerminalSequenceTable& table) {
  AddSequence(table, TerminalSequence{"\x1b[<", KeyEvent{KeyEvent::Kind::MouseStart}});
}

constexpr TerminalSequenceTable BuildTerminalSequences() {
  TerminalSequenceTable table;
  AddFinalLetterKeys(table);
  AddTildeKeys(table);
  AddKeypadCharacters(table);
  AddAltCharacters(table);
  AddPasteBrackets(table);
  AddMouseReportStart(table);
  return table;
}

KeyEvent DecodeCursesKeyCode(int code) {
  int index = code - FirstSequenceKeyCode();
  if (index >= 0 && index < TerminalSequences.count)
    return TerminalSequences.entries[index].event;
  const LibraryKeyCodesRecord& library = LibraryKeyCodes;
  for (int n = 0; n < 12; ++n) {
    if (code == library.function[n])
      return NamedKey(static_cast<BaseKey>(static_cast<int>(BaseKey::F1) + n));
  }
  const std::pair<int, KeyEvent> named[] = {
      {library.up, NamedKey(BaseKey::Up)},
      {library.down, NamedKey(BaseKey::Down)},
      {library.left, NamedKey(BaseKey::Left)},
      {library.right, NamedKey(BaseKey::Right)},
      {library.home, NamedKey(BaseKey::Home)},
      {library.keypad7, NamedKey(BaseKey::Home)},
      {library.end, NamedKey(BaseKey::End)},
      {library.keypad1, NamedKey(BaseKey::End)},
      {library.pageUp, NamedKey(BaseKey::PageUp)},
      {library.keypad9, NamedKey(BaseKey::PageUp)},
      {library.pageDown, NamedKey(BaseKey::PageDown)},
      {library.keypad3, NamedKey(BaseKey::PageDown)},
      {library.insert, NamedKey(BaseKey::Insert)},
      {library.del, NamedKey(BaseKey::Delete)},
      {library.backTab, NamedKey(BaseKey::Tab, Modifier::Shift)},
      {library.backspace, CharacterKey(0x08)},
      {library.enter, CharacterKey(0x0D)},
      {library.resize, KeyEvent{KeyEvent::Kind::Resize}},
  };
  for (const auto& [libraryCode, event] : named) {
    if (code == libraryCode)
      return event;
  }
  return KeyEvent{};
}

}  // namespace

const TerminalSequenceTable TerminalSequences = BuildTerminalSequences();
LibraryKeyCodesRecord LibraryKeyCodes;

int FirstSequenceKeyCode() {
  return LibraryKeyCodes.firstFree;
}

KeyEvent DecodeCursesInput(bool isKeyCode, uint32_t value) {
  if (isKeyCode)
    return DecodeCursesKeyCode(static_cast<int>(value));
  return CharacterKey(value);
}

KeyEvent AltForm(const KeyEvent& key) {
  switch (key.kind) {
    case KeyEvent::Kind::Named:
      return NamedKey(key.key, Modifier::Alt);
    case KeyEvent::Kind::Character:
    case KeyEvent::Kind::AltCharacter:
      return AltCharacterKey(key.character);
    default:
      return key;
  }
}

// Button bits: 0 to 2 left, middle, right (3 a release without a button),
// 32 a move with the button held, 64 the wheel; 4, 8 and 16 the modifiers.
std::optional<MouseReport> ParseSgrMouse(std::string_view parameters, char final) {
  int values[3] = {};
  int count = 0;
  bool digits = false;
  for (char c : parameters) {
    if (c == ';') {
      if (!digits || ++count == 3)
        return std::nullopt;
      digits = false;
    } else if (c >= '0' && c <= '9' && values[count] < 10000) {
      values[count] = values[count] * 10 + (c - '0');
      digits = true;
    } else {
      return std::nullopt;
    }
  }
  if (count != 2 || !digits || (final != 'M' && final != 'm'))
    return std::nullopt;
  int button = values[0] & 3;
  using Kind = MouseReport::Kind;
  Kind kind = Kind::Other;
  if (values[0] & 64)
    kind = button == 0 ? Kind::WheelUp : button == 1 ? Kind::WheelDown : Kind::Other;
  else if (button != 0)
    kind = Kind::Other;
  else if (final == 'm')
    kind = Kind::Release;
  else
    kind = (values[0] & 32) ? Kind::Drag : Kind::Press;
  return MouseReport{kind, values[1], values[2]};
}

namespace {

// Up to three numbers: the key, the modifiers and the event; a field left
// out keeps its default of 1, and the key's alternate forms after ':' are
// passed over.
struct ProtocolFields {
  int key = 1;
  int modifiers = 1;
  int event = 1;
};

std::optional<ProtocolFields> ReadProtocolFields(std::string_view parameters) {
  int values[3] = {1, 1, 1};
  int field = 0;           // 0 key, 1 modifiers, 2 event
  bool alternate = false;  // in the key's alternate forms
  bool started = false;
  for (char c : parameters) {
    if (c == ';') {
      if (++field > 1)
        return std::nullopt;
      started = alternate = false;
    } else if (c == ':') {
      if (field == 0)
        alternate = true;
      else if (++field > 2)
        return std::nullopt;
      started = false;
    } else if (c >= '0' && c <= '9') {
      if (alternate)
        continue;
      int& value = values[field];
      value = started ? value * 10 + (c - '0') : c - '0';
      started = true;
      if (value > 0x10FFFF)
        return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return ProtocolFields{values[0], values[1], values[2]};
}

std::optional<KeyEvent> ProtocolTextKey(int code, Modifier modifier) {
  if (code < 0x20 && code != 0x08 && code != 0x09 && code != 0x0D && code != 0x1B)
    return std::nullopt;
  if (code >= 0xE000 && code <= 0xF8FF)  // the keys without text: keypad, media, modifiers
    return std::nullopt;
  auto c = static_cast<char32_t>(code);
  bool letter = c >= 'a' && c <= 'z';
  if (modifier == Modifier::Alt)
    return AltCharacterKey(c);
  if (modifier == Modifier::Ctrl && letter)
    return CharacterKey(c - 'a' + 1);
  if (modifier == Modifier::Shift && letter)
    return CharacterKey(c - 'a' + 'A');
  return CharacterKey(c);
}

std::optional<KeyEvent> ProtocolNamedKey(const ProtocolFields& fields, char final) {
  Modifier modifier = ModifierFor(fields.modifiers);
  if (final == '~') {
    for (const TildeKey& k : TildeKeys)
      if (k.number == fields.key)
        return NamedKey(k.key, modifier);
    return std::nullopt;
  }
  if (fields.key != 1)
    return std::nullopt;
  for (const FinalLetterKey& k : FinalLetterKeys)
    if (k.letter == final)
      return NamedKey(k.key, modifier);
  return std::nullopt;
}

}  // namespace

std::optional<KeyEvent> ParseProtocolKey(std::string_view parameters, char final) {
  auto fields = ReadProtocolFields(parameters);
  if (!fields || fields->modifiers < 1 || fields->event < 1 || fields->event > 3)
    return std::nullopt;
  auto key = final == 'u' ? ProtocolTextKey(fields->key, ModifierFor(fields->modifiers))
                          : ProtocolNamedKey(*fields, final);
  if (key)
    key->released = fields->event == 3;
  return key;
}

std::optional<BiosKey> ToBiosKey(const KeyEvent& event) {
  switch (event.kind) {
    case KeyEvent::Kind::Named:
      return PcKeyTable[static_cast<int>(event.key)][static_cast<int>(event.modifier)];
    case KeyEvent::Kind::Character:
      return TypedCharacterKey(event.character);
    case KeyEvent::Kind::AltCharacter: {
      auto scan = AltScanFor(event.character);
      if (!scan)
        return std::nullopt;
      return Scan(*scan);
    }
    default:
      return std::nullopt;
  }
}
