/*
 * Marks, deletes, copies, cuts and pastes either whole lines or characters within one line. Only
 * the anchor of a selection is stored; CurrentRange works out the extent from the cursor afresh on
 * each call, so moving the cursor resizes the selection without a call here. Copying fills the
 * internal clipboard and also offers the text to the terminal, and pasting takes from either one.
 * Both records live for the whole session until ResetBlocks.
 */
#include "editor/block.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "editor/edit_keys.h"
#include "editor/edit_window.h"
#include "editor/status_note.h"
#include "editor/text_changes.h"
#include "screen/alert_box.h"
#include "screen/keyboard.h"
#include "state/session.h"
#include "store/file_lines.h"

namespace {

struct SelectionRecord {
  SelectionKind kind = SelectionKind::None;
  int32_t anchorLine = 1;
  uint8_t anchorColumn = 1;
};
SelectionRecord Selection;

// kind tells which of the two members holds the content; the other stays empty. None means nothing
// has been copied yet.
struct ClipboardRecord {
  SelectionKind kind = SelectionKind::None;
  std::vector<SourceLine> lines;  // whole lines
  std::string characters;         // characters of one line
};
ClipboardRecord Clipboard;

struct SelectedRange {
  int32_t firstLine;
  int32_t lastLine;
  int firstColumn;
  int lastColumn;
};

// A selection runs from the anchor up to the cursor, in either order, and
// holds what the cursor passed over: the lines from the anchor's to the one
// before the cursor's, or the characters from the anchor's column to the
// one before the cursor's (column 79 lies past the line).
std::optional<SelectedRange> CurrentRange() {
  int32_t line = CurrentLine();
  if (Selection.kind == SelectionKind::Lines) {
    int32_t first = std::min(line, Selection.anchorLine);
    int32_t last = std::max(line, Selection.anchorLine) - 1;
    if (first > last)
      return std::nullopt;
    return SelectedRange{first, last, 1, LineWidth};
  }
  if (Selection.kind != SelectionKind::Characters || line != Selection.anchorLine)
    return std::nullopt;
  int first = std::min<int>(CursorColumn, Selection.anchorColumn);
  int last = std::min<int>(std::max<int>(CursorColumn, Selection.anchorColumn) - 1, LineWidth);
  if (first > last)
    return std::nullopt;
  return SelectedRange{line, line, first, last};
}

std::string Trimmed(const SourceLine& line) {
  return std::string(LineText(line).substr(0, LastTextColumn(line)));
}

void ReportNoRoom(size_t lines) {
  ShowAlertBox("Paste", {"The text needs " + std::to_string(lines) + " lines at the end of the",
                         "store to be blank; they are not, so nothing was pasted."});
}

// Room is made before any line is written, so a refusal leaves the cursor where it was.
void PasteLines(const std::vector<SourceLine>& lines) {
  int32_t count = static_cast<int32_t>(lines.size());
  int32_t line = CurrentLine();
  if (!OpenLinesAt(line, count)) {
    ReportNoRoom(lines.size());
    return;
  }
  for (int32_t i = 0; i < count; ++i)
    ChangeLine(line + i, lines[i]);
  PlaceCursorAt(line, 1);
  DrawEditWindow();
}

// Works on a copy of the line and stores it once. When a character is refused the rest are
// dropped, but those already put in are kept.
void PasteCharacters(std::string_view characters) {
  SourceLine text = ReadLine(CurrentLine());
  for (char c : characters) {
    if (!PutTypedCharacter(text, static_cast<uint8_t>(c)))
      break;
  }
  ChangeLine(CurrentLine(), text);
}

}  // namespace

// Keeps the anchor while the same kind of selection goes on; a character selection restarts once
// the cursor is on another line. The new anchor is the cursor's present place, so call this before
// moving the cursor.
void ExtendSelection(SelectionKind kind) {
  if (Selection.kind == kind &&
      (kind == SelectionKind::Lines || Selection.anchorLine == CurrentLine()))
    return;
  Selection = SelectionRecord{kind, CurrentLine(), CursorColumn};
}

void SelectFrom(SelectionKind kind, int32_t anchorLine, uint8_t anchorColumn) {
  Selection = SelectionRecord{kind, anchorLine, anchorColumn};
}

