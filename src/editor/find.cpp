#include "editor/find.h"

#include <algorithm>
#include <array>
#include <vector>

#include "editor/edit_window.h"
#include "editor/status_note.h"
#include "editor/text_changes.h"
#include "editor/text_dialog.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/line_store.h"

namespace {

// The dialog fields point at these, so what is typed there is kept for the next dialog.
SearchOptions LastSearch;
std::string LastReplacement;

constexpr std::array<uint8_t, 256> MakeFoldTable() {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[c] = static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  return table;
}
// Without case, only the ASCII letters pair up.
constexpr std::array<uint8_t, 256> FoldTable = MakeFoldTable();

// The first column from first on where the text starts, or 0.
int MatchInLine(const SourceLine& line, int first, const SearchOptions& options) {
  int length = static_cast<int>(options.text.size());
  // A match must fit in the line: five characters can start at column 74 and end at 78, but not at
  // 75. This also turns away a start past the line's end, as after a match in column 78.
  if (length == 0 || first < 1 || first + length - 1 > LineWidth)
    return 0;
  auto begin = line.begin() + first - 1;
  auto found = options.matchCase
                   ? std::search(begin, line.end(), options.text.begin(), options.text.end(),
                                 [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); })
                   : std::search(begin, line.end(), options.text.begin(), options.text.end(),
                                 [](uint8_t a, char b) {
                                   // The cast keeps characters from 0x80 up from becoming negative
                                   // indexes where char is signed.
                                   return FoldTable[a] == FoldTable[static_cast<uint8_t>(b)];
                                 });
  return found == line.end() ? 0 : static_cast<int>(found - line.begin()) + 1;
}

// Lines first to last, the first of them from column `from` on; columns at
// or after `before` of line `last` do not count.
std::optional<TextPosition> FindInLines(const SearchOptions& options, int32_t first, int from,
                                        int32_t last, int before) {
  for (int32_t n = first; n <= last; ++n) {
    int column = MatchInLine(LineInPlace(n), n == first ? from : 1, options);
    // Testing only the first match of the last line is enough: if that one starts at or after
    // `before`, later ones do too.
    if (column != 0 && (n < last || column < before))
      return TextPosition{n, column};
  }
  return std::nullopt;
}

enum class ReplaceAnswer : uint8_t { Yes, No, All, Stop };
using AskReplace = ReplaceAnswer (*)(TextPosition at, int length);

// The line with the match replaced; false when it would grow past 78 columns.
bool ReplaceInLine(TextPosition at, int length, std::string_view replacement) {
  SourceLine text = ReadLine(at.line);
  int grow = static_cast<int>(replacement.size()) - length;
  // Measured to the last character, not the full width: with text ending at column 70, replacing 3
  // characters by 11 just fits at 78, and by 12 is refused.
  if (LastTextColumn(text) + grow > LineWidth)
    return false;
  std::string changed(LineText(text));
  changed.replace(at.column - 1, length, replacement);
  ChangeLine(at.line, MakeLine(changed));
  return true;
}

// Every match from `from` on, wrapping once, up to where the search began.
ReplaceCount ReplaceMatches(const SearchOptions& options, std::string_view replacement,
                            TextPosition from, AskReplace ask) {
  ReplaceCount count;
  TextPosition at = from;
  bool wrapped = false;
  bool all = false;
  for (;;) {
    auto found = FindText(options, at);
    // A second wrap means that nothing is left between the current position and the end, nor a new
    // match before it.
    if (!found || (found->wrapped && wrapped))
      break;
    wrapped = wrapped || found->wrapped;
    // Once wrapped, a match at or past the starting point belongs to the part already covered and
    // ends the run.
    bool pastStart = found->at.line > from.line ||
                     (found->at.line == from.line && found->at.column >= from.column);
    if (wrapped && pastStart)
      break;
    int length = static_cast<int>(options.text.size());
    ReplaceAnswer answer = all ? ReplaceAnswer::Yes : ask(found->at, length);
    if (answer == ReplaceAnswer::Stop)
      break;
    all = answer == ReplaceAnswer::All;
    at = found->at;
    if (answer == ReplaceAnswer::No) {
      at.column += length;
    } else if (ReplaceInLine(found->at, length, replacement)) {
      ++count.replaced;
      // Going on behind the new text keeps it from being searched again: replacing "a" by "aa" at
      // column 5 continues at column 7, so the loop cannot feed on its own output.
      at.column += static_cast<int>(replacement.size());
    } else {
      ++count.skipped;
      at.column += length;
    }
  }
  return count;
}

constexpr std::string_view FindHint = "Tab: next field   Enter: search   Esc: cancel";

bool RunDialog(std::string_view title, std::vector<DialogField>& fields, std::string_view message) {
  return RunTextDialog(title, fields, message, FindHint);
}

