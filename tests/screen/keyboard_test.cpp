#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/headless_backend.h"
#include "platform/key_decoder.h"

namespace {

struct KeyCase {
  BiosKey input;
  KeyCode expected;
};

TEST(GetKey, CharacterOrZeroAndScanCode) {
  const KeyCase cases[] = {
      {{'a', 0x1E}, KeyCode::Char('a')},
      {{13, 0xE0}, KeyEnter},            // keypad Enter
      {{0xE0, 0x48}, KeyUp},             // grey cursor key
      {{0x00, 0x48}, KeyUp},             // keypad twin
      {{0x00, 0x21}, KeyAltF},           // Alt keys never give their letter
      {{0xE0, 0x00}, KeyCode::Scan(0)},  // E0h typed with Alt on the keypad is no character
  };
  HeadlessBackend backend;
  UseBackend(&backend);
  for (const KeyCase& c : cases)
    backend.keys.push_back(c.input);
  for (const KeyCase& c : cases) {
    EXPECT_EQ(GetKey(), c.expected)
        << "character " << int(c.input.character) << " scan " << int(c.input.scan);
  }
  UseBackend(nullptr);
}

TEST(KeyCode, TypedCharactersAreOneCharacterFromBlankToFEh) {
  EXPECT_TRUE(KeyCode::Char(' ').IsTypedCharacter());
  EXPECT_TRUE(KeyCode::Char(0xFE).IsTypedCharacter());
  EXPECT_FALSE(KeyCode::Char(0xFF).IsTypedCharacter());
  EXPECT_FALSE(KeyCode::Char(0x1F).IsTypedCharacter());
  EXPECT_FALSE(KeyDelete.IsTypedCharacter());
  EXPECT_FALSE(KeyCode::Char(0) == KeyCode::Scan(0));
}

// Every character a terminal can send, as far as code page 437 reaches:
// what reaches the editor as a typed character must be the code whose glyph
// was typed, so no control code (DEL among them) is ever inserted as text.
TEST(GetKey, TypedCharactersReachTheEditorAsTheirOwnGlyph) {
  HeadlessBackend backend;
  UseBackend(&backend);
  int typed = 0;
  for (char32_t c = 0; c < 0x2600; ++c) {
    std::optional<BiosKey> key = ToBiosKey(DecodeCursesInput(false, c));
    if (!key)
      continue;
    backend.keys.push_back(*key);
    KeyCode code = GetKey();
    if (!code.IsTypedCharacter())
      continue;
    ++typed;
    EXPECT_EQ(Cp437ToUnicode(code.chars[0]), c)
        << "typed U+" << std::hex << uint32_t{c} << " reaches the editor as " << int{code.chars[0]};
  }
  // 20h..FEh, except E0h (alpha): the PC keyboard marks the cursor block with
  // that character code, so it never comes as a character.
  EXPECT_EQ(typed, 0xFE - 0x20);
  UseBackend(nullptr);
}

}  // namespace
