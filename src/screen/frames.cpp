/*
 * Draws boxes straight onto the visible page, with both corners inclusive and counted from 1.
 * Characters go through PutText, while shadows and recolouring change only the attribute bytes, so
 * the characters under them stay. Nothing is saved here: a caller that wants the covered cells
 * back must save the screen first.
 */
#include "screen/frames.h"

#include <algorithm>
#include <string>

#include "screen/text_screen.h"

const FrameChars SingleFrame = "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9";
const FrameChars DoubleFrame = "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC";
const FrameChars OpenTopFrame = "\xBA \xBA\xBA\xBA\xC8\xCD\xBC";

namespace {

void ShadeCell(int x, int y) {
  // There is no page check here as there is in PutText, so a box with a shadow needs two columns
  // to its right and a row below it on the page.
  TextScreen[CellOffset(x, y) + 1] = ShadowAttribute;
}

void ShadeRowSegment(int y, int fromX, int toX) {
  for (int x = fromX; x <= toX; ++x)
    ShadeCell(x, y);
}

// Centred over the top edge; a title wider than the screen keeps to its own
// row rather than spilling over the menu bar or the box's interior.
void PutTitle(int x1, int x2, int y, uint8_t attribute, std::string_view title) {
  // A 90-character title on a box from column 3 to 78 starts at 40 - 45 = -5; first becomes 1 and
  // last 80, so its first 6 and last 4 characters are cut.
  int start = (x1 + x2) / 2 - static_cast<int>(title.size()) / 2;
  int first = std::max(start, 1);
  int last = std::min(start + static_cast<int>(title.size()) - 1, ScreenColumns);
  if (first <= last)
    PutText(first, y, attribute, title.substr(first - start, last - first + 1));
}

}  // namespace

void DrawFrame(int x1, int y1, int x2, int y2, uint8_t attribute, FrameChars frame, bool fill,
               bool shadow, std::string_view title, uint8_t titleAttribute) {
  // x2 must be greater than x1, or this length is negative.
  int inner = x2 - x1 - 1;
  std::string blanks(inner, ' ');
  std::string top(inner, frame[1]);
  std::string bottom(inner, frame[6]);

  PutText(x1, y1, attribute, frame.substr(0, 1));
  PutText(x1 + 1, y1, attribute, top);
  PutText(x2, y1, attribute, frame.substr(2, 1));
  if (!title.empty())
    PutTitle(x1, x2, y1, titleAttribute, title);
  for (int r = y1 + 1; r < y2; ++r) {
    PutText(x1, r, attribute, frame.substr(3, 1));
    if (fill)
      PutText(x1 + 1, r, attribute, blanks);
    PutText(x2, r, attribute, frame.substr(4, 1));
    if (shadow)
      ShadeRowSegment(r, x2 + 1, x2 + 2);
  }
  PutText(x1, y2, attribute, frame.substr(5, 1));
  PutText(x1 + 1, y2, attribute, bottom);
  PutText(x2, y2, attribute, frame.substr(7, 1));
  if (shadow) {
    ShadeRowSegment(y2, x2 + 1, x2 + 2);
    ShadeRowSegment(y2 + 1, x1 + 2, x2 + 2);
  }
}

void FillBox(int x1, int y1, int x2, int y2, uint8_t attribute, uint8_t character, bool fill,
             bool shadow) {
  std::string row(x2 - x1 + 1, static_cast<char>(character));
  auto writeRow = [&](int r) {
    PutText(x1, r, attribute, row);
    // In a filled box the next row overwrites this shadow up to x2, leaving just the two columns
    // at the right; below the last row all of it remains.
    if (shadow)
      ShadeRowSegment(r + 1, x1 + 2, x2 + 2);
  };
  writeRow(y1);
  if (fill) {
    for (int r = y1 + 1; r < y2; ++r)
      writeRow(r);
  }
  writeRow(y2);
}

void SetForeground(int x1, int y1, int x2, int y2, uint8_t colour) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      uint8_t& attribute = TextScreen[CellOffset(x, y) + 1];
      // The colour must be 0 to 15, since a larger one would carry into the background half: 0x70
      // with colour 4 gives 0x74.
      attribute = static_cast<uint8_t>((attribute & 0xF0) + colour);
    }
  }
}
