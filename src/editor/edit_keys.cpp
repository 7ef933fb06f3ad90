/*
 * Turns the key in LastKey into cursor moves, text edits, selection changes or help requests.
 * EditKey opens an undo step, lets DispatchKey try the selecting keys, then KeyTable, then plain
 * typing, and closes the step with the new cursor place. Handlers take no arguments: they share
 * CursorColumn, CursorRow and ScrollOffset, and edit a line by altering a copy and passing it to
 * ChangeLine. EditKey itself redraws only the cursor's row, so a handler that affects other rows
 * has to see to their redrawing.
 */
#include "editor/edit_keys.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/analyzer.h"
#include "editor/block.h"
#include "editor/edit_window.h"
#include "editor/find.h"
#include "editor/go_to_line.h"
#include "editor/mouse.h"
#include "editor/status_note.h"
#include "editor/text_changes.h"
#include "platform/helpers.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/line_marks.h"
#include "store/line_store.h"

namespace {

constexpr uint8_t EditScreen = 1;
constexpr uint8_t IndicatorColumn = 20;
constexpr uint8_t IndicatorAttribute = 0x1F;
constexpr uint8_t IndicatorWidth = 14;
constexpr char DoubleHorizontal = '\xCD';
// Characters are typed only up to here; column 78 only receives shifted text.
constexpr uint8_t LastTypingColumn = 77;
constexpr int TabBlanks = 4;

// Columns count from 1 and the array from 0; the caller must keep column within 1 to LineWidth.
uint8_t& At(SourceLine& text, int column) {
  return text[column - 1];
}

// An insertion shifts column 77 into 78: it needs both free so that no
// character is pushed off the line.
bool RoomToInsert(const SourceLine& text) {
  return text[LastTypingColumn - 1] == ' ' && text[LineWidth - 1] == ' ';
}

void InsertAt(SourceLine& text, int column, uint8_t character) {
  // Copying from the right end keeps each cell intact until it has moved. The character in the
  // last column is dropped, which is why callers test RoomToInsert first.
  std::copy_backward(text.begin() + column - 1, text.end() - 1, text.end());
  At(text, column) = character;
}

void DeleteAt(SourceLine& text, int column) {
  // At column 78 the copied range is empty, and only the closing blank is written.
  std::copy(text.begin() + column, text.end(), text.begin() + column - 1);
  At(text, LineWidth) = ' ';
}

void DeleteUnderCursor() {
  SourceLine text = ReadLine(CurrentLine());
  DeleteAt(text, CursorColumn);
  ChangeLine(CurrentLine(), text);
}

void GoHome() {
  CursorColumn = 1;
}

void GoToLineEnd() {
  // One past the last character: a line filled to column 78 leaves the cursor at 79, beyond the
  // columns where typing is accepted.
  CursorColumn = static_cast<uint8_t>(LastTextColumn(ReadLine(CurrentLine())) + 1);
}

void MoveLeft() {
  if (CursorColumn > 1)
    --CursorColumn;
}

void MoveRight() {
  // End can leave the cursor at 78 or 79; from there this key does nothing.
  if (CursorColumn < LastTypingColumn)
    ++CursorColumn;
}

// A one-line scroll moves the other rows' cells; the closing redraw of the
// cursor's row fills in the new one.
void MoveUp() {
  if (CursorRow > 1) {
    --CursorRow;
  } else if (ScrollOffset > 0) {
    --ScrollOffset;
    // On a 25-row screen, rows 3 to 22 move to 4 to 23. Row 3 keeps its old cells until EditKey
    // redraws the cursor's row, which is row 1 of the window here.
    MoveScreenRegion(2, 3, 79, ScreenHeight - 3, 2, 4);
  }
}

void MoveDown() {
  if (CursorRow < WindowHeight()) {
    ++CursorRow;
  } else if (ScrollOffset < LineCapacity - WindowHeight()) {
    // The offset stops where the window's last row shows line LineCapacity, so a row of the window
    // never reads past the store.
    ++ScrollOffset;
    MoveScreenRegion(2, 4, 79, ScreenHeight - 2, 2, 3);
  }
}

void PageUp() {
  int32_t step = WindowHeight() - 1;
  if (ScrollOffset > step) {
    ScrollOffset -= step;
  } else {
    ScrollOffset = 0;
    CursorRow = 1;
  }
  DrawEditWindow();
}

void PageDown() {
  int32_t step = WindowHeight() - 1;
  // With 21 rows the offset must be below LineCapacity - 40 for a full step, so adding 20 gives at
  // most LineCapacity - 21, the last valid offset. Otherwise the window goes to the end and the
  // cursor to its bottom row.
  if (ScrollOffset < LineCapacity - 2 * step) {
    ScrollOffset += step;
  } else {
    ScrollOffset = LineCapacity - WindowHeight();
    CursorRow = WindowHeight();
  }
  DrawEditWindow();
}

// The offset stays as it is, so the rows need no redraw; the same holds for GoWindowBottom.
void GoWindowTop() {
  CursorRow = 1;
}
void GoWindowBottom() {
  CursorRow = WindowHeight();
}

void GoTextStart() {
  CursorRow = 1;
  ScrollOffset = 0;
  DrawEditWindow();
}

// The end is that of the store, line LineCapacity, whether or not it holds text.
void GoTextEnd() {
  CursorRow = WindowHeight();
  ScrollOffset = LineCapacity - WindowHeight();
  DrawEditWindow();
}

void DeleteLine() {
  RemoveLine(CurrentLine());
  CursorColumn = 1;
  DrawEditWindow();
}

void ToggleOverwrite() {
  // Swaps 0 and 1; PutTypedCharacter overwrites only when the value is exactly 1.
  SessionState.OverwriteMode = 1 - SessionState.OverwriteMode;
}

void DeleteForward() {
  if (CursorColumn > LastTypingColumn)
    return;
  // A blank line has nothing to pull left, so in column 1 the line itself goes.
  if (CursorColumn == 1 && ReadLine(CurrentLine()) == BlankLine) {
    RemoveLine(CurrentLine());
    DrawEditWindow();
    return;
  }
  DeleteUnderCursor();
}

void SplitLine() {
  int32_t line = CurrentLine();
  // Room is made first, so that a refusal returns before the line is cut.
  if (!OpenLineAfter(line))
    return;
  // At column 1 the whole text moves down, and its marks with it.
  if (CursorColumn == 1)
    MoveMarksDown(line);
  SourceLine text = ReadLine(line);
  SourceLine rest = BlankLine;
  // At column 5, columns 5 to 78 become columns 1 to 74 of the new line. At column 79 nothing lies
  // right of the cursor, and the new line stays blank.
  if (CursorColumn <= LineWidth) {
    std::copy(text.begin() + CursorColumn - 1, text.end(), rest.begin());
    std::fill(text.begin() + CursorColumn - 1, text.end(), ' ');
  }
  ChangeLine(line, text);
  ChangeLine(line + 1, rest);
  if (CursorRow < WindowHeight())
    ++CursorRow;
  else
    ++ScrollOffset;
  CursorColumn = 1;
  DrawEditWindow();
}

// In column 1 only a blank line above is removed; lines are never joined.
void DeleteBackward() {
  if (CursorColumn > 1) {
    --CursorColumn;
    DeleteUnderCursor();
    return;
  }
  if (CurrentLine() <= 1 || ReadLine(CurrentLine() - 1) != BlankLine)
    return;
  if (CursorRow > 1)
    --CursorRow;
  else
    --ScrollOffset;
  RemoveLine(CurrentLine());
  DrawEditWindow();
}

void InsertTab() {
  SourceLine text = ReadLine(CurrentLine());
  // Room is tested again before each blank, so a tab may fall short: with text ending at column 75
  // and the cursor before it, two blanks push the text to column 77 and the third is refused.
  // Overwrite mode makes no difference.
  for (int i = 0; i < TabBlanks && CursorColumn <= LastTypingColumn && RoomToInsert(text); ++i) {
    InsertAt(text, CursorColumn, ' ');
    ++CursorColumn;
  }
  ChangeLine(CurrentLine(), text);
}

void TypeCharacter(uint8_t character) {
  SourceLine text = ReadLine(CurrentLine());
  if (PutTypedCharacter(text, character))
    ChangeLine(CurrentLine(), text);
}

void HelpOnWord() {
  TopicSearch();
}

void HelpAgain() {
  // HelpTopic is kept from the last search, and the request is then for that topic without its
  // kind.
  HelpKindTopic.clear();
  SessionState.HelpRequested = 1;
}

// The recorded place, kept within the store when the window has grown since.
void GoToPlace(const CursorPlace& place) {
  int32_t line = place.scroll + place.row;
  CursorColumn = place.column;
  // Offset 0 and row 40, recorded in a taller window, become offset 19 and row 21 in a 21-row one.
  // Near the end of the store the offset is capped, and the row is worked out again from it so
  // that the line stays the same.
  CursorRow = std::min(place.row, WindowHeight());
  ScrollOffset = std::min(line - CursorRow, LineCapacity - WindowHeight());
  CursorRow = line - ScrollOffset;
  DrawEditWindow();
}

void Undo() {
  if (auto place = UndoStep())
    GoToPlace(*place);
}

void Redo() {
  if (auto place = RedoStep())
    GoToPlace(*place);
}

// With a selection, these keys act on it; a paste does not replace it.
void DeleteOrSelection(void (*deleteKey)()) {
  if (HasSelection())
    DeleteSelection();
  else
    deleteKey();
}
void DeleteForwardOrSelection() {
  DeleteOrSelection(DeleteForward);
}
void DeleteBackwardOrSelection() {
  DeleteOrSelection(DeleteBackward);
}

// Pairs a key with the plain movement handler it reuses and the kind of selection that the
// movement stretches.
struct SelectingKey {
  KeyCode key;
  void (*move)();
  SelectionKind kind;
};

constexpr SelectingKey SelectingKeys[] = {
    {KeyShiftUp, MoveUp, SelectionKind::Lines},
    {KeyShiftDown, MoveDown, SelectionKind::Lines},
    {KeyShiftPgUp, PageUp, SelectionKind::Lines},
    {KeyShiftPgDn, PageDown, SelectionKind::Lines},
    {KeyShiftLeft, MoveLeft, SelectionKind::Characters},
    {KeyShiftRight, MoveRight, SelectionKind::Characters},
    {KeyShiftHome, GoHome, SelectionKind::Characters},
    {KeyShiftEnd, GoToLineEnd, SelectionKind::Characters},
};

// Keys that act on the selection rather than end it; the mouse ends it
// itself on a press.
constexpr KeyCode SelectionKeepers[] = {KeyCtrlC,  KeyCtrlInsert, KeyCtrlX, KeyShiftDelete,
                                        KeyDelete, KeyBackspace,  KeyMouse};

bool RunSelectingKey(const KeyCode& key) {
  for (const SelectingKey& selecting : SelectingKeys) {
    if (selecting.key == key) {
      // The anchor must be set before the move, at the place the cursor is leaving. The whole
      // window is drawn afterwards because the selected range may have changed on rows other than
      // the cursor's.
      ExtendSelection(selecting.kind);
      selecting.move();
      DrawEditWindow();
      return true;
    }
  }
  return false;
}

bool KeepsSelection(const KeyCode& key) {
  return std::find(std::begin(SelectionKeepers), std::end(SelectionKeepers), key) !=
         std::end(SelectionKeepers);
}

struct KeyBinding {
  KeyCode key;
  void (*handler)();
};

constexpr KeyBinding KeyTable[] = {
    {KeyHome, GoHome},
    {KeyEnd, GoToLineEnd},
    {KeyLeft, MoveLeft},
    {KeyRight, MoveRight},
    {KeyUp, MoveUp},
    {KeyDown, MoveDown},
    {KeyPgUp, PageUp},
    {KeyPgDn, PageDown},
    {KeyCtrlHome, GoWindowTop},
    {KeyCtrlEnd, GoWindowBottom},
    {KeyCtrlPgUp, GoTextStart},
    {KeyCtrlPgDn, GoTextEnd},
    {KeyCtrlY, DeleteLine},
    {KeyInsert, ToggleOverwrite},
    {KeyDelete, DeleteForwardOrSelection},
    {KeyEnter, SplitLine},
    {KeyBackspace, DeleteBackwardOrSelection},
    {KeyTab, InsertTab},
    {KeyCtrlF1, HelpOnWord},
    {KeyAltF1, HelpAgain},
    {KeyAltBackspace, Undo},
    {KeyAltU, Undo},
    {KeyAltE, Redo},
    {KeyCtrlC, CopySelection},
    {KeyCtrlInsert, CopySelection},
    {KeyCtrlX, CutSelection},
    {KeyShiftDelete, CutSelection},
    {KeyCtrlV, PasteClipboard},
    {KeyShiftInsert, PasteClipboard},
    {KeyPastedText, PasteFromTerminal},
    {KeyCtrlF, FindDialog},
    {KeyCtrlL, FindAgain},
    {KeyCtrlR, ReplaceDialog},
    {KeyCtrlG, GoToLineDialog},
    {KeyMouse, MouseKey},
};

// The order matters: a selecting key has to run before EndSelection could drop what it extends,
// and a bound key never reaches typing. A key that is neither bound nor a typed character still
// ends the selection, unless it is one of the keepers.
void DispatchKey(const KeyCode& key) {
  if (RunSelectingKey(key))
    return;
  if (!KeepsSelection(key))
    EndSelection();
  for (const KeyBinding& binding : KeyTable) {
    if (binding.key == key) {
      binding.handler();
      return;
    }
  }
  if (key.IsTypedCharacter())
    TypeCharacter(key.chars[0]);
}

// Only blanks delimit a help word: commas, brackets and colons belong to it.
int WordStart(const SourceLine& text, int column) {
  while (column >= 1 && text[column - 1] != ' ')
    --column;
  return column + 1;
}

int WordEnd(const SourceLine& text, int column) {
  while (column <= LineWidth && text[column - 1] != ' ')
    ++column;
  return column - 1;
}

// The help topic on each kind of word the analyzer tells apart.
struct KindTopic {
  uint8_t syntaxClass;
  const char* topic;
};
constexpr KindTopic KindTopics[] = {
    {ClassComment, "comments"},   {ClassString, "strings"},     {ClassValue, "literals"},
    {ClassRegister, "registers"}, {ClassAddress, "addresses"},  {ClassLabel, "labels"},
    {ClassConstant, "constants"}, {ClassVariable, "variables"}, {ClassSeparator, "syntax"},
};

// A class without an entry gives an empty topic.
std::string TopicOfKind(uint8_t syntaxClass) {
  for (const KindTopic& kind : KindTopics)
    if (kind.syntaxClass == syntaxClass)
      return kind.topic;
  return {};
}

// The parameters are int so that a sum such as dx + width - 1 is checked at its full value, not
// wrapped to a byte.
bool InsidePage(int x1, int y1, int x2, int y2) {
  return x1 >= 1 && x1 <= x2 && x2 <= ScreenColumns && y1 >= 1 && y1 <= y2 && y2 <= PageRows;
}

}  // namespace

