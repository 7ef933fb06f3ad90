// A small framed dialog of text fields and tick boxes, one under the
// other, with a line of hints or of what went wrong under them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct DialogField {
  std::string_view label;
  std::string* text = nullptr;  // code page 437, at most width characters
  bool* tick = nullptr;
  int width = 40;
};

// Shows the dialog until Enter (true) or Esc (false); Tab, Down and Up go
// from field to field. The message, when there is one, stands in place of
// the hint.
bool RunTextDialog(std::string_view title, std::vector<DialogField>& fields,
                   std::string_view message, std::string_view hint);
