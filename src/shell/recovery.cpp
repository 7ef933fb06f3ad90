#include "shell/recovery.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/edit_window.h"
#include "platform/files.h"
#include "platform/helpers.h"
#include "screen/frames.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/source_file.h"
#include "ui/store_screens.h"

namespace {

constexpr uint8_t BoxAttribute = 0x4F;  // white on red, as every warning
constexpr int TextWidth = 70;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True for Enter (load the copy), false for Esc (keep the file).
bool AskWhatToKeep(const std::string& copy) {
  std::vector<std::string> lines = {
      "A save of " + SourcePath + " was interrupted: its full text is in",
      copy,
      "",
      "Enter: load that text into the editor (save it with F2);",
      "Esc:   keep the file as it is and remove the copy.",
  };
  int height = static_cast<int>(lines.size()) + 4;
  int x1 = (ScreenColumns - TextWidth - 6) / 2 + 1;
  int y1 = (ScreenHeight - height) / 2 + 1;
  SaveScreen(0);
  DrawFrame(x1, y1, x1 + TextWidth + 5, y1 + height - 1, BoxAttribute, DoubleFrame, true, true,
            " Recovery ", BoxAttribute);
  for (size_t i = 0; i < lines.size(); ++i)
    PutText(x1 + 3, y1 + 2 + static_cast<int>(i), BoxAttribute,
            std::string_view(lines[i]).substr(0, TextWidth));
  KeyCode key;
  do {
    key = GetKey();
  } while (!(key == KeyEnter) && !(key == KeyEsc));
  RestoreScreen(0);
  return key == KeyEnter;
}

// The copy's text comes into the store as a load brings it; it counts as a
// change, for a hang-up keeps it and leaving warns of nothing saved.
void LoadRecoveryCopy(const std::string& copy) {
  std::string source = SourcePath;
  SourcePath = copy;
  LoadWithProgress();
  SourcePath = source;
  DrawEditWindow();
  ShowLoadOutcome();
  if (!LoadReport.failed)
    SessionState.TextChanged = 1;
}

}  // namespace

void OfferRecoveryCopy() {
  RemoveStaleTemporaries(SourcePath);
  RemoveStaleTemporaries(SourcePath + ".save");
  std::string copy = RecoveryCopyPath(SourcePath);
  RemoveStaleTemporaries(copy);
  if (!IsRegularFile(copy))
    return;
  if (FileBytes(copy) == FileBytes(SourcePath)) {
    unlink(copy.c_str());
    return;
  }
  if (AskWhatToKeep(copy))
    LoadRecoveryCopy(copy);
  else
    unlink(copy.c_str());
}
