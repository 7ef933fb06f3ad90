// Find and replace over the whole text, from the cursor on, wrapping once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int SearchTextLength = 40;

struct SearchOptions {
  std::string text;  // code page 437, at most SearchTextLength characters
  bool matchCase = false;
};

struct TextPosition {
  int32_t line = 1;
  int column = 1;
};

struct FoundText {
  TextPosition at;
  bool wrapped = false;  // found only after the search went on from line 1
};

// The first match at or after from, going on from line 1 once the last line
// is passed; nothing when the text is not there or is empty.
std::optional<FoundText> FindText(const SearchOptions& options, TextPosition from);

struct ReplaceCount {
  int replaced = 0;
  int skipped = 0;  // the line would have grown past 78 columns
};
// Replaces every match from from to the end, then from line 1 back to from.
ReplaceCount ReplaceAll(const SearchOptions& options, std::string_view replacement,
                        TextPosition from);

// The editor's keys: Ctrl+F, Ctrl+L and Ctrl+R.
void FindDialog();
void FindAgain();
void ReplaceDialog();

// Forgets the last search, for tests.
void ResetFind();
