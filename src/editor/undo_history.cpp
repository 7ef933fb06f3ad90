/*
 * Keeps the text changes as steps that can be taken back and made again. BeginStep empties the
 * pending step, the Record functions add changes to it in the order they were made, and EndStep
 * files it after the applied steps or merges it with the last one while typing goes on. UndoStep
 * and RedoStep move the applied mark and replay the changes on the lines. Each step has an id for
 * the text it leads to, and comparing the current id with savedId tells whether the text differs
 * from the saved one.
 */
#include "editor/undo_history.h"

#include <deque>
#include <vector>

#include "editor/edit_keys.h"
#include "editor/text_changes.h"
#include "state/session.h"

namespace {

enum class ChangeKind : uint8_t { Write, Close, Open, OpenBlank, CloseBlank };

// Write: line's text went from before to after. Close: line was removed,
// holding before. Open: a blank line was opened after line. OpenBlank and
// CloseBlank: count blank lines were opened or closed at line.
struct LineChange {
  ChangeKind kind;
  int32_t line;
  SourceLine before;
  SourceLine after;
  int32_t count = 1;
};

struct HistoryStep {
  std::vector<LineChange> changes;
  CursorPlace cursorBefore;
  CursorPlace cursorAfter;
  uint64_t id = 0;
  bool typing = false;
  int64_t bytes = 0;
};

// Steps from applied on can be redone. Ids come from nextId and are not used twice, so a saved
// state whose step was dropped is not matched again by a later one.
struct HistoryRecord {
  std::deque<HistoryStep> steps;
  size_t applied = 0;   // steps[0, applied) are in the text
  uint64_t baseId = 0;  // the text before the oldest kept step
  uint64_t nextId = 1;
  uint64_t savedId = 0;  // the text as saved or loaded
  int64_t bytes = 0;
  bool typingOpen = false;  // the last step may take more typing
  HistoryStep pending;
};
HistoryRecord History;

uint64_t CurrentId() {
  return History.applied > 0 ? History.steps[History.applied - 1].id : History.baseId;
}

void DropRedoSteps() {
  while (History.steps.size() > History.applied) {
    History.bytes -= History.steps.back().bytes;
    History.steps.pop_back();
  }
}

// Called after a step was added, when applied equals the number of steps, so applied can go down
// with each dropped one. The newest step stays even when it alone exceeds HistoryBytes.
void DropOldestBeyondLimits() {
  while (History.steps.size() > 1 &&
         (History.steps.size() > HistorySteps || History.bytes > HistoryBytes)) {
    // Undo can now go back no further than the text after this step, so its id becomes the base.
    History.baseId = History.steps.front().id;
    History.bytes -= History.steps.front().bytes;
    History.steps.pop_front();
    --History.applied;
  }
}

// With steps left to redo there is no joining: the new step has to go through DropRedoSteps.
bool JoinsLastTyping(const HistoryStep& step) {
  if (!History.typingOpen || !step.typing || History.applied == 0 ||
      History.applied != History.steps.size())
    return false;
  const HistoryStep& last = History.steps.back();
  return last.typing && last.changes.size() == 1 && step.changes.size() == 1 &&
         last.changes[0].line == step.changes[0].line;
}

void Apply(const LineChange& change) {
  switch (change.kind) {
    case ChangeKind::Write:
      WriteLine(change.line, change.after);
      TellTextChange(change.line, 0);
      break;
    case ChangeKind::Close:
      CloseLine(change.line);
      break;
    case ChangeKind::Open:
      OpenLine(change.line);
      break;
    case ChangeKind::OpenBlank:
      OpenBlankLines(change.line, change.count);
      break;
    case ChangeKind::CloseBlank:
      CloseBlankLines(change.line, change.count);
      break;
  }
}

// A closed line is opened again: every line from it on moves down, dropping
// the last line of the store, which the close left blank.
void Revert(const LineChange& change) {
  switch (change.kind) {
    case ChangeKind::Write:
      WriteLine(change.line, change.before);
      TellTextChange(change.line, 0);
      break;
    case ChangeKind::Close:
      OpenLine(change.line - 1);
      WriteLine(change.line, change.before);
      TellTextChange(change.line, 0);
      break;
    case ChangeKind::Open:
      CloseLine(change.line + 1);
      break;
    case ChangeKind::OpenBlank:
      CloseBlankLines(change.line, change.count);
      break;
    case ChangeKind::CloseBlank:
      OpenBlankLines(change.line, change.count);
      break;
  }
}

void SettleTextChanged() {
  SessionState.TextChanged = CurrentId() != History.savedId ? 1 : 0;
  History.typingOpen = false;
}

void Record(ChangeKind kind, int32_t line, const SourceLine& before, const SourceLine& after,
            int32_t count = 1) {
  History.pending.changes.push_back(LineChange{kind, line, before, after, count});
}

}  // namespace