bool HasSelection() {
  return CurrentRange().has_value();
}

void EndSelection() {
  if (Selection.kind == SelectionKind::None)
    return;
  // Must be asked before the kind is cleared, since the range depends on it.
  bool shown = HasSelection();
  Selection.kind = SelectionKind::None;
  if (shown)
    DrawEditWindow();
}

// On false, first and last are left untouched.
bool SelectedLines(int32_t& first, int32_t& last) {
  auto range = CurrentRange();
  if (Selection.kind != SelectionKind::Lines || !range)
    return false;
  first = range->firstLine;
  last = range->lastLine;
  return true;
}

bool SelectedColumns(int32_t line, int& first, int& last) {
  auto range = CurrentRange();
  if (!range || line < range->firstLine || line > range->lastLine)
    return false;
  first = range->firstColumn;
  last = range->lastColumn;
  return true;
}

void DeleteSelection() {
  auto range = CurrentRange();
  SelectionKind kind = Selection.kind;
  // Cleared even when the range is empty, and before the redraw, so that SelectedColumns no longer
  // reports the deleted text.
  Selection.kind = SelectionKind::None;
  if (!range)
    return;
  if (kind == SelectionKind::Lines) {
    RemoveLines(range->firstLine, range->lastLine - range->firstLine + 1);
    PlaceCursorAt(range->firstLine, 1);
  } else {
    SourceLine text = ReadLine(range->firstLine);
    int count = range->lastColumn - range->firstColumn + 1;
    // Deleting columns 3 to 6 moves column 7 and what follows to column 3, then blanks the last 4
    // columns, which keeps the line at full width.
    std::copy(text.begin() + range->lastColumn, text.end(), text.begin() + range->firstColumn - 1);
    std::fill(text.end() - count, text.end(), ' ');
    ChangeLine(range->firstLine, text);
    CursorColumn = static_cast<uint8_t>(range->firstColumn);
  }
  DrawEditWindow();
}

void CopySelection() {
  // An empty selection leaves the earlier clipboard content in place.
  auto range = CurrentRange();
  if (!range)
    return;
  Clipboard = ClipboardRecord{Selection.kind, {}, {}};
  std::vector<std::string> offered;
  if (Selection.kind == SelectionKind::Lines) {
    for (int32_t n = range->firstLine; n <= range->lastLine; ++n) {
      Clipboard.lines.push_back(ReadLine(n));
      offered.push_back(Trimmed(Clipboard.lines.back()));
    }
    offered.emplace_back();
  } else {
    SourceLine text = ReadLine(range->firstLine);
    Clipboard.characters.assign(
        LineText(text).substr(range->firstColumn - 1, range->lastColumn - range->firstColumn + 1));
    offered.push_back(Clipboard.characters);
  }
  OfferToTerminalClipboard(offered);
}

void CutSelection() {
  // Copying comes first because deleting clears the selection.
  CopySelection();
  DeleteSelection();
}

void PasteClipboard() {
  if (Clipboard.kind == SelectionKind::Lines)
    PasteLines(Clipboard.lines);
  else if (Clipboard.kind == SelectionKind::Characters)
    PasteCharacters(Clipboard.characters);
}

void PasteFromTerminal() {
  std::string text = TakePastedText();
  // Text without a newline goes into the current line at the cursor; a single newline is enough to
  // make it whole lines.
  if (text.find('\n') == std::string::npos) {
    PasteCharacters(text);
    return;
  }
  std::vector<SourceLine> lines;
  int cut = 0;
  const auto* at = reinterpret_cast<const uint8_t*>(text.data());
  const auto* end = at + text.size();
  while (at < end) {
    SourceLine line;
    FileLine found = TakeFileLine(at, end, true, line);
    lines.push_back(line);
    cut += found.cut ? 1 : 0;
    at += found.length;
    // A length of 0 would leave at where it is and loop forever.
    if (found.last || found.length == 0)
      break;
  }
  PasteLines(lines);
  if (cut > 0)
    ShowStatusNote(std::to_string(cut) + (cut == 1 ? " line" : " lines") + " cut to 78 characters");
}

void ResetBlocks() {
  Selection = SelectionRecord{};
  Clipboard = ClipboardRecord{};
}
