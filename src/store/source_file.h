// Loading the source file into the line store and saving it back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state/work_report.h"
#include "store/line_store.h"

// The path that loading and saving use: the file found for BaseName + ".ASM"
// (as typed, else by a case-insensitive match of the name in its directory).
extern std::string SourcePath;
extern int32_t LastUsedLine;

// What the last load did, for callers that report it themselves.
struct LoadReportRecord {
  int32_t linesLoaded = 0;
  int32_t linesCut = 0;        // longer than 78 characters, cut to their first 78
  int32_t linesNotLoaded = 0;  // beyond lineLimit
  int32_t lineLimit = 0;       // the lines the load could take: the store's LineCapacity
  bool failed = false;         // the file could not be opened, read or closed: nothing loaded
  std::string failure;         // the system's reason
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
// Loads into the store, which changes only when the whole file could be
// read; LoadReport tells what the load did. The report gets the step
// "Loading " before the file is opened, line 0 once it is open, every line
// read, and the end.
void LoadSource(WorkReport& report);
// The same with nobody watching.
void LoadSourceQuietly();
// What a save did: when it failed, the system's reason and what became of
// the file, as a sentence that also says the text stays in the editor.
struct SaveOutcome {
  bool saved = false;
  std::string failure;
  std::string fileState;
};
// Saves lines 1 to the last used one (LastUsedLine), each as
// FormatSavedLine makes it. The report gets the step "Saving ", line 0 once
// the file is open, every line written, and the end.
SaveOutcome SaveSource(WorkReport& report);
// Line n as a save writes it: without its trailing blanks, ended by CR LF;
// returns its length.
constexpr size_t SavedLineBytes = LineWidth + 2;
size_t FormatSavedLine(int32_t n, char (&out)[SavedLineBytes]);
// The lines that tell what a load left out, ending in closing, what the
// caller does with the text; empty when the load took everything.
std::vector<std::string> LoadCutWarning(
    std::string_view closing = "Saving writes only the text as it is now.");

// Forgets the path, the last line written and the load report, for tests.
void ResetSourceFile();
