/*
 * Tests the path from terminal input to PC keys: curses codes, characters and escape sequences
 * become a KeyEvent, and ToBiosKey turns that into a character and scan code, or nothing where the
 * PC has no such key. Registered sequences are looked up in TerminalSequences and also decoded
 * through the key codes assigned to them. Mouse reports and key reports with releases carry
 * varying numbers, so they have parsers of their own, tested on the text after their opening
 * bytes. The KeyDecoder tests need UseCursesKeyCodes to have run first.
 */
#include "platform/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "platform/terminal_backend.h"

namespace {

// The decoder reads the terminal library's key codes from the record that
// the terminal backend fills.
class KeyDecoder : public ::testing::Test {
 protected:
  void SetUp() override { UseCursesKeyCodes(); }
};

// Spells out Esc, since a raw one in a failure message would be obeyed by the terminal that shows
// it.
std::string Printable(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\x1b') {
      out += "ESC ";
    } else {
      out += c;
    }
  }
  return out;
}

// Compares keys as text so that a failure shows both bytes and a missing key has a form too:
// Enter, {13, 0x1C}, gives "0D/1C".
std::string KeyText(const std::optional<BiosKey>& key) {
  if (!key)
    return "no key";
  char text[16];
  std::snprintf(text, sizeof text, "%02X/%02X", key->character, key->scan);
  return text;
}

// Compares whole texts, so the start of a registered sequence is not found. The result points into
// the table itself, and is null for an unregistered sequence.
const TerminalSequence* FindSequence(std::string_view text) {
  for (int i = 0; i < TerminalSequences.count; ++i) {
    if (text == TerminalSequences.entries[i].text)
      return &TerminalSequences.entries[i];
  }
  return nullptr;
}

// Character 0 means that the scan code alone tells the key; scan 0 goes with keys known by their
// character, such as '+' from the keypad.
struct SequenceCase {
  std::string_view sequence;
  uint8_t character;
  uint8_t scan;
};

// What the terminal sends (xterm, tmux, screen, rxvt forms) and the PC key it is.
constexpr SequenceCase SequenceCases[] = {
    {"\033[A", 0, 0x48},     {"\033OA", 0, 0x48},     {"\033[1;2A", 0, 0xB0},
    {"\033[1;3A", 0, 0x98},  {"\033[1;5D", 0, 0x73},  {"\033[1;5C", 0, 0x74},
    {"\033[1;6D", 0, 0x73},  {"\033[1;7C", 0, 0x9D},  {"\033[1;5H", 0, 0x77},
    {"\033[1;5F", 0, 0x75},  {"\033[5;5~", 0, 0x84},  {"\033[6;5~", 0, 0x76},
    {"\033[3;5~", 0, 0x93},  {"\033[2~", 0, 0x52},    {"\033[1~", 0, 0x47},
    {"\033[4~", 0, 0x4F},    {"\033[7~", 0, 0x47},    {"\033[8~", 0, 0x4F},
    {"\033OH", 0, 0x47},     {"\033[F", 0, 0x4F},     {"\033OP", 0, 0x3B},
    {"\033[11~", 0, 0x3B},   {"\033[1;5P", 0, 0x5E},  {"\033[1;3P", 0, 0x68},
    {"\033[1;2P", 0, 0x54},  {"\033[1;2S", 0, 0x57},  {"\033[15;5~", 0, 0x62},
    {"\033[12~", 0, 0x3C},   {"\033[13~", 0, 0x3D},   {"\033[14~", 0, 0x3E},
    {"\033[15~", 0, 0x3F},   {"\033[17~", 0, 0x40},   {"\033[18~", 0, 0x41},
    {"\033[19~", 0, 0x42},   {"\033[20~", 0, 0x43},   {"\033[3~", 0, 0x53},
    {"\033[5~", 0, 0x49},    {"\033[6~", 0, 0x51},    {"\033[21~", 0, 0x44},
    {"\033[21;3~", 0, 0x71}, {"\033[23;2~", 0, 0x87}, {"\033[24~", 0, 0x86},
    {"\033q", 0, 0x10},      {"\033p", 0, 0x19},      {"\033a", 0, 0x1E},
    {"\033l", 0, 0x26},      {"\033z", 0, 0x2C},      {"\033m", 0, 0x32},
    {"\033f", 0, 0x21},      {"\033F", 0, 0x21},      {"\033x", 0, 0x2D},
    {"\0331", 0, 0x78},      {"\0332", 0, 0x79},      {"\0330", 0, 0x81},
    {"\033-", 0, 0x82},      {"\033=", 0, 0x83},      {"\033OM", 13, 0x1C},
    {"\033Op", '0', 0},      {"\033Ok", '+', 0},      {"\033[18;3~", 0, 0x6E},
    {"\033[19;3~", 0, 0x6F},
};

