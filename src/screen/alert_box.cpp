/*
 * Shows a modal message: sizes a centred box to its text, draws it over the page, waits on the
 * keyboard and then puts back page and cursor. The page is kept in save slot 0 meanwhile, so
 * whatever that slot held before is overwritten.
 */
#include "screen/alert_box.h"

#include <algorithm>
#include <cstdint>

#include "screen/frames.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"

namespace {

constexpr uint8_t AlertAttribute = 0x4F;  // white on red
// At 70 the frame runs from column 3 to 78 and the shadow ends at column 80.
constexpr int WidestText = 70;            // the box and its shadow stay on the screen
constexpr std::string_view ContinueHint = "Press Enter to continue.";

int WidestLine(const std::vector<std::string>& lines) {
  size_t widest = ContinueHint.size();
  for (const std::string& line : lines)
    widest = std::max(widest, line.size());
  return static_cast<int>(std::min<size_t>(widest, WidestText));
}

}  // namespace

void ShowAlertBox(std::string_view title, const std::vector<std::string>& lines) {
  int textWidth = WidestLine(lines);
  // The 5 are two frame rows, a blank row above and below the lines, and the hint.
  int height = static_cast<int>(lines.size()) + 5;
  int x1 = (ScreenColumns - textWidth - 6) / 2 + 1;
  int x2 = x1 + textWidth + 5;
  int y1 = std::max(2, (ScreenHeight - height) / 2 + 1);
  int y2 = y1 + height - 1;
  // The saved page holds only cells, so the cursor shape has to be kept separately.
  uint8_t shape = VideoState.cursorShape;

  SaveScreen(0);
  SetCursorShape(0);
  DrawFrame(x1, y1, x2, y2, AlertAttribute, DoubleFrame, true, true, title, AlertAttribute);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    PutText(x1 + 3, y1 + 2 + static_cast<int>(i), AlertAttribute, line.substr(0, textWidth));
  }
  PutText(x1 + 3, y2 - 1, AlertAttribute, ContinueHint);
  WaitForEnterOrEsc();
  SetCursorShape(shape);
  RestoreScreen(0);
}
