#include "store/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/helpers.h"
#include "state/session.h"
#include "store/file_lines.h"
#include "store/line_store.h"

std::string SourcePath;
int32_t LastUsedLine = 0;
LoadReportRecord LoadReport;

namespace {

// The source file read in blocks; lines are taken from the buffer.
struct SourceReaderRecord {
  int fd = -1;
  size_t length = 0;
  size_t position = 0;
  bool ended = false;  // a read found the end: nothing more is asked for
  bool failed = false;
  int reason = 0;
  std::string refusal;  // a reason of the program's own, in place of reason
  size_t bytesRead = 0;
};
SourceReaderRecord Reader;
constexpr size_t ReadBlockBytes = 65536;
std::vector<uint8_t> ReadBuffer;

bool OpenReader(const std::string& path) {
  Reader = SourceReaderRecord{};
  // Back to one block, after a line longer than that made it grow.
  ReadBuffer.resize(ReadBlockBytes);
  Reader.fd = OpenSourceForReading(path, Reader.refusal);
  return Reader.fd >= 0;
}

// Moves the bytes not taken yet to the front and reads on behind them; a
// line longer than the buffer makes it grow.
void ReadMore() {
  size_t kept = Reader.length - Reader.position;
  std::memmove(ReadBuffer.data(), ReadBuffer.data() + Reader.position, kept);
  Reader.position = 0;
  Reader.length = kept;
  if (kept == ReadBuffer.size())
    ReadBuffer.resize(2 * kept);
  ssize_t got = FileRead(Reader.fd, ReadBuffer.data() + kept, ReadBuffer.size() - kept);
  if (got <= 0) {
    Reader.ended = true;
    Reader.failed = got < 0;
    Reader.reason = errno;
    return;
  }
  Reader.length += static_cast<size_t>(got);
  // A file that grows while it is read is not followed for ever.
  Reader.bytesRead += static_cast<size_t>(got);
  if (Reader.bytesRead > MostSourceBytes) {
    Reader.ended = true;
    Reader.failed = true;
    Reader.refusal = TooLargeReason;
  }
}

// A line is taken once the buffer holds all of it and the byte after it.
FileLine ReadSourceLine(SourceLine& line) {
  for (;;) {
    const uint8_t* unread = ReadBuffer.data() + Reader.position;
    const uint8_t* end = ReadBuffer.data() + Reader.length;
    FileLine taken = TakeFileLine(unread, end, Reader.ended, line);
    if (taken.complete) {
      Reader.position += taken.length;
      return taken;
    }
    ReadMore();
  }
}

int32_t CountRemainingLines() {
  SourceLine skipped;
  int32_t count = 0;
  FileLine taken;
  do {
    taken = ReadSourceLine(skipped);
    ++count;
  } while (!taken.last && !Reader.failed);
  return count;
}

// A file that cannot be closed may not have been read as it is.
void CloseReader() {
  if (Reader.fd >= 0 && !FileClose(Reader.fd) && !Reader.failed) {
    Reader.failed = true;
    Reader.reason = errno;
  }
  Reader.fd = -1;
}

// Nothing of a load that failed stays: the report tells only the reason.
void RecordLoadFailure() {
  LoadReport = LoadReportRecord{};
  LoadReport.failed = true;
  LoadReport.failure = Reader.refusal.empty() ? std::strerror(Reader.reason) : Reader.refusal;
}

// The lines read are held here until the whole file has been read, so that
// a load that fails half-way leaves the text in the store as it was. The
// table grows with the longest file loaded and is kept for the next load.
std::vector<SourceLine> StagedLines;

SourceLine& NextStagedLine(int32_t n) {
  if (StagedLines.size() < static_cast<size_t>(n))
    StagedLines.resize(StagedLines.size() + LinesPerPage);
  return StagedLines[static_cast<size_t>(n - 1)];
}

// A page at a time, so that a whole page goes into the store without the
// store reading it first.
void WriteStagedLines(int32_t count) {
  for (int32_t first = 1; first <= count; first += LinesPerPage)
    WriteLines(first, &StagedLines[static_cast<size_t>(first - 1)],
               std::min<int32_t>(LinesPerPage, count - first + 1));
}

void ReadLinesIntoStaging(WorkReport* report) {
  int32_t n = 1;
  FileLine taken;
  do {
    taken = ReadSourceLine(NextStagedLine(n));
    if (Reader.failed)
      return;
    if (taken.cut)
      NoteCutLine(n);
    LoadReport.linesLoaded = n;
    if (report != nullptr)
      report->Progress(n);
    ++n;
  } while (!taken.last && n <= LoadReport.lineLimit);
  if (!taken.last)
    LoadReport.linesNotLoaded = CountRemainingLines();
}

// The file found stays the one loaded and saved, even when another spelling
// of its name appears beside it; it is looked for again only once it is gone,
// and a file gone without another spelling in its place is made again under
// the name it had.
void KeepOrLocateSource() {
  if (!SourcePath.empty() && access(SourcePath.c_str(), F_OK) == 0)
    return;
  std::string previous = SourcePath;
  LocateSource();
  if (!previous.empty() && !EntryExists(SourcePath))
    SourcePath = previous;
}

void ResetCursor() {
  CursorColumn = 1;
  ScrollOffset = 0;
  CursorRow = 1;
}

void ReadSource(WorkReport* report) {
  LoadReport = LoadReportRecord{};
  LoadReport.lineLimit = LineCapacity;
  KeepOrLocateSource();
  if (report != nullptr)
    report->Begin("Loading ", 0);
  if (!OpenReader(SourcePath)) {
    RecordLoadFailure();
    return;
  }
  if (report != nullptr)
    report->Progress(0);
  ReadLinesIntoStaging(report);
  CloseReader();
  if (Reader.failed) {
    RecordLoadFailure();
    return;
  }
  WriteStagedLines(LoadReport.linesLoaded);
  ResetCursor();
  SessionState.TextChanged = 0;
}

// Only what is true of the file: a failed write in place may have changed
// it, and a file whose directory has gone is no longer there at all.
std::string WhatBecameOfTheFile(const AtomicOutput& output) {
  if (!output.recoveryPath.empty())
    return "The file may be incomplete; its full new text is in";
  if (output.oldFileChanged)
    return "The file may be incomplete; the text stays in the editor.";
  if (!EntryExists(output.finalPath))
    return "No file was written; the text stays in the editor.";
  return "The file is unchanged; the text stays in the editor.";
}

// A write in place that failed leaves the new text whole in the recovery copy.
SaveOutcome SaveFailure(const AtomicOutput& output, const std::string& reason) {
  return {false, reason, WhatBecameOfTheFile(output), output.recoveryPath};
}

SaveOutcome WriteStore(AtomicOutput& output, WorkReport& report) {
  std::string error;
  if (!AtomicOpen(output, SourcePath, error))
    return SaveFailure(output, error);
  report.Progress(0);
  char text[SavedLineBytes];
  for (int32_t n = 1; n <= LastUsedLine; ++n) {
    size_t length = FormatSavedLine(n, text);
    if (!AtomicWrite(output, text, length, error))
      return SaveFailure(output, error);
    report.Progress(n);
  }
  if (!AtomicCommit(output, error))
    return SaveFailure(output, error);
  return {true, "", "", ""};
}

}  // namespace

