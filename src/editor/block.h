// Blocks: the selection (whole lines, or characters within one line), the
// editor's clipboard, and pastes from the terminal.
#pragma once

#include <cstdint>
#include <string_view>

enum class SelectionKind : uint8_t { None, Lines, Characters };

// Anchors a selection of this kind at the cursor, unless one is on already;
// the cursor's moves then stretch it.
void ExtendSelection(SelectionKind kind);
// A selection of this kind from the given anchor to the cursor.
void SelectFrom(SelectionKind kind, int32_t anchorLine, uint8_t anchorColumn);
// Whether anything is selected.
bool HasSelection();
// Ends the selection, redrawing the window when one was shown.
void EndSelection();
// Whole lines first to last are selected; false when no lines are.
bool SelectedLines(int32_t& first, int32_t& last);
// Columns first to last of the line are selected; false when none of it is.
bool SelectedColumns(int32_t line, int& first, int& last);

// Delete and Backspace on a selection; one undo step.
void DeleteSelection();
// The selection into the editor's clipboard, offered to the terminal's too.
void CopySelection();
void CutSelection();
// Whole lines go in before the cursor's line, characters into the line at
// the cursor as typing would put them.
void PasteClipboard();
// A paste from the terminal: its lines as the loader makes them of a file.
void PasteFromTerminal();

// Forgets the selection and the clipboard, for tests.
void ResetBlocks();
