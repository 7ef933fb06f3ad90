/*
 * Paints the text screen in layers: background, menu bar, active screen and bottom row. The bottom
 * row is shared by key hints and messages, and whichever is drawn blanks the row first, so nothing
 * of the other remains.
 */
#include "menus/desktop.h"

#include <cstdint>
#include <string_view>

#include "menus/menu_bar.h"
#include "screen/menus.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "ui/assembler_screen.h"

namespace {

constexpr uint8_t DesktopAttribute = 0x17;
constexpr uint8_t HelpHintAttribute = 0x73;
constexpr int StatusColumn = 3;

struct BarText {
  int column;
  std::string_view text;
  uint8_t attribute;
};

constexpr BarText KeyHints[] = {
    {3, "[F1]", HotLetterAttribute},  {8, "Help", BarAttribute},
    {14, "[F2]", HotLetterAttribute}, {19, "Save", BarAttribute},
    {25, "[F3]", HelpHintAttribute},  {30, "Open", HelpHintAttribute},
};

}  // namespace

void DrawDesktop() {
  // The fill has to come first, since the later steps draw on top of it.
  FillScreen(DesktopAttribute, ' ');
  BlankBarRow(1);
  DrawMenuBarTitles();
  DrawActiveScreen();
  DrawStatusLine();
}

void DrawStatusLine() {
  BlankBarRow(ScreenHeight);
  if (SessionState.ActiveScreen != 1)
    return;
  for (const BarText& hint : KeyHints)
    PutText(hint.column, ScreenHeight, hint.attribute, hint.text);
}

void ShowStatusMessage(std::string_view text) {
  BlankBarRow(ScreenHeight);
  // On a screen of 80 columns, 78 characters fit from column 3 on.
  PutText(StatusColumn, ScreenHeight, BarAttribute,
          text.substr(0, ScreenColumns + 1 - StatusColumn));
}
