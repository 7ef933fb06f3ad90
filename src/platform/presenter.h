// How the cell page looks on a terminal: attribute bytes as terminal colours
// and attributes, cursor shapes as DECSCUSR styles, the notice shown when the
// terminal is too small. Pure functions; the terminal backend applies them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

constexpr int PictureColumns = 80;
constexpr int MaxPictureRows = 50;

// Colours in curses order (1 red, 2 green, 4 blue, +8 bright).
struct CellStyle {
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;

  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// The PC orders the colour bits blue-green-red, curses red-green-blue.
int CursesColour(int pcColour);

// 16 when the terminal can show all sixteen colours on all sixteen
// backgrounds, 8 when it has the eight base colours, else 0.
int UsableColourCount(bool hasColours, int colours, int colourPairs);

CellStyle StyleForAttribute(uint8_t attribute, bool brightBackgrounds, int colourCount);

// The colour pair of a curses foreground and background. With 16 colours the
// pairs are 1..256. With 8 colours all 64 pairs are needed but only 1..63
// exist, so light grey on black takes pair 0, declared the default colours.
int ColourPairNumber(int foreground, int background, int colourCount);

// The DECSCUSR parameter for a cursor shape: 3 blinking underline, 1 blinking
// block; 0 for the hidden cursor, which is switched off instead.
int CursorStyleParameter(uint8_t shape);

bool PictureFits(int terminalColumns, int terminalLines, int pictureRows);

// The lines shown instead of the picture on a terminal that is too small:
// the sizes, and where only the 50-row mode is too tall, the way back, else
// what to do (UTF-8, as the terminal shows it).
constexpr int SmallTerminalNoticeLines = 3;
std::string SmallTerminalNotice(int line, int terminalColumns, int terminalLines, int pictureRows);

// Whether the terminal could show the 25-row screen the Misc. menu's first
// item, "Change video mode", goes back to.
bool RowSwitchWouldFit(int terminalColumns, int terminalLines, int pictureRows);

// Keys typed while the notice hides the picture would act unseen and are
// held back, but for the way back to 25 rows where that would fit: Alt+M,
// which opens the Misc. menu on "Change video mode", and after it Enter,
// which chooses it, or Esc, which closes the menu. The record remembers the
// Alt+M; it is emptied whenever the picture shows again.
struct SizeNoticeKeysRecord {
  bool miscMenuOpened = false;
};
bool KeyPassesSizeNotice(SizeNoticeKeysRecord& record, BiosKey key, int terminalColumns,
                         int terminalLines, int pictureRows);

// Pixel pictures in half-block cells. The picture keeps its proportions: it
// is shown at full size where it fits above the status row, else with each
// cell standing for scale x scale source pixels (scale the smallest whole
// number that fits), centred.
struct PixelLayout {
  int scale = 1;
  int cellColumns = 0;  // cells the picture takes
  int cellRows = 0;
  int left = 0;  // cells before it, from 0
  int top = 0;
};
PixelLayout FitPixelPicture(int width, int height, int terminalColumns, int terminalLines);

struct PixelCell {
  uint32_t upper = 0;  // 0xRRGGBB
  uint32_t lower = 0;
  friend bool operator==(const PixelCell&, const PixelCell&) = default;
};

// The cells of every row but the status row, terminalColumns to a row; black
// around the picture. A scaled cell takes the darkest pixel of its block, so
// thin dark lines (text, outlines) stay visible.
void LayOutPixelCells(const PixelPicture& picture, int terminalColumns, int terminalLines,
                      std::vector<PixelCell>& cells);

// How a terminal shows colours given as red, green and blue.
enum class ColourDepth : uint8_t { Colours16, Colours256, Direct };
// COLORTERM "truecolor" or "24bit" offers direct colour; else the
// terminal's own colour count decides.
ColourDepth ChooseColourDepth(const char* colorterm, int terminalColours);
// The nearest colour of the 256-colour palette (its 6x6x6 cube and grey
// ramp) and of the sixteen PC colours in ANSI order (1 red, 4 blue).
int NearestOf256(uint32_t rgb);
int NearestOf16(uint32_t rgb);

// The terminal output that turns the shown cells into the next ones: cursor
// moves, colour changes and upper half blocks for the changed cells only,
// nothing when none changed. An empty shown list means nothing is known to
// be shown: every cell is sent. The shown list becomes the next one.
void AppendPixelChanges(std::string& out, std::vector<PixelCell>& shown,
                        const std::vector<PixelCell>& next, int terminalColumns, ColourDepth depth);

// A row of text (the status row, a row beside the picture) from a column
// (from 0) on, in its attribute's colours, padded or cut to the width.
void AppendPixelTextRow(std::string& out, std::string_view text, uint8_t attribute, int row,
                        int column, int width);
// The side rows that differ from the shown ones, which become the new ones.
void AppendPixelSideRows(std::string& out, std::vector<std::string>& shown,
                         const PixelPicture& picture, int terminalColumns);
// The terminal columns the picture may take beside its side rows.
int PixelPictureColumns(const PixelPicture& picture, int terminalColumns);

// The OSC 52 sequence that offers UTF-8 text to the terminal's clipboard.
std::string ClipboardSequence(std::string_view utf8);
