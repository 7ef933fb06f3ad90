// The settings reader on any file: every setting ends within its range, a
// file of 35 bytes or more gives its colour table, and what is read is
// written and read back unchanged.
#include <cstring>

#include "fuzz_support.h"
#include "shell/settings.h"

namespace {

struct SettingsCopy {
  uint8_t colours[ColourEntries];
  uint8_t rows, customFont, colouredSyntax;
};

SettingsCopy CurrentSettings() {
  SettingsCopy copy;
  std::memcpy(copy.colours, ColourTable, sizeof copy.colours);
  copy.rows = SessionState.ScreenRows;
  copy.customFont = SessionState.CustomFont;
  copy.colouredSyntax = SessionState.ColouredSyntax;
  return copy;
}

bool operator==(const SettingsCopy& a, const SettingsCopy& b) {
  return std::memcmp(a.colours, b.colours, sizeof a.colours) == 0 && a.rows == b.rows &&
         a.customFont == b.customFont && a.colouredSyntax == b.colouredSyntax;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchDirectory();
  WriteWholeFile(SettingsFileName, {reinterpret_cast<const char*>(data), size});
  ResetSessionState();
  ResetSettings();
  ReadSettings();
  SettingsCopy read = CurrentSettings();
  FUZZ_CHECK(read.rows == 25 || read.rows == 50);
  FUZZ_CHECK(read.customFont <= 1 && read.colouredSyntax <= 1);
  if (size >= SettingsFileBytes)
    FUZZ_CHECK(std::memcmp(read.colours, data, ColourEntries) == 0);

  std::string error;
  FUZZ_CHECK(WriteSettings(error));
  FUZZ_CHECK(ReadWholeFile(SettingsFileName).size() == SettingsFileBytes);
  ResetSessionState();
  ResetSettings();
  ReadSettings();
  FUZZ_CHECK(CurrentSettings() == read);
  return 0;
}
