// An 8-page store (1680 lines) over the emulated expanded memory and a
// 25-row edit screen, reset for every test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "editor/block.h"
#include "editor/edit_keys.h"
#include "editor/edit_window.h"
#include "editor/find.h"
#include "editor/undo_history.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"
#include "shell/settings.h"
#include "state/session.h"
#include "store/ems.h"
#include "store/line_store.h"

constexpr uint16_t FixturePages = 8;
constexpr int32_t FixtureLines = FixturePages * LinesPerPage;

// A cell that drawing never produces, to see which cells were written.
constexpr uint8_t UntouchedChar = 0xB0;
constexpr uint8_t UntouchedAttr = 0xEE;

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEmsState();
    ResetLineStore();
    ResetSessionState();
    ResetSettings();
    ForgetHistory();
    ResetBlocks();
    ResetFind();
    InitScreenToolkit();
    ASSERT_TRUE(AllocateStore(FixturePages));
    ClearStore();
    // Entry i is 40h + i, so every cell's attribute names its entry.
    for (int i = 0; i < ColourEntries; ++i)
      ColourTable[i] = static_cast<uint8_t>(0x40 + i);
    UseRows(25);
  }

  void TearDown() override { EmsFree(EmsHandle); }

  static void UseRows(uint8_t rows) {
    SessionState.ScreenRows = rows;
    SetScreenRows(rows);
    for (int i = 0; i < PageBytes; i += 2) {
      TextScreen[i] = UntouchedChar;
      TextScreen[i + 1] = UntouchedAttr;
    }
  }

  static int32_t H() { return SessionState.ScreenRows - 4; }

  // Lines first, first + 1, ... get the texts.
  static void SetLines(std::initializer_list<std::string> texts, int32_t first = 1) {
    for (const std::string& text : texts)
      WriteLine(first++, MakeLine(text));
  }

  // Line n without its trailing blanks.
  static std::string Line(int32_t n) {
    std::string text(LineText(ReadLine(n)));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  static std::vector<std::string> Lines(int32_t first, int32_t last) {
    std::vector<std::string> texts;
    for (int32_t n = first; n <= last; ++n)
      texts.push_back(Line(n));
    return texts;
  }

  static void PlaceAt(int32_t line, uint8_t column) {
    CursorColumn = column;
    CursorRow = line - ScrollOffset;
  }

  static void Press(const KeyCode& key) {
    LastKey = key;
    EditKey();
  }

  static void Press(std::initializer_list<KeyCode> keys) {
    for (const KeyCode& key : keys)
      Press(key);
  }

  static void Type(std::string_view text) {
    for (char c : text)
      Press(KeyCode::Char(static_cast<uint8_t>(c)));
  }

  static int32_t CurrentLine() { return ScrollOffset + CursorRow; }
};