// When the window has not scrolled, its rows are still right and only the cursor has moved.
void ShowMatch(TextPosition at) {
  bool scrolled = PlaceCursorAt(at.line, static_cast<uint8_t>(at.column));
  if (scrolled)
    DrawEditWindow();
}

void NoteWrap(const FoundText& found) {
  if (found.wrapped)
    ShowStatusNote("Search went on from line 1");
}

// Searches from the cursor; the dialog stays open while the text is not found.
void SearchFromDialog() {
  std::vector<DialogField> fields = {{"Find:", &LastSearch.text, nullptr},
                                     {"Case must match:", nullptr, &LastSearch.matchCase}};
  SaveScreen(0);
  std::string message;
  for (;;) {
    if (!RunDialog(" Find ", fields, message))
      break;
    auto found = FindText(LastSearch, {CurrentLine(), CursorColumn});
    if (found) {
      // The saved screen goes back before the match is shown; restored later, it would cover the
      // redrawn window.
      RestoreScreen(0);
      ShowMatch(found->at);
      NoteWrap(*found);
      return;
    }
    message = "Not found.";
  }
  RestoreScreen(0);
}

ReplaceAnswer AskOnScreen(TextPosition at, int length) {
  PlaceCursorAt(at.line, static_cast<uint8_t>(at.column));
  // Redrawing the whole window also clears the inverted cells of the match asked about before.
  DrawEditWindow();
  int row = CursorRow + 2;
  for (int column = at.column; column < at.column + length; ++column) {
    uint8_t& attribute = TextScreen[CellOffset(column + 1, row) + 1];
    attribute = static_cast<uint8_t>((attribute << 4) | (attribute >> 4));
  }
  ShowStatusNote("Replace? Yes / No / All / Esc");
  PlaceCursor(static_cast<uint8_t>(CursorColumn + 1), static_cast<uint8_t>(row));
  SetCursorShape(1);
  for (;;) {
    KeyCode key = GetKey();
    // Folding lets Y and y both answer. Keys of any other length become 0 and match no letter, and
    // unknown keys just wait for the next one.
    uint8_t c = key.length == 1 ? FoldTable[key.chars[0]] : 0;
    if (c == 'y')
      return ReplaceAnswer::Yes;
    if (c == 'n')
      return ReplaceAnswer::No;
    if (c == 'a')
      return ReplaceAnswer::All;
    if (key == KeyEsc)
      return ReplaceAnswer::Stop;
  }
}

ReplaceAnswer ReplaceEvery(TextPosition, int) {
  return ReplaceAnswer::All;
}

}  // namespace

std::optional<FoundText> FindText(const SearchOptions& options, TextPosition from) {
  if (options.text.empty())
    return std::nullopt;
  // The limit of 79 lies past every column, so no match on the last line is left out.
  if (auto at = FindInLines(options, from.line, from.column, LineCapacity, LineWidth + 1))
    return FoundText{*at, false};
  // The second pass takes only matches that start before the position, as the first has covered
  // the rest.
  if (auto at = FindInLines(options, 1, 1, from.line, from.column))
    return FoundText{*at, true};
  return std::nullopt;
}

ReplaceCount ReplaceAll(const SearchOptions& options, std::string_view replacement,
                        TextPosition from) {
  return ReplaceMatches(options, replacement, from, ReplaceEvery);
}

void FindDialog() {
  SearchFromDialog();
}

void FindAgain() {
  // Starts one column on, or the match under the cursor would be found again. A text that occurs
  // once is still found, by wrapping back to it. With nothing found, the cursor stays and no note
  // appears.
  auto found = FindText(LastSearch, {CurrentLine(), CursorColumn + 1});
  if (!found)
    return;
  ShowMatch(found->at);
  NoteWrap(*found);
}

void ReplaceDialog() {
  std::vector<DialogField> fields = {{"Find:", &LastSearch.text, nullptr},
                                     {"Replace with:", &LastReplacement, nullptr},
                                     {"Case must match:", nullptr, &LastSearch.matchCase}};
  SaveScreen(0);
  std::string message;
  // Taken before the loop because AskOnScreen moves the cursor to each match, while the end of the
  // run is judged by the starting point.
  TextPosition from{CurrentLine(), CursorColumn};
  for (;;) {
    if (!RunDialog(" Replace ", fields, message)) {
      RestoreScreen(0);
      return;
    }
    if (FindText(LastSearch, from))
      break;
    message = "Not found.";
  }
  RestoreScreen(0);
  ReplaceCount count = ReplaceMatches(LastSearch, LastReplacement, from, AskOnScreen);
  // Clears the inversion of the last match asked about and shows the final text.
  DrawEditWindow();
  ShowStatusNote(std::to_string(count.replaced) + " replaced, " + std::to_string(count.skipped) +
                 " skipped (line too long)");
}

void ResetFind() {
  LastSearch = SearchOptions{};
  LastReplacement.clear();
}
