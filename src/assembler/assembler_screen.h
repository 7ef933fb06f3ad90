// The two screens between the menu bar and the status line: the edit screen
// and the assembler screen with its status and error panes.
#pragma once

#include <cstdint>
#include <string_view>

constexpr uint8_t StatusAttribute = 0x1F;
constexpr uint8_t ShortJumpAttribute = 0x13;

void DrawActiveScreen();
void ShowMessages();
// Clears the error pane's interior, as at the start of a compilation.
void ClearErrorPane();
// The status pane's rows, in the order a compilation writes them.
constexpr int CleaningRow = 4;
constexpr int CompilingRow = 6;
constexpr int Pass1LineRow = 7;
constexpr int LabelsRow = 9;
constexpr int LabelsLineRow = 10;
constexpr int ShortJumpRow = 12;
constexpr int ShortJumpLineRow = 13;
constexpr int SuccessRow = 15;
constexpr int WritingRow = 17;
constexpr int DoneRow = 19;

// A status text at column 3 of a status pane row.
void ShowStatusText(int row, std::string_view text, uint8_t attribute = StatusAttribute);
// A line number right-aligned in 4 columns at column 10 of a status row.
void ShowStatusLineNumber(int row, uint16_t number, uint8_t attribute = StatusAttribute);
// "Line :    0 of " and the line count, the row a step then counts on.
void ShowLineCountText(int row, int32_t lineCount, uint8_t attribute = StatusAttribute);
// The line a step ended at, on the row of its line count; the echo gets the
// whole row then, so it tells how far the step came.
void ShowLinesReached(int row, int32_t reached, int32_t lineCount,
                      uint8_t attribute = StatusAttribute);
// A pass at the given line: every ProgressInterval lines the number is shown
// and the screen presented, throttled; the pass shows its last line itself.
// Asked for every line, so the test is inline.
constexpr int32_t ProgressInterval = 256;
void ShowProgressAt(int row, int32_t line, uint8_t attribute);
inline void ShowPassProgress(int row, int32_t line, uint8_t attribute = StatusAttribute) {
  if (line % ProgressInterval == 0)
    ShowProgressAt(row, line, attribute);
}

// When set, every status text is also handed here (the batch assembler's -v).
extern void (*StatusTextEcho)(std::string_view text);