// A saved text starts a new step, so that undo can come back to it.
void EditKey() {
  // Cleared before the key runs, so that a note shown by its handler stays up.
  ClearStatusNote();
  if (!SessionState.TextChanged)
    MarkTextSaved();
  int32_t lineBefore = CurrentLine();
  // The step has to be open before a handler changes text; the cursor's place is passed at both
  // ends, before and after the key.
  BeginStep(CurrentPlace());
  DispatchKey(LastKey);
  EndStep(CurrentPlace(), LastKey.IsTypedCharacter());
  if (CurrentLine() != lineBefore)
    EndTyping();
  // With colouring on, this also makes the cursor's line the last one analysed, which is the line
  // StringIndicator reports on.
  DrawEditLine(static_cast<uint8_t>(CursorRow));
  if (SessionState.ActiveScreen == EditScreen)
    StringIndicator();
}

// A region that would leave the page is not moved, rather than spill into
// the save slots behind it.
void MoveScreenRegion(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t dx, uint8_t dy) {
  int width = x2 - x1 + 1;
  int height = y2 - y1 + 1;
  if (!InsidePage(x1, y1, x2, y2) || !InsidePage(dx, dy, dx + width - 1, dy + height - 1))
    return;
  std::memcpy(ScreenScratch, TextScreen, PageBytes);
  for (int row = 0; row < height; ++row) {
    // A cell takes two bytes, the character and its attribute.
    std::memcpy(TextScreen + CellOffset(dx, dy + row), ScreenScratch + CellOffset(x1, y1 + row),
                width * 2);
  }
}

