// How the cell page looks on a terminal: attribute bytes as terminal colours
// and attributes, cursor shapes as DECSCUSR styles, the notice shown when the
// terminal is too small. Pure functions; the terminal backend applies them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// The OSC 52 sequence that offers UTF-8 text to the terminal's clipboard.
std::string ClipboardSequence(std::string_view utf8);