// Shift with the grey keys: the editor's selection and clipboard keys.
constexpr SequenceCase ShiftSequenceCases[] = {
    {"\033[1;2B", 0, 0xB1}, {"\033[1;2D", 0, 0xB2}, {"\033[1;2C", 0, 0xB3}, {"\033[1;2H", 0, 0xB4},
    {"\033[1;2F", 0, 0xB5}, {"\033[5;2~", 0, 0xB6}, {"\033[6;2~", 0, 0xB7}, {"\033[2;2~", 0, 0xB8},
    {"\033[3;2~", 0, 0xB9}, {"\033[2;5~", 0, 0x92},
};

// The number after the semicolon is 1 plus the modifiers: Shift 1, Alt 2, Ctrl 4. So ESC [1;5D is
// Ctrl+Left, 73h. In combinations Ctrl hides Shift, as 1;6D also gives 73h, and Alt hides Ctrl, as
// 1;7C gives the Alt+Right code 9Dh.
void ExpectPcKeys(const SequenceCase* cases, size_t count) {
  for (const SequenceCase& c : std::span(cases, count)) {
    const TerminalSequence* entry = FindSequence(c.sequence);
    // A failure here leaves this function before entry is used, skipping the rest of this table,
    // but the caller still goes on to its next table.
    ASSERT_NE(entry, nullptr) << "not registered: " << Printable(c.sequence);
    BiosKey expected{c.character, c.scan};
    EXPECT_EQ(KeyText(ToBiosKey(entry->event)), KeyText(expected)) << Printable(c.sequence);
  }
}

TEST_F(KeyDecoder, TerminalSequencesGiveTheirPcKeys) {
  ExpectPcKeys(SequenceCases, std::size(SequenceCases));
  ExpectPcKeys(ShiftSequenceCases, std::size(ShiftSequenceCases));
}

// The terminal library matches sequences in a tree: a sequence that is the
// start of another, or registered twice, would swallow or hide keys.
TEST_F(KeyDecoder, NoTerminalSequenceIsThePrefixOfAnother) {
  // With an empty table the loops below would pass without checking anything.
  ASSERT_GT(TerminalSequences.count, 0);
  for (int i = 0; i < TerminalSequences.count; ++i) {
    std::string_view a = TerminalSequences.entries[i].text;
    // A lone Esc would be the prefix of the other sequences.
    ASSERT_GE(a.size(), 2u);
    EXPECT_EQ(a[0], '\x1b') << Printable(a);
    for (int j = 0; j < TerminalSequences.count; ++j) {
      std::string_view b = TerminalSequences.entries[j].text;
      // Skips by index, not by text, so a sequence registered twice still fails: equal texts begin
      // with each other.
      if (i == j)
        continue;
      EXPECT_FALSE(b.starts_with(a)) << Printable(a) << " begins " << Printable(b);
    }
  }
}

struct KeyCodeCase {
  int code;
  std::optional<BiosKey> expected;
};

