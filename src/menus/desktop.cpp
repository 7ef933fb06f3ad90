#include "menus/desktop.h"

#include <cstdint>
#include <string_view>

#include "screen/menus.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "ui/assembler_screen.h"

namespace {

constexpr uint8_t DesktopAttribute = 0x17;
constexpr uint8_t HelpHintAttribute = 0x73;

struct BarText {
  int column;
  std::string_view text;
  uint8_t attribute;
};

constexpr BarText MenuBarTexts[] = {
    {3, "File  Misc.  Compile  Colors", BarAttribute},
    {3, "F", HotLetterAttribute},
    {9, "M", HotLetterAttribute},
    {16, "C", HotLetterAttribute},
    {26, "o", HotLetterAttribute},
    {59, "Help", BarAttribute},
    {59, "H", HotLetterAttribute},
};

constexpr BarText KeyHints[] = {
    {3, "[F1]", HelpHintAttribute},   {8, "Help", HelpHintAttribute},
    {14, "[F2]", HotLetterAttribute}, {19, "Save", BarAttribute},
    {25, "[F3]", HelpHintAttribute},  {30, "Open", HelpHintAttribute},
};

}  // namespace

void DrawDesktop() {
  FillScreen(DesktopAttribute, ' ');
  BlankBarRow(1);
  for (const BarText& text : MenuBarTexts)
    PutText(text.column, 1, text.attribute, text.text);
  BlankBarRow(ScreenHeight);
  DrawActiveScreen();
  if (SessionState.ActiveScreen != 1)
    return;
  for (const BarText& hint : KeyHints)
    PutText(hint.column, ScreenHeight, hint.attribute, hint.text);
}
