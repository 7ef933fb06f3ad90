// Loading the source file into the line store and saving it back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The path that loading and saving use: the file found for BaseName + ".ASM"
// (as typed, else by a case-insensitive match of the name in its directory).
extern std::string SourcePath;
extern int32_t LastUsedLine;

// How many of the cut lines a load names by number.
constexpr int CutLinesNamed = 10;

// What the last load did, for callers that report it themselves.
struct LoadReportRecord {
  int32_t linesLoaded = 0;
  int32_t linesCut = 0;  // longer than 78 characters, cut to their first 78
  std::array<int32_t, CutLinesNamed> firstCutLines{};  // the first linesCut of them
  int32_t linesNotLoaded = 0;                          // beyond lineLimit
  int32_t lineLimit = 0;  // the lines the load could take: the store's LineCapacity
  bool failed = false;    // the file could not be opened, read or closed: nothing loaded
  std::string failure;    // the system's reason
};
extern LoadReportRecord LoadReport;

// The argument as BaseName: the directory as typed, the file name upper-cased.
std::string MakeBaseName(std::string_view argument);
// Points SourcePath at the file for BaseName + ".ASM"; loading and saving
// use that file until it is located again.
void LocateSource();
// The same for a command-line argument: its ".ASM" file as typed first, then
// by a case-insensitive match of the file name in its directory.
void LocateSourceAsTyped(std::string_view argument);
// Loads with the progress display. The store changes only when the whole
// file could be read; a failure or a cut is shown by ShowLoadOutcome, once
// the window the text appears in has been drawn.
void LoadSource();
void ShowLoadOutcome();
// Loads without drawing anything and without any box (the batch assembler).
void LoadSourceQuietly();
// Saves with the progress display; a failure is shown in a box that says
// what became of the file.
void SaveSource();
// The bottom-row progress display of loading and saving: the title and an
// empty bar, the bar's first cell once the file is open, then the count and
// one more cell every 10 lines.
void BeginProgress(std::string_view title);
void StartProgressBar();
void CountProgressLine(int32_t line);
// Counts a line that was cut, by its number in the file.
void NoteCutLine(int32_t line);
// The lines that tell what a load left out, ending in closing, what the
// caller does with the text; empty when the load took everything. The cut
// lines are named: the first one, or with everyCut the first CutLinesNamed.
std::vector<std::string> LoadCutWarning(
    std::string_view closing = "Saving writes only the text as it is now.", bool everyCut = false);

// Forgets the path, the last line written and the load report, for tests.
void ResetSourceFile();