TEST_F(KeyDecoder, CursesKeyCodesGiveTheirPcKeys) {
  // F1 to F10 run on from 3Bh, so F10 is 3Bh + 9 = 44h, but F11 jumps to 85h and cannot be
  // computed the same way. The last case is the first code after the registered sequences, which
  // must not read past the table.
  const KeyCodeCase cases[] = {
      {KEY_UP, BiosKey{0, 0x48}},
      {KEY_DOWN, BiosKey{0, 0x50}},
      {KEY_LEFT, BiosKey{0, 0x4B}},
      {KEY_RIGHT, BiosKey{0, 0x4D}},
      {KEY_HOME, BiosKey{0, 0x47}},
      {KEY_END, BiosKey{0, 0x4F}},
      {KEY_PPAGE, BiosKey{0, 0x49}},
      {KEY_NPAGE, BiosKey{0, 0x51}},
      {KEY_IC, BiosKey{0, 0x52}},
      {KEY_DC, BiosKey{0, 0x53}},
      {KEY_A1, BiosKey{0, 0x47}},
      {KEY_C3, BiosKey{0, 0x51}},
      {KEY_F(1), BiosKey{0, 0x3B}},
      {KEY_F(2), BiosKey{0, 0x3C}},
      {KEY_F(10), BiosKey{0, 0x44}},
      {KEY_F(11), BiosKey{0, 0x85}},
      {KEY_F(12), BiosKey{0, 0x86}},
      {KEY_BTAB, BiosKey{0, 0x0F}},
      {KEY_BACKSPACE, BiosKey{8, 0x0E}},
      {KEY_ENTER, BiosKey{13, 0x1C}},
      {KEY_F(13), std::nullopt},
      {KEY_MOUSE, std::nullopt},
      {FirstSequenceKeyCode() + TerminalSequences.count, std::nullopt},
  };
  for (const KeyCodeCase& c : cases) {
    EXPECT_EQ(KeyText(ToBiosKey(DecodeCursesInput(true, c.code))), KeyText(c.expected))
        << "key code " << c.code;
  }
}

TEST_F(KeyDecoder, RegisteredCodesDecodeToTheirSequence) {
  // Entry i has the code FirstSequenceKeyCode() + i, so the order of the table ties registration
  // to decoding.
  for (int i = 0; i < TerminalSequences.count; ++i) {
    EXPECT_EQ(DecodeCursesInput(true, FirstSequenceKeyCode() + i),
              TerminalSequences.entries[i].event)
        << Printable(TerminalSequences.entries[i].text);
  }
  // A resize arrives as a key code but must stay an event of its own.
  EXPECT_EQ(DecodeCursesInput(true, KEY_RESIZE).kind, KeyEvent::Kind::Resize);
}

struct CharacterCase {
  char32_t typed;
  std::optional<BiosKey> expected;
};

TEST_F(KeyDecoder, TypedCharactersGiveCodePage437Keys) {
  // Typed 7Fh is Backspace, while the glyph ⌂ gives character 7Fh. Glyphs whose code lies below
  // 20h give no key, because they would pass for control keys: ♪ is 0Dh in the code page, the
  // character of Enter. The euro sign has no code there at all.
  const CharacterCase cases[] = {
      {0x7F, BiosKey{8, 0x0E}},  {0x08, BiosKey{8, 0x0E}}, {0x0D, BiosKey{13, 0x1C}},
      {0x0A, BiosKey{13, 0x1C}}, {0x09, BiosKey{9, 0x0F}}, {0x1B, BiosKey{27, 0x01}},
      {0x19, BiosKey{25, 0}},    {0x01, BiosKey{1, 0}},    {0x00, BiosKey{0, 0x03}},
      {'a', BiosKey{'a', 0}},    {'~', BiosKey{'~', 0}},   {U'é', BiosKey{0x82, 0}},
      {U'ü', BiosKey{0x81, 0}},  {U'£', BiosKey{0x9C, 0}}, {U'ß', BiosKey{0xE1, 0}},
      {U'α', BiosKey{0xE0, 0}},  {U'⌂', BiosKey{0x7F, 0}}, {U'☺', std::nullopt},
      {U'♪', std::nullopt},      {U'€', std::nullopt},     {0x1F600, std::nullopt},
  };
  for (const CharacterCase& c : cases) {
    EXPECT_EQ(KeyText(ToBiosKey(DecodeCursesInput(false, c.typed))), KeyText(c.expected))
        << "typed U+" << std::hex << static_cast<uint32_t>(c.typed);
  }
}

