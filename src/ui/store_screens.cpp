/*
 * Shows loads and saves on the bottom row and reports in alert boxes what went wrong.
 * LoadWithProgress and SaveWithProgress hand a ProgressBarReport to the store's functions, whose
 * Begin, Progress and End calls drive the free functions here. These share one Progress record and
 * screen slot 0, so only one load or save can be on display at a time. ShowLoadOutcome reads
 * LoadReport and belongs after the load.
 */
#include "ui/store_screens.h"

#include <string>
#include <vector>

#include "screen/alert_box.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/line_store.h"
#include "store/source_file.h"
#include "ui/compiled_figures.h"

namespace {

constexpr uint8_t ProgressAttribute = 0x70;
constexpr uint8_t FilledCellAttribute = 0x7F;
constexpr uint8_t BarCharacter = 0x10;
constexpr int BarFirstColumn = 59;
constexpr int BarCells = 21;
constexpr int LinesPerCell = 10;
// The presenter reads the clock; asking it every line would cost more than
// the line itself.
constexpr int LinesPerPresentCheck = 64;

// The bottom-row display of a load or save.
struct ProgressRecord {
  int row = 25;
  int countColumn = 1;
  int barPosition = 1;
  int32_t linesCounted = 0;
};
ProgressRecord Progress;

// Long names would run past column 80 into the next row or the save slots.
void PutOnBottomRow(int x, uint8_t attribute, std::string_view text) {
  // Past the last column the length below would turn negative, and as an unsigned count it would
  // cut nothing.
  if (x > ScreenColumns)
    return;
  PutText(x, Progress.row, attribute, text.substr(0, ScreenColumns - x + 1));
}

void SetBarCell(int position, uint8_t attribute) {
  PutOnBottomRow(BarFirstColumn + position - 1, attribute, std::string(1, BarCharacter));
}

std::vector<std::string> LoadFailureText() {
  return {"Cannot load " + SourcePath + ":", LoadReport.failure,
          "The text in the editor is unchanged."};
}

void ClearToPlainScreen() {
  // The rows are set first so that the fill is of the 25-row screen.
  SetScreenRows(25);
  FillScreen(0x07, ' ');
}

}  // namespace

void BeginProgress(std::string_view title) {
  Progress = ProgressRecord{};
  // Set before anything is drawn, since PutOnBottomRow takes its row from here.
  Progress.row = ScreenHeight;
  // The title starts at column 2 and ".ASM" adds four, so this leaves one blank before the count:
  // "Loading " and "TEST" fill columns 2 to 17 and the count starts at 19.
  Progress.countColumn = static_cast<int>(BaseName.size() + title.size()) + 7;
  // Must come before the row is painted: End brings this copy back.
  SaveScreen(0);
  PutOnBottomRow(1, ProgressAttribute, std::string(ScreenColumns, ' '));
  PutOnBottomRow(2, ProgressAttribute, std::string(title) + BaseName + ".ASM");
  for (int position = 1; position <= BarCells; ++position)
    SetBarCell(position, ProgressAttribute);
  ShowWorkProgress();
}

void StartProgressBar() {
  SetBarCell(1, FilledCellAttribute);
  ShowWorkProgress();
}

// One cell per 10 lines; after the 21st the bar starts again at cell 1.
void CountProgressLine(int32_t line) {
  std::string count = "(";
  count += std::to_string(line);
  count += " lines)";
  PutOnBottomRow(Progress.countColumn, ProgressAttribute, count);
  ++Progress.linesCounted;
  if (Progress.linesCounted % LinesPerCell == 0) {
    ++Progress.barPosition;
    if (Progress.barPosition > BarCells) {
      for (int position = 2; position <= BarCells; ++position)
        SetBarCell(position, ProgressAttribute);
      Progress.barPosition = 1;
    } else {
      SetBarCell(Progress.barPosition, FilledCellAttribute);
    }
  }
  if (Progress.linesCounted % LinesPerPresentCheck == 0)
    ShowWorkProgress();
}

void ProgressBarReport::Begin(std::string_view title, int32_t) {
  BeginProgress(title);
}

void ProgressBarReport::Progress(int32_t line) {
  if (line == 0) {
    StartProgressBar();
  } else {
    CountProgressLine(line);
  }
}

void ProgressBarReport::End(int32_t) {
  RestoreScreen(0);
}

void LoadWithProgress() {
  ProgressBarReport report;
  // Done before the load's result is known, so a failed load drops the figures too, though the
  // text stays.
  ForgetCompiledLines();
  LoadSource(report);
}

void ShowLoadOutcome() {
  // A failed load took nothing in, so there is no cut to warn of.
  if (LoadReport.failed) {
    ShowAlertBox(" Error ", LoadFailureText());
    return;
  }
  std::vector<std::string> warning = LoadCutWarning();
  if (!warning.empty())
    ShowAlertBox(" Warning ", warning);
}

void SaveWithProgress() {
  ProgressBarReport report;
  SaveOutcome outcome = SaveSource(report);
  if (outcome.saved)
    return;
  std::vector<std::string> lines = {"Cannot save " + SourcePath + ":", outcome.failure,
                                    outcome.fileState};
  if (!outcome.recoveryCopy.empty())
    lines.insert(lines.end(), {outcome.recoveryCopy, "and the text stays in the editor."});
  ShowAlertBox(" Error ", lines);
}

void ShowMappingFailuresOnAPlainScreen() {
  // Only stores the function; the screen changes when the hook is called.
  BeforeMappingFailureReport = ClearToPlainScreen;
}