size_t FormatSavedLine(int32_t n, char (&out)[SavedLineBytes]) {
  SourceLine line = ReadLine(n);
  size_t length = LastTextColumn(line);
  std::memcpy(out, line.data(), length);
  out[length] = '\r';
  out[length + 1] = '\n';
  return length + 2;
}

std::string MakeBaseName(std::string_view argument) {
  size_t slash = argument.rfind('/');
  size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  return std::string(argument.substr(0, nameStart)) + UpperCase(argument.substr(nameStart));
}

void LocateSource() {
  SourcePath = FindFileIgnoringCase(BaseName + ".ASM");
}

void LocateSourceAsTyped(std::string_view argument) {
  SourcePath = FindFileIgnoringCase(std::string(argument) + ".ASM");
}

void LoadSource(WorkReport& report) {
  ReadSource(&report);
  report.End(LoadReport.linesLoaded);
}

void LoadSourceQuietly() {
  ReadSource(nullptr);
}

SaveOutcome SaveSource(WorkReport& report) {
  KeepOrLocateSource();
  report.Begin("Saving ", 0);
  LastUsedLine = FindLastUsedLine();
  AtomicOutput output;
  SaveOutcome outcome = WriteStore(output, report);
  report.End(LastUsedLine);
  if (outcome.saved)
    SessionState.TextChanged = 0;
  return outcome;
}

namespace {

// "1 line" and "1 more line", but "2 lines".
std::string CountedLines(int32_t count, std::string_view adjective = "") {
  return std::to_string(count) + std::string(adjective) + (count == 1 ? " line" : " lines");
}

std::string_view WasOrWere(int32_t count) {
  return count == 1 ? " was" : " were";
}

// "Lines cut: 3, 17 and 40." or "... 12 and 5 more."; or only the first.
std::string CutLinesText(bool everyCut) {
  int32_t cut = LoadReport.linesCut;
  if (!everyCut)
    return "The first cut line is line " + std::to_string(LoadReport.firstCutLines[0]) + ".";
  int32_t named = std::min<int32_t>(cut, CutLinesNamed);
  std::string text = named == 1 ? "Line cut: " : "Lines cut: ";
  for (int32_t i = 0; i < named; ++i) {
    bool last = i == named - 1 && named == cut;
    text += (i == 0 ? "" : last ? " and " : ", ") + std::to_string(LoadReport.firstCutLines[i]);
  }
  if (cut > named)
    text += " and " + std::to_string(cut - named) + " more";
  return text + ".";
}

}  // namespace

void NoteCutLine(int32_t line) {
  if (LoadReport.linesCut < CutLinesNamed)
    LoadReport.firstCutLines[LoadReport.linesCut] = line;
  ++LoadReport.linesCut;
}

std::vector<std::string> LoadCutWarning(std::string_view closing, bool everyCut) {
  std::vector<std::string> lines;
  int32_t notLoaded = LoadReport.linesNotLoaded;
  int32_t cut = LoadReport.linesCut;
  if (notLoaded > 0)
    lines.push_back("The store holds " + std::to_string(LoadReport.lineLimit) +
                    " lines: " + CountedLines(notLoaded, " more") +
                    std::string(WasOrWere(notLoaded)) + " not loaded.");
  if (cut > 0) {
    lines.push_back(CountedLines(cut) + " longer than 78 characters" + std::string(WasOrWere(cut)) +
                    " cut to 78.");
    lines.push_back(CutLinesText(everyCut));
  }
  if (!lines.empty()) {
    lines.insert(lines.begin(), SourcePath + " was not loaded whole.");
    lines.emplace_back(closing);
  }
  return lines;
}

void ResetSourceFile() {
  SourcePath.clear();
  LastUsedLine = 0;
  LoadReport = LoadReportRecord{};
}
