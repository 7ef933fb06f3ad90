// The history of text changes behind undo and redo: each step is what one
// key did to the lines, with the cursor before and after it.
#pragma once

#include <cstdint>
#include <optional>

#include "store/line_store.h"

struct CursorPlace {
  uint8_t column = 1;
  int32_t row = 1;
  int32_t scroll = 0;
};

// At most this many steps and bytes are kept; the oldest go first.
constexpr int HistorySteps = 1000;
constexpr int64_t HistoryBytes = 16 << 20;

// A key's changes, recorded as they happen, between BeginStep and EndStep.
void BeginStep(CursorPlace cursor);
void RecordLineWrite(int32_t line, const SourceLine& before, const SourceLine& after);
void RecordLineClosed(int32_t line, const SourceLine& removed);
void RecordLineOpened(int32_t line);
void RecordLinesOpened(int32_t line, int32_t count);
// count blank lines from line on were closed up.
void RecordLinesClosed(int32_t line, int32_t count);
// A typing step joins the typing step before it while the cursor has stayed
// on that step's line and nothing else came between.
void EndStep(CursorPlace cursor, bool typing);
// The cursor moved to another line, or the text was saved: the next typed
// character begins a step of its own.
void EndTyping();

// Undoes or redoes one step, sets TextChanged by whether the text is now the
// saved one, and gives the cursor's place; nothing when there is no step.
std::optional<CursorPlace> UndoStep();
std::optional<CursorPlace> RedoStep();

// The text as it is now is the saved (or loaded) one.
void MarkTextSaved();
// Open and New: the old text's steps are dropped.
void ForgetHistory();
int HistoryStepCount();