void BeginStep(CursorPlace cursor) {
  History.pending = HistoryStep{};
  History.pending.cursorBefore = cursor;
}

void RecordLineWrite(int32_t line, const SourceLine& before, const SourceLine& after) {
  // An unchanged line leaves no record, so a key that changes nothing makes no step.
  if (before != after)
    Record(ChangeKind::Write, line, before, after);
}

void RecordLineClosed(int32_t line, const SourceLine& removed) {
  Record(ChangeKind::Close, line, removed, BlankLine);
}

void RecordLineOpened(int32_t line) {
  Record(ChangeKind::Open, line, BlankLine, BlankLine);
}

void RecordLinesOpened(int32_t line, int32_t count) {
  Record(ChangeKind::OpenBlank, line, BlankLine, BlankLine, count);
}

void RecordLinesClosed(int32_t line, int32_t count) {
  Record(ChangeKind::CloseBlank, line, BlankLine, BlankLine, count);
}

void EndStep(CursorPlace cursor, bool typing) {
  HistoryStep& step = History.pending;
  if (step.changes.empty())
    return;
  step.cursorAfter = cursor;
  step.typing = typing;
  if (JoinsLastTyping(step)) {
    HistoryStep& last = History.steps.back();
    // Only the end state moves on: typing a, then b, keeps the first step's before, so one undo
    // removes both.
    last.changes[0].after = step.changes[0].after;
    last.cursorAfter = cursor;
    return;
  }
  // Steps that were undone no longer fit the text once a new change is made.
  DropRedoSteps();
  step.id = History.nextId++;
  step.bytes = static_cast<int64_t>(sizeof(HistoryStep) + step.changes.size() * sizeof(LineChange));
  History.bytes += step.bytes;
  History.steps.push_back(std::move(step));
  History.applied = History.steps.size();
  History.typingOpen = typing;
  DropOldestBeyondLimits();
}

void EndTyping() {
  History.typingOpen = false;
}

std::optional<CursorPlace> UndoStep() {
  if (History.applied == 0)
    return std::nullopt;
  const HistoryStep& step = History.steps[--History.applied];
  // Last change first: a change's line number holds for the text as it stood when that change was
  // made.
  for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change)
    Revert(*change);
  SettleTextChanged();
  return step.cursorBefore;
}

std::optional<CursorPlace> RedoStep() {
  if (History.applied == History.steps.size())
    return std::nullopt;
  const HistoryStep& step = History.steps[History.applied++];
  for (const LineChange& change : step.changes)
    Apply(change);
  SettleTextChanged();
  return step.cursorAfter;
}

void MarkTextSaved() {
  History.savedId = CurrentId();
  // Otherwise more typing would join the saved step under the same id, and the changed text would
  // count as saved.
  History.typingOpen = false;
}

void ForgetHistory() {
  History.steps.clear();
  History.applied = 0;
  History.bytes = 0;
  // A fresh id, so no state of the old text is taken for the new one.
  History.baseId = History.nextId++;
  History.savedId = History.baseId;
  History.typingOpen = false;
}

int HistoryStepCount() {
  return static_cast<int>(History.steps.size());
}
