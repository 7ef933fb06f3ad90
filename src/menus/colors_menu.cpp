/*
 * Lets the user recolour one entry of ColourTable at a time. ColorsMenuChoice turns the menu item
 * into a table entry and passes its attribute to ColourTest, which holds the keyboard until Enter
 * or Esc; the result is written straight back and the active screen redrawn. An attribute keeps
 * the foreground in its low four bits and the background in the three above.
 */
#include "menus/colors_menu.h"

#include <string>
#include <string_view>

#include "screen/frames.h"
#include "screen/keyboard.h"
#include "screen/menus.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "state/settings.h"
#include "ui/assembler_screen.h"

namespace {

constexpr std::string_view ColorsItems =
    "Comments~Strings~Values~Registers~Addresses~ASM Opcodes~\xC4~Compiler commands~Labels~"
    "Constants~Variables~[ ] & [,]~Errors";
// Counts the separator too, and must match the parts of ColorsItems: the separator is item 7, so
// "Compiler commands" is item 8 and sets entry 7.
constexpr int ItemCount = 13;
constexpr int NoEntry = -1;
// The ColourTable entry each item sets, from item 1 on; the separator sets none.
constexpr int ItemEntries[ItemCount + 1] = {NoEntry, 0, 1, 2, 3,  4,  6,
                                            NoEntry, 7, 5, 9, 10, 30, 31};

constexpr uint8_t DialogAttribute = 0x70;
constexpr int GridColumn = 53;
constexpr int GridRow = 5;
constexpr int SampleColumn = 54;
constexpr int SampleRow = 14;
constexpr std::string_view SampleText = "  Color test  ";
constexpr std::string_view Marker = "\x08";

// The grid fills columns 53 to 68 and rows 5 to 12, leaving row 13 for the top of the sample's
// frame.
void DrawColourGrid() {
  DrawFrame(51, 4, 70, 16, DialogAttribute, SingleFrame, true, true, "", DialogAttribute);
  DrawFrame(53, 13, 68, 15, DialogAttribute, SingleFrame, true, false, "", DialogAttribute);
  for (int background = 0; background < 8; ++background)
    for (int foreground = 0; foreground < 16; ++foreground)
      PutText(GridColumn + foreground, GridRow + background,
              static_cast<uint8_t>(foreground + 16 * background), "#");
}

}  // namespace

// The grid offers backgrounds 0 to 7 only: bit 7 of the attribute given is
// dropped when the marker starts on it.
uint8_t ColourTest(uint8_t attribute) {
  SaveScreen(0);
  DrawColourGrid();
  // For 0x9E this starts at background 1, foreground 14. Enter without moving then gives 0x1E,
  // while Esc gives back 0x9E.
  int background = (attribute >> 4) & 7;
  int foreground = attribute & 15;
  KeyCode key;
  do {
    uint8_t current = static_cast<uint8_t>(foreground + 16 * background);
    PutText(SampleColumn, SampleRow, current, SampleText);
    PutChars(GridColumn + foreground, GridRow + background, Marker);
    key = GetKey();
    // The marker is taken off before the move, while foreground and background still name its
    // cell.
    PutChars(GridColumn + foreground, GridRow + background, "#");
    // At an edge of the grid the marker stays where it is instead of wrapping round.
    if (key == KeyUp && background > 0)
      --background;
    else if (key == KeyDown && background < 7)
      ++background;
    else if (key == KeyLeft && foreground > 0)
      --foreground;
    else if (key == KeyRight && foreground < 15)
      ++foreground;
  } while (!(key == KeyEnter || key == KeyEsc));
  RestoreScreen(0);
  return key == KeyEnter ? static_cast<uint8_t>(foreground + 16 * background) : attribute;
}

std::string ColorsMenuItems() {
  return std::string(ColorsItems);
}

// Every item, a separator too, redraws the window.
void ColorsMenuChoice(uint8_t item) {
  // The comparison keeps the index inside the table; item 0 is turned away by the NoEntry at the
  // front.
  if (item <= ItemCount && ItemEntries[item] != NoEntry) {
    uint8_t& entry = ColourTable[ItemEntries[item]];
    entry = ColourTest(entry);
  }
  DrawActiveScreen();
}
