#include "screen/keyboard.h"

#include "platform/platform.h"
#include "screen/text_screen.h"

KeyCode GetKey() {
  BiosKey key = ActiveBackend().ReadKey(CurrentPicture());
  // E0h marks the separate cursor block of an enhanced keyboard.
  if (key.character == 0 || key.character == 0xE0)
    return KeyCode::Scan(key.scan);
  return KeyCode::Char(key.character);
}

KeyCode WaitForEnterOrEsc() {
  KeyCode key;
  do
    key = GetKey();
  while (!(key == KeyEnter || key == KeyEsc));
  return key;
}