// What follows an Esc at once, as the terminal library hands it over, and
// the PC key of the pair: the Alt form, never the plain key after an Esc.
TEST_F(KeyDecoder, EscapeWithAKeyIsItsAltForm) {
  struct Case {
    // Needed because the two ranges overlap: KEY_UP in ncurses is 0403 octal, 103h, which is also
    // the character ă.
    bool isKeyCode;
    uint32_t value;
    std::optional<BiosKey> expected;
  };
  // ESC [ and ESC O begin registered sequences, so they cannot be registered themselves, and Alt+[
  // and Alt+O are made here from the second key. Enter keeps its scan code 1Ch and loses its
  // character, but Tab changes from 0Fh to A5h. Where there is no Alt code, as for '!', the result
  // is no key rather than the plain one.
  const Case cases[] = {
      {false, 0x0D, BiosKey{0, 0x1C}},          // Alt+Enter
      {false, 0x0A, BiosKey{0, 0x1C}},          // Alt+Enter, as LF
      {true, KEY_ENTER, BiosKey{0, 0x1C}},      // Alt+keypad Enter
      {false, 0x7F, BiosKey{0, 0x0E}},          // Alt+Backspace
      {true, KEY_BACKSPACE, BiosKey{0, 0x0E}},  // Alt+Backspace, as a key code
      {false, 0x09, BiosKey{0, 0xA5}},          // Alt+Tab
      {false, 0x1B, BiosKey{0, 0x01}},          // Alt+Esc
      {false, '[', BiosKey{0, 0x1A}},
      {false, ']', BiosKey{0, 0x1B}},
      {false, ';', BiosKey{0, 0x27}},
      {false, '\'', BiosKey{0, 0x28}},
      {false, '`', BiosKey{0, 0x29}},
      {false, '\\', BiosKey{0, 0x2B}},
      {false, ',', BiosKey{0, 0x33}},
      {false, '.', BiosKey{0, 0x34}},
      {false, '/', BiosKey{0, 0x35}},
      {false, 'O', BiosKey{0, 0x18}},
      {false, 'f', BiosKey{0, 0x21}},
      {false, '1', BiosKey{0, 0x78}},
      {true, KEY_UP, BiosKey{0, 0x98}},  // Alt+Up sent as ESC ESC [A
      {false, '!', std::nullopt},
      {false, ' ', std::nullopt},
      {false, 0x01, std::nullopt},
      {false, U'é', std::nullopt},
      {true, KEY_MOUSE, std::nullopt},
  };
  for (const Case& c : cases) {
    // The Alt form is made from the event, before the conversion to a PC key.
    KeyEvent alt = AltForm(DecodeCursesInput(c.isKeyCode, c.value));
    EXPECT_EQ(KeyText(ToBiosKey(alt)), KeyText(c.expected))
        << (c.isKeyCode ? "key code " : "character ") << c.value;
  }
}

}  // namespace

namespace {

TEST(PasteBrackets, TheirSequencesAreEventsOfTheirOwnAndNoKey) {
  const TerminalSequence* start = FindSequence("\033[200~");
  const TerminalSequence* end = FindSequence("\033[201~");
  ASSERT_NE(start, nullptr);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(start->event.kind, KeyEvent::Kind::PasteStart);
  EXPECT_EQ(end->event.kind, KeyEvent::Kind::PasteEnd);
  // A bracket that gave a key would add a keystroke to the pasted text.
  EXPECT_FALSE(ToBiosKey(start->event).has_value());
}

}  // namespace

