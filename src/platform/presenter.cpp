#include "platform/presenter.h"

#include <algorithm>
#include <cstdlib>

#include "platform/cp437.h"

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
  if (!brightBackgrounds) {
    style.blink = (background & Bright) != 0;
    background &= ~Bright;
  }
  if (colourCount < 16) {
    style.bold = (foreground & Bright) != 0;
    style.blink = style.blink || (background & Bright) != 0;
  }
  if (colourCount == 0) {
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
  if (!record.miscMenuOpened || !choice)
    return false;
  record.miscMenuOpened = false;
  return true;
}

namespace {

constexpr int StatusRows = 1;
constexpr uint32_t Black = 0x000000;
constexpr char32_t UpperHalfBlock = 0x2580;

int Red(uint32_t rgb) {
  return static_cast<int>((rgb >> 16) & 0xFF);
}
int Green(uint32_t rgb) {
  return static_cast<int>((rgb >> 8) & 0xFF);
}
int Blue(uint32_t rgb) {
  return static_cast<int>(rgb & 0xFF);
}

int Distance(uint32_t a, uint32_t b) {
  int red = Red(a) - Red(b);
  int green = Green(a) - Green(b);
  int blue = Blue(a) - Blue(b);
  return red * red + green * green + blue * blue;
}

int Brightness(uint32_t rgb) {
  return 2 * Red(rgb) + 5 * Green(rgb) + Blue(rgb);
}

uint32_t Rgb(int red, int green, int blue) {
  return static_cast<uint32_t>(red << 16 | green << 8 | blue);
}

// The darkest pixel of the source block a half cell stands for.
uint32_t DarkestPixel(const PixelPicture& picture, int left, int top, int scale) {
  uint32_t darkest = picture.pixels[top * picture.stride + left];
  int right = std::min(left + scale, picture.width);
  int bottom = std::min(top + scale, picture.height);
  for (int y = top; y < bottom; ++y) {
    const uint32_t* row = picture.pixels + y * picture.stride;
    for (int x = left; x < right; ++x)
      if (Brightness(row[x]) < Brightness(darkest))
        darkest = row[x];
  }
  return darkest;
}

uint32_t HalfCellColour(const PixelPicture& picture, int column, int pixelRow, int scale) {
  int top = pixelRow * scale;
  if (top >= picture.height)
    return Black;
  int left = column * scale;
  if (scale == 1)
    return picture.pixels[top * picture.stride + left];
  return DarkestPixel(picture, left, top, scale);
}

// The sixteen PC colours in ANSI order: red is 1, blue 4.
constexpr uint32_t AnsiColours[16] = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};

int NearestCubeLevel(int value) {
  constexpr int Levels[6] = {0, 95, 135, 175, 215, 255};
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(Levels[i] - value) < std::abs(Levels[best] - value))
      best = i;
  return best;
}

int CubeLevelValue(int index) {
  return index == 0 ? 0 : 55 + 40 * index;
}

void AppendNumber(std::string& out, int number) {
  out += std::to_string(number);
}

void AppendColour(std::string& out, bool foreground, uint32_t rgb, ColourDepth depth) {
  if (depth == ColourDepth::Direct) {
    out += foreground ? "38;2;" : "48;2;";
    AppendNumber(out, Red(rgb));
    out += ';';
    AppendNumber(out, Green(rgb));
    out += ';';
    AppendNumber(out, Blue(rgb));
  } else if (depth == ColourDepth::Colours256) {
    out += foreground ? "38;5;" : "48;5;";
    AppendNumber(out, NearestOf256(rgb));
  } else {
    int colour = NearestOf16(rgb);
    AppendNumber(out, (foreground ? 30 : 40) + (colour & 7) + (colour >= 8 ? 60 : 0));
  }
}

// What the terminal is known to have while one update is written.
struct PenRecord {
  int row = -1;
  int column = -1;
  bool foregroundKnown = false;
  bool backgroundKnown = false;
  uint32_t foreground = 0;
  uint32_t background = 0;
};

void MoveTo(std::string& out, PenRecord& pen, int row, int column) {
  if (pen.row == row && pen.column == column)
    return;
  out += "\x1b[";
  AppendNumber(out, row + 1);
  out += ';';
  AppendNumber(out, column + 1);
  out += 'H';
  pen.row = row;
  pen.column = column;
}

// A cell of one colour is a blank on that background, whatever the
// foreground: it needs no foreground change.
void WriteCell(std::string& out, PenRecord& pen, const PixelCell& cell, ColourDepth depth) {
  bool solid = cell.upper == cell.lower;
  bool foregroundChanges = !solid && (!pen.foregroundKnown || pen.foreground != cell.upper);
  bool backgroundChanges = !pen.backgroundKnown || pen.background != cell.lower;
  if (foregroundChanges || backgroundChanges) {
    out += "\x1b[";
    if (foregroundChanges)
      AppendColour(out, true, cell.upper, depth);
    if (foregroundChanges && backgroundChanges)
      out += ';';
    if (backgroundChanges)
      AppendColour(out, false, cell.lower, depth);
    out += 'm';
    if (foregroundChanges) {
      pen.foreground = cell.upper;
      pen.foregroundKnown = true;
    }
    pen.background = cell.lower;
    pen.backgroundKnown = true;
  }
  if (solid)
    out += ' ';
  else
    AppendUtf8(out, UpperHalfBlock);
  ++pen.column;
}

}  // namespace

