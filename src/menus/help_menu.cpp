/*
 * Shows the Extra keys and About boxes, each described by a table of text lines. HelpMenuChoice
 * picks the table, BoxTop finds the row for the frame, and ShowInfoBox draws everything and waits
 * for Enter or Esc. It then restores screen slot 0 without having saved it, so the slot must be
 * filled beforehand.
 */
#include "menus/help_menu.h"

#include <string>
#include <string_view>

#include "screen/frames.h"
#include "screen/keyboard.h"
#include "screen/menus.h"
#include "screen/text_screen.h"
#include "state/session.h"

namespace {

constexpr std::string_view HelpItems = "(Index   F1)~Extra keys~\xC4~About...";
// Positions in HelpItems; the separator is item 3, which makes About item 4.
enum HelpItem : uint8_t { ItemExtraKeys = 2, ItemAbout = 4 };

constexpr uint8_t BoxAttribute = 0x7F;
constexpr uint8_t BoxTextAttribute = 0x70;
constexpr uint8_t BoxKeyAttribute = 0x73;

// Rows count from the frame's top border, so a table moves with its box, but columns are absolute
// screen columns. Nothing checks for overlap: the left text in row 9 of the extra keys ends at
// column 47, so its neighbour starts at 49 and not at 47.
struct BoxLine {
  int rowBelowTop;
  int column;
  std::string_view text;
  uint8_t attribute;
};

// The help and editor keys in two columns, then the run and debug keys.
constexpr BoxLine ExtraKeysLines[] = {
    {1, 18, "Help:", BoxTextAttribute},
    {2, 18, "       [F1] Index", BoxKeyAttribute},
    {3, 18, "[Ctrl]+[F1] Topic search", BoxTextAttribute},
    {4, 18, " [Alt]+[F1] Previous topic", BoxTextAttribute},
    {5, 18, " [Alt]+[1]  Edit screen", BoxTextAttribute},
    {6, 18, " [Alt]+[2]  Assembler screen", BoxTextAttribute},
    {8, 18, "In help: [PgUp] [PgDn] page, [Home] [End] ends", BoxTextAttribute},
    {1, 47, "[F3] Open   [Alt]+[X] Exit", BoxTextAttribute},
    {2, 47, "[Alt]+[U], [Alt]+[Bksp] Undo", BoxTextAttribute},
    {3, 47, "[Alt]+[E]  Redo", BoxTextAttribute},
    {4, 47, "[Ctrl]+[F] Find [Ctrl]+[L] Next", BoxTextAttribute},
    {5, 47, "[Ctrl]+[R] Replace", BoxTextAttribute},
    {6, 47, "[Shift]+cursor keys Select", BoxTextAttribute},
    {7, 18, "[Ctrl]+[C],[Ctrl]+[Ins] Copy", BoxTextAttribute},
    {7, 47, "[Ctrl]+[X],[Shift]+[Del] Cut", BoxTextAttribute},
    {9, 18, "[Ctrl]+[V],[Shift]+[Ins] Paste", BoxTextAttribute},
    {9, 49, "[Ctrl]+[G] Go to line", BoxTextAttribute},
    // Following the compilation's messages.
    {10, 18, "[Alt]+[F8] Next message  [Alt]+[F7] Previous message", BoxTextAttribute},
    {11, 18, "In errors: cursor keys choose, [Enter] goes to its line", BoxTextAttribute},
    {12, 18, "Run:", BoxTextAttribute},
    {13, 18, "[Ctrl]+[F9] Run", BoxKeyAttribute},
    {14, 18, " [Alt]+[3]  Game Boy", BoxTextAttribute},
    {12, 47, "[F9] Go [F5] Pause", BoxTextAttribute},
    {13, 47, "[Ctrl]+[F2] Restart", BoxTextAttribute},
    {14, 47, "[Ctrl]+[F8] Break", BoxTextAttribute},
    {15, 18, "Debug: [F7] Step, [F8] Over, [F4] To cursor", BoxTextAttribute},
    {16, 18, "       [Ctrl]+[F7] Watch memory", BoxTextAttribute},
};

constexpr BoxLine AboutLines[] = {
    {2, 30, "Torvelix", BoxTextAttribute},
    {4, 34, "Version 0.70\xE1", BoxTextAttribute},
    {6, 28, "(c) 2026 Torvelix authors", BoxTextAttribute},
    // Ends where the line above ends, clear of the frame.
    {8, 33, "All rights reserved.", BoxTextAttribute},
};

constexpr int AboutRows = 9;
// Rows between the borders. It must be at least the largest rowBelowTop in the table, or text
// lands on or below the bottom border.
constexpr int ExtraKeysRows = 16;

// The boxes stand in the middle of the screen at either row count; a box
// taller than the About box's rows rises by half of the rows it adds.
int BoxTop(int rows) {
  // With 25 rows the About box has its top at 7. The Extra keys box adds 7 rows and rises by (7 +
  // 1) / 2 = 4, so it runs from row 3 to row 20. At the other row count the tops are 18 and 14.
  return (ScreenHeight == 25 ? 7 : 18) - (rows - AboutRows + 1) / 2;
}

// N is taken from the table passed in, so lines can be added to a table without keeping a count.
template <size_t N>
void ShowInfoBox(int left, int right, int rows, std::string_view title, const BoxLine (&lines)[N]) {
  int top = BoxTop(rows);
  // The bottom border stands at top + rows + 1, which leaves exactly the given number of rows
  // inside.
  DrawFrame(left, top, right, top + rows + 1, BoxAttribute, SingleFrame, true, true, title,
            BoxAttribute);
  for (const BoxLine& line : lines)
    PutText(line.column, top + line.rowBelowTop, line.attribute, line.text);
  WaitForEnterOrEsc();
  RestoreScreen(0);
}

}  // namespace

std::string HelpMenuItems() {
  return std::string(HelpItems);
}

void HelpMenuChoice(uint8_t item) {
  switch (item) {
    case ItemExtraKeys:
      // The longest text of the right column ends at column 77, just inside the border at 78.
      ShowInfoBox(16, 78, ExtraKeysRows, " Extra keys ", ExtraKeysLines);
      break;
    case ItemAbout:
      ShowInfoBox(25, 56, AboutRows, " About ", AboutLines);
      break;
    default:
      break;
  }
}
