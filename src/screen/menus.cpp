/*
 * Runs a pull-down menu from one text of items to the number of the chosen one. The text is split
 * into a PullDownBox, which is measured, framed and padded before a loop moves the highlight by
 * keys or takes a mouse press. PullDown leaves its box on the screen; RunMenuPullDown wraps it in
 * a save and restore of slot 0, so nothing inside may use that slot.
 */
#include "screen/menus.h"

#include <algorithm>
#include <string>

#include "screen/frames.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"

namespace {

constexpr uint8_t TitleAttribute = 0x20;
constexpr uint8_t TitleHotLetterAttribute = 0x24;
constexpr char SeparatorChar = '\xC4';
constexpr int MaxItems = 15;

struct PullDownBox {
  int x = 0;
  int y = 0;
  int count = 0;
  std::string lines[MaxItems + 1];  // items 1..count padded to the inner width
  bool separator[MaxItems + 1] = {};
};

// Items are parted by '~', so "Open~Save" gives two, and a separator takes a number like any other
// item. Items after the 15th are dropped, and an empty text still gives one empty item.
void SplitItems(std::string_view items, PullDownBox& box) {
  size_t start = 0;
  while (box.count < MaxItems) {
    size_t end = items.find('~', start);
    ++box.count;
    std::string_view item = items.substr(start, end == std::string_view::npos ? end : end - start);
    box.lines[box.count] = std::string(item);
    box.separator[box.count] = item.size() == 1 && item[0] == SeparatorChar;
    if (end == std::string_view::npos)
      break;
    start = end + 1;
  }
}

int InnerWidth(const PullDownBox& box) {
  size_t longest = 0;
  for (int i = 1; i <= box.count; ++i)
    longest = std::max(longest, box.lines[i].size());
  // The 2 is for a blank on each side of the longest item.
  return static_cast<int>(longest) + 2;
}

void PadItems(PullDownBox& box, int width) {
  for (int i = 1; i <= box.count; ++i) {
    if (box.separator[i]) {
      box.lines[i] = std::string(width, SeparatorChar);
    } else {
      box.lines[i] = " " + box.lines[i];
      box.lines[i].resize(width, ' ');
    }
  }
}

void DrawItem(const PullDownBox& box, int item, uint8_t attribute) {
  PutText(box.x + 1, box.y + item, attribute, box.lines[item]);
}

// A separator joins the frame's sides, so it is drawn over them.
void DrawPullDownBox(PullDownBox& box, uint8_t attribute) {
  // The width has to be taken before PadItems lengthens the items: "Open" and "Close" give 5 + 2 =
  // 7, and both are then padded to 7.
  int width = InnerWidth(box);
  DrawFrame(box.x, box.y, box.x + width + 1, box.y + box.count + 1, attribute, SingleFrame, true,
            true, "", attribute);
  PadItems(box, width);
  for (int i = 1; i <= box.count; ++i) {
    if (box.separator[i]) {
      PutText(box.x, box.y + i, attribute, "\xC3" + box.lines[i] + "\xB4");
    } else {
      DrawItem(box, i, attribute);
    }
  }
}

// One step up or down with wrap-around; a separator is stepped over.
int StepItem(const PullDownBox& box, int current, int direction) {
  auto step = [&](int item) {
    item += direction;
    if (item < 1)
      item = box.count;
    if (item > box.count)
      item = 1;
    return item;
  };
  // Only one separator is stepped over, so two must not be neighbours, counting the last and first
  // items as neighbours too. With a separator as item 2 of 3, Down goes from 1 to 3.
  int next = step(current);
  if (box.separator[next])
    next = step(next);
  return next;
}

}  // namespace

void BlankBarRow(int row) {
  PutText(1, row, BarAttribute, std::string(ScreenColumns, ' '));
}

// A press on an item chooses it, one outside the box cancels; -1 for a press
// on the frame or a separator, and for anything else the mouse did.
int ClickedItem(const PullDownBox& box, const MouseReport& mouse) {
  if (mouse.kind != MouseReport::Kind::Press)
    return -1;
  // PadItems has made the items as long as the inner width, so the first one is enough to find the
  // right edge; before padding this would be wrong.
  int right = box.x + static_cast<int>(box.lines[1].size()) + 1;
  int bottom = box.y + box.count + 1;
  if (mouse.column < box.x || mouse.column > right || mouse.row < box.y || mouse.row > bottom)
    return MenuCancelled;
  int item = mouse.row - box.y;
  if (mouse.column == box.x || mouse.column == right || item < 1 || item > box.count ||
      box.separator[item])
    return -1;
  return item;
}

uint8_t PullDown(int x, int y, uint8_t normalAttribute, uint8_t highlightAttribute,
                 std::string_view items) {
  PullDownBox box;
  box.x = x;
  box.y = y;
  SplitItems(items, box);
  DrawPullDownBox(box, normalAttribute);
  // The first item is highlighted without a look at its separator flag, so a menu must not begin
  // with a separator.
  int current = 1;
  while (true) {
    DrawItem(box, current, highlightAttribute);
    KeyCode key = GetKey();
    if (key == KeyUp || key == KeyDown) {
      DrawItem(box, current, normalAttribute);
      current = StepItem(box, current, key == KeyUp ? -1 : 1);
    } else if (key == KeyEsc) {
      return MenuCancelled;
    } else if (key == KeyEnter) {
      // The number is at most 15 and so never meets MenuLeft or MenuRight.
      return static_cast<uint8_t>(current);
    } else if (key == KeyLeft) {
      return MenuLeft;
    } else if (key == KeyRight) {
      return MenuRight;
    } else if (key == KeyMouse) {
      int clicked = ClickedItem(box, LastMouseReport());
      // MenuCancelled is 0 and passes this test too, so a press outside the box closes the menu,
      // while -1 keeps it waiting.
      if (clicked >= 0)
        return static_cast<uint8_t>(clicked);
    }
  }
}

uint8_t RunMenuPullDown(int titleColumn, std::string_view title, int hotColumn,
                        std::string_view items) {
  SaveScreen(0);
  BlankBarRow(ScreenHeight);
  PutText(titleColumn, 1, TitleAttribute, title);
  // Both are screen columns and their difference is the letter's index in the title: columns 10
  // and 12 pick its third character. hotColumn must therefore not lie left of titleColumn.
  PutText(hotColumn, 1, TitleHotLetterAttribute, title.substr(hotColumn - titleColumn, 1));
  uint8_t result = PullDown(titleColumn, 2, BarAttribute, TitleAttribute, items);
  RestoreScreen(0);
  return result;
}