PixelLayout FitPixelPicture(int width, int height, int terminalColumns, int terminalLines) {
  int availableRows = std::max(terminalLines - StatusRows, 1);
  int columnsAvailable = std::max(terminalColumns, 1);
  PixelLayout layout;
  for (layout.scale = 1;; ++layout.scale) {
    layout.cellColumns = (width + layout.scale - 1) / layout.scale;
    int pixelRows = (height + layout.scale - 1) / layout.scale;
    layout.cellRows = (pixelRows + 1) / 2;
    if ((layout.cellColumns <= columnsAvailable && layout.cellRows <= availableRows) ||
        layout.cellColumns <= 1)
      break;
  }
  layout.left = std::max(columnsAvailable - layout.cellColumns, 0) / 2;
  layout.top = std::max(availableRows - layout.cellRows, 0) / 2;
  return layout;
}

void LayOutPixelCells(const PixelPicture& picture, int terminalColumns, int terminalLines,
                      std::vector<PixelCell>& cells) {
  int rows = std::max(terminalLines - StatusRows, 0);
  cells.assign(static_cast<size_t>(terminalColumns) * rows, PixelCell{});
  PixelLayout layout =
      FitPixelPicture(picture.width, picture.height, terminalColumns, terminalLines);
  int shownColumns = std::min(layout.cellColumns, terminalColumns - layout.left);
  int shownRows = std::min(layout.cellRows, rows - layout.top);
  for (int row = 0; row < shownRows; ++row) {
    PixelCell* line = cells.data() + static_cast<size_t>(layout.top + row) * terminalColumns;
    for (int column = 0; column < shownColumns; ++column) {
      PixelCell& cell = line[layout.left + column];
      cell.upper = HalfCellColour(picture, column, 2 * row, layout.scale);
      cell.lower = HalfCellColour(picture, column, 2 * row + 1, layout.scale);
    }
  }
}

ColourDepth ChooseColourDepth(const char* colorterm, int terminalColours) {
  std::string_view offered = colorterm != nullptr ? colorterm : "";
  if (offered == "truecolor" || offered == "24bit")
    return ColourDepth::Direct;
  return terminalColours >= 256 ? ColourDepth::Colours256 : ColourDepth::Colours16;
}

int NearestOf256(uint32_t rgb) {
  int red = NearestCubeLevel(Red(rgb));
  int green = NearestCubeLevel(Green(rgb));
  int blue = NearestCubeLevel(Blue(rgb));
  uint32_t cube = Rgb(CubeLevelValue(red), CubeLevelValue(green), CubeLevelValue(blue));
  int grey = std::clamp(((Red(rgb) + Green(rgb) + Blue(rgb)) / 3 - 3) / 10, 0, 23);
  int greyValue = 8 + 10 * grey;
  if (Distance(rgb, Rgb(greyValue, greyValue, greyValue)) < Distance(rgb, cube))
    return 232 + grey;
  return 16 + 36 * red + 6 * green + blue;
}

int NearestOf16(uint32_t rgb) {
  int best = 0;
  for (int i = 1; i < 16; ++i)
    if (Distance(rgb, AnsiColours[i]) < Distance(rgb, AnsiColours[best]))
      best = i;
  return best;
}

void AppendPixelChanges(std::string& out, std::vector<PixelCell>& shown,
                        const std::vector<PixelCell>& next, int terminalColumns,
                        ColourDepth depth) {
  bool everything = shown.size() != next.size();
  size_t start = out.size();
  PenRecord pen;
  for (size_t i = 0; i < next.size(); ++i) {
    if (!everything && shown[i] == next[i])
      continue;
    MoveTo(out, pen, static_cast<int>(i) / terminalColumns, static_cast<int>(i) % terminalColumns);
    WriteCell(out, pen, next[i], depth);
    if (pen.column == terminalColumns)
      pen.row = -1;
  }
  if (out.size() != start)
    out += "\x1b[0m";
  shown = next;
}

int PixelPictureColumns(const PixelPicture& picture, int terminalColumns) {
  return std::max(terminalColumns - picture.sideWidth, 1);
}

void AppendPixelTextRow(std::string& out, std::string_view text, uint8_t attribute, int row,
                        int column, int width) {
  PenRecord pen;
  MoveTo(out, pen, row, column);
  out += "\x1b[0;";
  int foreground = CursesColour(attribute & 0x0F);
  int background = CursesColour((attribute >> 4) & 0x07);
  AppendNumber(out, 30 + (foreground & 7) + (foreground >= 8 ? 60 : 0));
  out += ';';
  AppendNumber(out, 40 + background);
  out += 'm';
  for (int i = 0; i < width; ++i) {
    uint8_t character = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : ' ';
    AppendUtf8(out, Cp437ToUnicode(character));
  }
  out += "\x1b[0m";
}

void AppendPixelSideRows(std::string& out, std::vector<std::string>& shown,
                         const PixelPicture& picture, int terminalColumns) {
  int column = PixelPictureColumns(picture, terminalColumns);
  shown.resize(static_cast<size_t>(picture.sideRowCount), std::string(1, '\0'));
  for (int row = 0; row < picture.sideRowCount; ++row) {
    if (shown[row] == picture.sideRows[row])
      continue;
    shown[row] = picture.sideRows[row];
    AppendPixelTextRow(out, shown[row], picture.sideAttribute, row, column, picture.sideWidth);
  }
}

// Base64 in groups of three bytes, the last group padded with '='.
std::string ClipboardSequence(std::string_view utf8) {
  constexpr std::string_view Digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string sequence = "\x1b]52;c;";
  for (size_t i = 0; i < utf8.size(); i += 3) {
    size_t count = std::min<size_t>(3, utf8.size() - i);
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k)
      group = group << 8 | (k < count ? static_cast<uint8_t>(utf8[i + k]) : 0u);
    for (size_t k = 0; k < 4; ++k)
      sequence += k <= count ? Digits[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return sequence + "\x07";
}
