/*
 * Plays a scripted session: both ways of reading a key end in NextScriptKey, which throws once the
 * script is empty, so a waiting program cannot hang. Pixel pictures become terminal bytes, worked
 * out against the remembered cells, side rows and status; showing a page clears showingPixels, so
 * the next pixel picture starts from nothing.
 */
#include "platform/headless_backend.h"

#include <cstring>

void HeadlessBackend::Present(const ScreenPicture& picture) {
  lastPicture = picture;
  showingPixels = false;
}

// Sends what a terminal would be sent, to count it.
void HeadlessBackend::PresentPixels(const PixelPicture& picture) {
  if (!showingPixels) {
    pixelCells.clear();
    pixelSide.clear();
  }
  int columns = PixelPictureColumns(picture, terminalColumns);
  std::vector<PixelCell> next;
  LayOutPixelCells(picture, columns, terminalLines, next);
  std::string bytes;
  if (next.size() != pixelCells.size())
    pixelSide.clear();
  AppendPixelChanges(bytes, pixelCells, next, columns, colourDepth);
  AppendPixelSideRows(bytes, pixelSide, picture, terminalColumns);
  if (!showingPixels || pixelStatus != picture.status) {
    pixelStatus = picture.status;
    AppendPixelTextRow(bytes, pixelStatus, picture.statusAttribute, terminalLines - 1, 0,
                       terminalColumns);
  }
  pixelBytes = bytes.size();
  showingPixels = true;
  ++pixelPresents;
}

std::optional<BiosKey> HeadlessBackend::ReadKeyWithin(int) {
  // The time-out marker is taken off the script without counting in keysRead; an empty script is
  // no time-out and throws below.
  if (!keys.empty() && keys.front().character == NoKeyInTime.character &&
      keys.front().scan == NoKeyInTime.scan) {
    keys.pop_front();
    return std::nullopt;
  }
  return NextScriptKey();
}

BiosKey HeadlessBackend::ReadKey(const ScreenPicture& picture) {
  lastPicture = picture;
  showingPixels = false;
  return NextScriptKey();
}

BiosKey HeadlessBackend::NextScriptKey() {
  if (keys.empty() && endSignal != 0) {
    int signal = endSignal;
    // Cleared before the signal is passed on, so a handler that reads another key meets
    // ScriptExhausted, not the same signal again.
    endSignal = 0;
    PassEndRequest(signal);
    throw EndedBySignal{signal};
  }
  if (keys.empty())
    throw ScriptExhausted{};
  BiosKey key = keys.front();
  keys.pop_front();
  // Keys and reports are queued apart and paired here; with no report queued, the previous one
  // stays.
  if (key.character == 0 && key.scan == MouseReportScan && !mouseReports.empty()) {
    lastMouseReport = mouseReports.front();
    mouseReports.pop_front();
  }
  if (key.character == 0 && key.scan == KeyReleaseScan && !releasedKeys.empty()) {
    lastReleasedKey = releasedKeys.front();
    releasedKeys.pop_front();
  }
  ++keysRead;
  return key;
}

void HeadlessBackend::LoadCharacterSet(const uint8_t* glyphs) {
  // Null selects the built-in set; the bytes of the last custom set stay, and no load is counted.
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
