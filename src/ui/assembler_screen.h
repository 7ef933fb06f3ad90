// The two screens between the menu bar and the status line: the edit screen
// and the assembler screen with its status and error panes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "assembler/compilation.h"
#include "screen/keyboard.h"
#include "state/work_report.h"

constexpr uint8_t StatusAttribute = 0x1F;
constexpr uint8_t ShortJumpAttribute = 0x13;

void DrawActiveScreen();
// The compilation's messages in the error pane, as many as fit from the
// first one scrolled to; the highlighted one, once a key chose it, stands
// out.
void ShowMessages(const Compilation& compilation);
// Clears the error pane's interior, as at the start of a compilation.
void ClearErrorPane();

// A status text at column 3 of a status pane row.
void ShowStatusText(int row, std::string_view text, uint8_t attribute = StatusAttribute);
// A line number right-aligned in 4 columns at column 10 of a status row.
void ShowStatusLineNumber(int row, uint16_t number, uint8_t attribute = StatusAttribute);
// "Line :    0 of " and the line count, the row a step then counts on.
void ShowLineCountText(int row, int32_t lineCount, uint8_t attribute = StatusAttribute);

// A compilation's report written into the status pane: each status text
// two rows below the last, from row 4; each step's title on its own row,
// its line count on the next, where the line it reached is kept up to date;
// the short-jump step in its own colour. A line reached is presented,
// throttled.
class StatusPaneReport : public WorkReport {
 public:
  void Status(std::string_view text) override;
  void Begin(std::string_view title, int32_t total) override;
  void Progress(int32_t line) override;
  void End(int32_t reached) override;

  // The row the last status text went to.
  int LastStatusRow() const { return nextRow_ - 2; }

 private:
  int nextRow_ = 4;
  int lineRow_ = 0;
  uint8_t attribute_ = StatusAttribute;
};

// The assembler screen made active and drawn, the compilation run with its
// report in the status pane, its messages shown; the last line it compiled
// becomes the Information dialog's line count. After a good compilation the
// rows under "Done." tell how full the image is, the row above it warns of a
// GamePak without the boot logo, and the bytes it emitted become the
// dialog's code size.
void CompileOnScreen(Compilation& compilation, bool gamePak);

// A key on the assembler screen: Up, Down, PgUp, PgDn, Home and End move the
// highlight over the messages, Enter shows the edit screen on the
// highlighted message's line. The text for the status line, or empty.
std::string AssemblerScreenKey(const KeyCode& key);
// Alt+F8 and Alt+F7 on the edit screen: the cursor on the next or the
// previous message's line, messages of no line passed over. The message for
// the status line, or empty when there is none to go to.
std::string FollowMessageKey(const KeyCode& key);

// The bytes the last good compilation emitted, -1 before one.
extern int32_t EmittedCodeSize;
// Back to program start: no compilation seen, no message chosen.
void ResetCompileViews();
