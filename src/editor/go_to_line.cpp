/*
 * Asks for a line number until the answer names an existing line or Esc gives up, then moves the
 * cursor there. The dialog's text is judged by GoToLineProblem, whose reason goes back into the
 * next round as the message.
 */
#include "editor/go_to_line.h"

#include <algorithm>
#include <vector>

#include "editor/edit_window.h"
#include "editor/text_changes.h"
#include "editor/text_dialog.h"
#include "screen/text_screen.h"
#include "store/line_store.h"

namespace {

constexpr int NumberWidth = 6;
constexpr std::string_view GoHint = "Enter: go to the line   Esc: cancel";

// std::stoi would take "+5" or "12x" as numbers, so each character is checked before it is called.
bool AllDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string GoToLineProblem(const std::string& text, int32_t lastLine) {
  if (!AllDigits(text))
    return "Not a line number: type digits only";
  // The dialog gives six digits at most, so the value fits an int.
  int32_t line = std::stoi(text);
  if (line < 1 || line > lastLine)
    return "No such line: the text has lines 1 to " + std::to_string(lastLine);
  return "";
}

// The text's lines reach its last non-blank line, and line 1 is there even
// in an empty text.
void GoToLineDialog() {
  std::string number;
  std::vector<DialogField> fields = {{"Line number:", &number, nullptr, NumberWidth}};
  int32_t lastLine = std::max<int32_t>(FindLastUsedLine(), 1);
  SaveScreen(0);
  std::string problem;
  for (;;) {
    if (!RunTextDialog(" Go to line ", fields, problem, GoHint)) {
      RestoreScreen(0);
      return;
    }
    problem = GoToLineProblem(number, lastLine);
    if (problem.empty())
      break;
  }
  RestoreScreen(0);
  if (PlaceCursorAt(std::stoi(number), 1))
    DrawEditWindow();
}
