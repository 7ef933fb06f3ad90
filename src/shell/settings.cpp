/*
 * Moves the display settings between the shared globals and a fixed record of 35 bytes: the
 * colours in bytes 0 to 31, then one byte each for rows, font and syntax colouring. Reading needs
 * the complete record before it changes a global and otherwise sets the defaults; writing builds
 * the same layout.
 */
#include "shell/settings.h"

#include <fcntl.h>

#include <cstring>

#include "platform/files.h"
#include "platform/helpers.h"
#include "state/session.h"

const char* const SettingsFileName = "TORVELIX.CFG";

namespace {

constexpr int RowsOffset = 32;
constexpr int CustomFontOffset = 33;
constexpr int ColouredSyntaxOffset = 34;

struct DefaultColour {
  int index;
  uint8_t attribute;
};
constexpr DefaultColour DefaultColours[] = {
    {0, 0x17}, {1, 0x07}, {2, 0x1D}, {3, 0x1D},  {4, 0x1D},  {5, 0x19},
    {6, 0x1F}, {7, 0x1F}, {9, 0x7F}, {10, 0x7F}, {30, 0x1F}, {31, 0x4C},
};

void SetDefaultSettings() {
  // Clearing comes first because the list skips entries 8 and 11 to 29, which would otherwise keep
  // old colours.
  std::memset(ColourTable, 0, sizeof ColourTable);
  for (const DefaultColour& colour : DefaultColours)
    ColourTable[colour.index] = colour.attribute;
  SessionState.ScreenRows = 25;
  SessionState.CustomFont = 0;
  SessionState.ColouredSyntax = 0;
}

// The whole file or nothing: a short or unreadable file counts as missing.
// A read-only file is read too: its settings must not give way to the
// defaults that shutdown would then write.
bool ReadSettingsFile(uint8_t (&bytes)[SettingsFileBytes]) {
  if (!IsRegularFile(SettingsFileName))
    return false;
  int fd = FileOpen(SettingsFileName, O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return false;
  size_t got = 0;
  // Starting at 1 lets the loop begin. A read may deliver fewer bytes than asked, so it repeats
  // until 35 are in or a step of 0 or less ends it.
  ssize_t step = 1;
  while (got < SettingsFileBytes && step > 0) {
    step = FileRead(fd, bytes + got, SettingsFileBytes - got);
    got += step > 0 ? static_cast<size_t>(step) : 0;
  }
  bool closed = FileClose(fd);
  return got == SettingsFileBytes && closed;
}

uint8_t FlagOrOff(uint8_t value) {
  return value <= 1 ? value : 0;
}

}  // namespace

void ReadSettings() {
  uint8_t bytes[SettingsFileBytes];
  if (!ReadSettingsFile(bytes)) {
    SetDefaultSettings();
    return;
  }
  std::memcpy(ColourTable, bytes, ColourEntries);
  uint8_t rows = bytes[RowsOffset];
  // A bad byte costs just its own setting: 40 rows become 25, a flag of 2 becomes 0.
  SessionState.ScreenRows = rows == 25 || rows == 50 ? rows : 25;
  SessionState.CustomFont = FlagOrOff(bytes[CustomFontOffset]);
  SessionState.ColouredSyntax = FlagOrOff(bytes[ColouredSyntaxOffset]);
}

bool WriteSettings(std::string& error) {
  uint8_t bytes[SettingsFileBytes];
  std::memcpy(bytes, ColourTable, ColourEntries);
  bytes[RowsOffset] = SessionState.ScreenRows;
  bytes[CustomFontOffset] = SessionState.CustomFont;
  bytes[ColouredSyntaxOffset] = SessionState.ColouredSyntax;
  AtomicOutput output;
  // Each step runs only if the one before it succeeded, so a failure stops the chain before the
  // commit.
  return AtomicOpen(output, SettingsFileName, error) &&
         AtomicWrite(output, bytes, sizeof bytes, error) && AtomicCommit(output, error);
}