namespace {

TEST(SgrMouse, ReportsReadAsPressesDragsReleasesAndTheWheel) {
  using Kind = MouseReport::Kind;
  struct Case {
    std::string_view parameters;
    char final;
    std::optional<MouseReport> report;
  };
  // The parameters are button, column and row, and the final letter tells press from release. In
  // the button number 32 marks movement, so 32 is a drag with button 0; 64 and 65 are the wheel;
  // 16 is the Ctrl modifier, which leaves a press a press. Exactly three numbers are accepted,
  // none of them empty.
  const Case cases[] = {
      {"0;10;5", 'M', MouseReport{Kind::Press, 10, 5}},
      {"0;10;5", 'm', MouseReport{Kind::Release, 10, 5}},
      {"32;11;5", 'M', MouseReport{Kind::Drag, 11, 5}},
      {"64;1;1", 'M', MouseReport{Kind::WheelUp, 1, 1}},
      {"65;80;50", 'M', MouseReport{Kind::WheelDown, 80, 50}},
      {"2;3;4", 'M', MouseReport{Kind::Other, 3, 4}},
      {"16;3;4", 'M', MouseReport{Kind::Press, 3, 4}},
      {"0;10", 'M', std::nullopt},
      {"0;10;5;1", 'M', std::nullopt},
      {"0;;5", 'M', std::nullopt},
      {"0;a;5", 'M', std::nullopt},
      {"0;10;5", 'x', std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseSgrMouse(c.parameters, c.final), c.report) << c.parameters << c.final;
  // Just the opening bytes can be registered, as the numbers after them differ from report to
  // report.
  const TerminalSequence* start = FindSequence("\033[<");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->event.kind, KeyEvent::Kind::MouseStart);
}

}  // namespace

namespace {

// Keys as a terminal sends them once key releases are asked for, after
// their ESC [; a repeat is a press, the modifiers and the event default
// to none and a press.
TEST(ProtocolKeys, PressesRepeatsAndReleasesGiveTheirPcKeys) {
  struct Case {
    std::string_view parameters;
    char final;
    std::optional<BiosKey> key;
    // Stays false in the rejected cases, even where their text asks for a release.
    bool released = false;
  };
  const BiosKey x{'x', 0};
  // The form is key;modifiers:event, with event 1 a press, 2 a repeat and 3 a release. Modifiers
  // are again 1 plus their bits: 2 is Shift, so 120;2:3 releases 'X', and 65 is 1 + 64, Caps Lock.
  // With 5, Ctrl, 'x' keeps its low five bits: 78h becomes 18h. Cursor letters need 1 as their
  // first number, so 2;1:3A is refused.
  const Case cases[] = {
      {"120", 'u', x},
      {"120;1", 'u', x},
      {"120;1:1", 'u', x},
      {"120;1:2", 'u', x},
      {"120;1:3", 'u', x, true},
      {"120;2:3", 'u', BiosKey{'X', 0}, true},
      {"120;65:3", 'u', x, true},  // Caps Lock is no modifier of the PC key
      {"120;5", 'u', BiosKey{0x18, 0}},
      {"122;1:3", 'u', BiosKey{'z', 0}, true},
      {"13;1:3", 'u', BiosKey{13, 0x1C}, true},
      {"127;1:2", 'u', BiosKey{8, 0x0E}},
      {"127;1:3", 'u', BiosKey{8, 0x0E}, true},
      {"27", 'u', BiosKey{27, 0x01}},
      {"49;3", 'u', BiosKey{0, 0x78}},  // Alt+1
      {"1;1:3", 'A', BiosKey{0, 0x48}, true},
      {"1;1:2", 'D', BiosKey{0, 0x4B}},
      {"1;2:1", 'C', BiosKey{0, 0xB3}},
      {"1;5:3", 'B', BiosKey{0, 0x91}, true},
      {"1;3", 'A', BiosKey{0, 0x98}},
      {"20;1:3", '~', BiosKey{0, 0x43}, true},  // F9
      {"57399;1:3", 'u', std::nullopt},         // a keypad key without text
      {"120;1:4", 'u', std::nullopt},
      {"2;1:3", 'A', std::nullopt},
      {"99;1:3", '~', std::nullopt},
      {"120;x", 'u', std::nullopt},
      {"120;1;1", 'u', std::nullopt},
      {"7", 'u', std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<KeyEvent> event = ParseProtocolKey(c.parameters, c.final);
    std::string name = std::string(c.parameters) + c.final;
    // A report that does not parse and an event without a PC key both read as "no key", so either
    // step may turn a case down.
    EXPECT_EQ(KeyText(event ? ToBiosKey(*event) : std::nullopt), KeyText(c.key)) << name;
    EXPECT_EQ(event && event->released, c.released) << name;
  }
}

}  // namespace
