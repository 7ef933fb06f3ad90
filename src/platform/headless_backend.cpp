#include "platform/headless_backend.h"

#include <cstring>

void HeadlessBackend::Present(const ScreenPicture& picture) {
  lastPicture = picture;
}

BiosKey HeadlessBackend::ReadKey(const ScreenPicture& picture) {
  lastPicture = picture;
  if (keys.empty() && endSignal != 0) {
    int signal = endSignal;
    endSignal = 0;
    PassEndRequest(signal);
    throw EndedBySignal{signal};
  }
  if (keys.empty())
    throw ScriptExhausted{};
  BiosKey key = keys.front();
  keys.pop_front();
  if (key.character == 0 && key.scan == MouseReportScan && !mouseReports.empty()) {
    lastMouseReport = mouseReports.front();
    mouseReports.pop_front();
  }
  ++keysRead;
  return key;
}

void HeadlessBackend::LoadCharacterSet(const uint8_t* glyphs) {
  customCharacterSet = glyphs != nullptr;
  if (glyphs == nullptr)
    return;
  std::memcpy(characterSet, glyphs, CharacterSetBytes);
  ++characterSetLoads;
}

std::string HeadlessBackend::TakePastedText() {
  if (pastes.empty())
    return "";
  std::string text = std::move(pastes.front());
  pastes.pop_front();
  return text;
}
