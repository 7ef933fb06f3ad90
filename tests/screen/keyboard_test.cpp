#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include "platform/headless_backend.h"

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

}  // namespace