void CloseLine(int32_t line) {
  TellTextChange(line, -1);
  // Going from low to high reads each line before it is overwritten; OpenLine runs from the end
  // down for the same reason.
  for (int32_t i = line; i < LineCapacity; ++i)
    WriteLine(i, ReadLine(i + 1));
  WriteLine(LineCapacity, BlankLine);
  MarksAfterLineClosed(line);
}

bool OpenLine(int32_t line) {
  if (line >= LineCapacity || ReadLine(LineCapacity) != BlankLine)
    return false;
  TellTextChange(line + 1, 1);
  for (int32_t i = LineCapacity; i > line + 1; --i)
    WriteLine(i, ReadLine(i - 1));
  WriteLine(line + 1, BlankLine);
  MarksAfterLineOpened(line);
  return true;
}

bool PutTypedCharacter(SourceLine& text, uint8_t character) {
  if (CursorColumn > LastTypingColumn)
    return false;
  // Overwriting shifts nothing and so needs no room. After column 77 the cursor stands at 78,
  // where the next character is refused.
  if (SessionState.OverwriteMode == 1) {
    At(text, CursorColumn) = character;
  } else {
    if (!RoomToInsert(text))
      return false;
    InsertAt(text, CursorColumn, character);
  }
  ++CursorColumn;
  return true;
}

