// What loading and saving show: the progress display on the bottom row, the
// boxes that tell of a failed or cut load and of a failed save, and the
// plain screen a failed page mapping is reported on.
#pragma once

#include <cstdint>
#include <string_view>

#include "state/work_report.h"

// The bottom-row progress display of a load or a save: the title and an
// empty bar, the bar's first cell once the file is open, then the count and
// one more cell every 10 lines; at the end the screen as it was.
class ProgressBarReport : public WorkReport {
 public:
  void Status(std::string_view) override {}
  void Begin(std::string_view title, int32_t total) override;
  void Progress(int32_t line) override;
  void End(int32_t reached) override;
};

// The display's steps one by one.
void BeginProgress(std::string_view title);
void StartProgressBar();
void CountProgressLine(int32_t line);

// Loads with the progress display. A failure or a cut is shown by
// ShowLoadOutcome, once the window the text appears in has been drawn.
void LoadWithProgress();
void ShowLoadOutcome();
// Saves with the progress display; a failure is shown in a box that says
// what became of the file.
void SaveWithProgress();

// Makes the store's failed page mapping end on a plain 25-row screen.
void ShowMappingFailuresOnAPlainScreen();
