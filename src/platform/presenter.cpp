/*
 * Turns attribute bytes, cursor shapes and terminal sizes into values for a curses terminal, and
 * keeps no state of its own. The count from UsableColourCount steers both StyleForAttribute and
 * ColourPairNumber, so one terminal must use the same count for both. The notice text and the key
 * filter share RowSwitchWouldFit, so keys pass only while the notice offers the way back.
 */
#include "platform/presenter.h"

#include <algorithm>

namespace {

constexpr int PcBlue = 1;
constexpr int PcRed = 4;
constexpr int Bright = 8;
constexpr int SmallestRows = 25;
constexpr uint8_t AltMScan = 0x32;
constexpr uint8_t EnterCharacter = 13;
constexpr uint8_t EscCharacter = 27;

// Dark text on a coloured background is a highlight (menus, selections):
// without colours it is shown in reverse video.
bool IsDarkColour(int pcColour) {
  return pcColour < 7 || pcColour == 8;
}

}  // namespace

int CursesColour(int pcColour) {
  // Blue and red change places while green and bright stay: 1 becomes 4, and 6 becomes 3.
  int swapped = pcColour & ~(PcBlue | PcRed);
  if (pcColour & PcBlue)
    swapped |= PcRed;
  if (pcColour & PcRed)
    swapped |= PcBlue;
  return swapped;
}

int UsableColourCount(bool hasColours, int colours, int colourPairs) {
  if (!hasColours)
    return 0;
  // More than 256 pairs are needed because the numbering for 16 colours leaves out pair 0; the one
  // for 8 colours uses it, so 64 are enough.
  if (colours >= 16 && colourPairs > 16 * 16)
    return 16;
  if (colours >= 8 && colourPairs >= 8 * 8)
    return 8;
  return 0;
}

CellStyle StyleForAttribute(uint8_t attribute, bool brightBackgrounds, int colourCount) {
  int foreground = attribute & 0x0F;
  int background = attribute >> 4;
  CellStyle style;
  // Bit 7 is taken out of the background here: 0x9F becomes blinking white on blue, not white on
  // bright blue.
  if (!brightBackgrounds) {
    style.blink = (background & Bright) != 0;
    background &= ~Bright;
  }
  // Bold and blink stand in for the bright bits, which the mask below drops from the colours.
  if (colourCount < 16) {
    style.bold = (foreground & Bright) != 0;
    style.blink = style.blink || (background & Bright) != 0;
  }
  if (colourCount == 0) {
    // 0x70 is reversed, 0x1F is not, as its foreground is bright.
    style.reverse = background != 0 && IsDarkColour(foreground);
    return style;
  }
  int colourMask = colourCount == 16 ? 0x0F : 0x07;
  style.foreground = CursesColour(foreground & colourMask);
  style.background = CursesColour(background & colourMask);
  return style;
}

int ColourPairNumber(int foreground, int background, int colourCount) {
  if (colourCount == 16)
    return 1 + foreground + 16 * background;
  // The XOR maps light grey (7) on black to pair 0 and keeps the other pairs distinct: 1 on 4
  // gives 6 + 32 = 38.
  if (colourCount == 8)
    return (foreground ^ 7) + 8 * background;
  return 0;
}

int CursorStyleParameter(uint8_t shape) {
  if (shape == 0)
    return 0;
  return shape == 1 ? 3 : 1;
}

bool PictureFits(int terminalColumns, int terminalLines, int pictureRows) {
  return terminalColumns >= PictureColumns && terminalLines >= pictureRows;
}

std::string SmallTerminalNotice(int line, int terminalColumns, int terminalLines, int pictureRows) {
  if (line == 0) {
    return "Terminal too small: " + std::to_string(terminalColumns) + " x " +
           std::to_string(terminalLines);
  }
  if (line == 1)
    return "Torvelix needs " + std::to_string(PictureColumns) + " x " + std::to_string(pictureRows);
  if (RowSwitchWouldFit(terminalColumns, terminalLines, pictureRows))
    return "Alt+M, Enter: back to 25 rows";
  return "To go on, make the window at least " + std::to_string(PictureColumns) + "\u00D7" +
         std::to_string(pictureRows);
}

bool RowSwitchWouldFit(int terminalColumns, int terminalLines, int pictureRows) {
  return pictureRows > SmallestRows && PictureFits(terminalColumns, terminalLines, SmallestRows);
}

bool KeyPassesSizeNotice(SizeNoticeKeysRecord& record, BiosKey key, int terminalColumns,
                         int terminalLines, int pictureRows) {
  if (!RowSwitchWouldFit(terminalColumns, terminalLines, pictureRows))
    return false;
  if (key.character == 0 && key.scan == AltMScan) {
    record.miscMenuOpened = true;
    return true;
  }
  bool choice = key.character == EnterCharacter || key.character == EscCharacter;
  // Another key typed after Alt+M is held back too, but leaves the record set, so a later Enter
  // still passes.
  if (!record.miscMenuOpened || !choice)
    return false;
  record.miscMenuOpened = false;
  return true;
}

// Base64 in groups of three bytes, the last group padded with '='.
std::string ClipboardSequence(std::string_view utf8) {
  constexpr std::string_view Digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string sequence = "\x1b]52;c;";
  for (size_t i = 0; i < utf8.size(); i += 3) {
    size_t count = std::min<size_t>(3, utf8.size() - i);
    uint32_t group = 0;
    // Missing bytes count as zero, so that a group always has 24 bits.
    for (size_t k = 0; k < 3; ++k)
      group = group << 8 | (k < count ? static_cast<uint8_t>(utf8[i + k]) : 0u);
    // A group of count bytes gives count + 1 digits: a lone "M" becomes "TQ==".
    for (size_t k = 0; k < 4; ++k)
      sequence += k <= count ? Digits[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return sequence + "\x07";
}