// Column 79 lies past the line's end, so there is no word to look up there.
void TopicSearch() {
  if (CursorColumn > LineWidth)
    return;
  SourceLine text = ReadLine(CurrentLine());
  int start = WordStart(text, CursorColumn);
  int end = WordEnd(text, CursorColumn);
  std::string word = start <= end ? std::string(text.begin() + start - 1, text.begin() + end) : "";
  // The analysis must come before the lookup, since ColumnClass holds the classes of the last line
  // analysed.
  AnalyzeLine(text);
  uint8_t syntaxClass = ColumnClass[CursorColumn];
  std::string kind = TopicOfKind(syntaxClass);
  // The words of a comment or a string are prose: their kind is the topic.
  if (syntaxClass == ClassComment || syntaxClass == ClassString) {
    // This covers blanks inside a comment or string too: the word is no longer empty, so the test
    // below lets it through.
    word = kind;
    kind.clear();
  }
  // A blank between words names nothing; the last topic is kept for Alt+F1.
  if (word.empty())
    return;
  HelpTopic = word;
  HelpKindTopic = kind;
  SessionState.HelpRequested = 1;
}

void StringIndicator() {
  // A two-digit length fills the 14 columns: 10 for the label, 2 digits, a blank and a border
  // character. A one-digit length is a column shorter, but the column left over already holds a
  // border character.
  std::string text(IndicatorWidth, DoubleHorizontal);
  if (SessionState.HasString == 1)
    text = " String = " + ByteToText(SessionState.StringLength, 0, ' ') + " " + DoubleHorizontal;
  PutText(IndicatorColumn, ScreenHeight - 1, IndicatorAttribute, text);
}
