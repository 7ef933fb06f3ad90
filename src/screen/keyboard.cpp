/*
 * Turns the active backend's keystrokes into KeyCode values and passes pastes, mouse reports and
 * clipboard text between it and the callers. GetKey hands over the current picture with each read,
 * so the backend has the latest screen to show while it waits.
 */
#include "screen/keyboard.h"

#include "platform/cp437.h"
#include "platform/platform.h"
#include "screen/text_screen.h"

KeyCode GetKey() {
  return KeyCodeOf(ActiveBackend().ReadKey(CurrentPicture()));
}

KeyCode KeyCodeOf(BiosKey key) {
  // E0h marks the separate cursor block of an enhanced keyboard.
  if (key.character == 0 || key.character == 0xE0)
    return KeyCode::Scan(key.scan);
  return KeyCode::Char(key.character);
}

MouseReport LastMouseReport() {
  return ActiveBackend().LastMouseReport();
}

KeyCode LastReleasedKey() {
  return KeyCodeOf(ActiveBackend().LastReleasedKey());
}

std::string TakePastedText() {
  return ActiveBackend().TakePastedText();
}

void OfferToTerminalClipboard(const std::vector<std::string>& lines) {
  std::string text;
  // The line end goes before each line but the first, so the text has none after its last line.
  for (size_t i = 0; i < lines.size(); ++i)
    text += (i > 0 ? "\n" : "") + Cp437ToUtf8(lines[i]);
  ActiveBackend().OfferClipboardText(text);
}

KeyCode WaitForEnterOrEsc() {
  KeyCode key;
  do
    key = GetKey();
  while (!(key == KeyEnter || key == KeyEsc));
  return key;
}
