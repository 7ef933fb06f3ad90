/*
 * Turns stretches of screen cells into strings, characters as UTF-8 and attributes as hex, and
 * helps build and measure the expected text.
 */
#include "screen_text.h"

#include "platform/cp437.h"
#include "platform/helpers.h"
#include "screen/text_screen.h"

std::string ScreenRowText(int y, int from, int to) {
  std::string out;
  for (int x = from; x <= to; ++x)
    AppendUtf8(out, Cp437ToUnicode(CellChar(x, y)));
  return out;
}

std::string ScreenRowAttributes(int y, int from, int to) {
  std::string out;
  for (int x = from; x <= to; ++x) {
    if (x > from)
      out += ' ';
    out += ByteToHex(CellAttr(x, y));
  }
  return out;
}

std::string Repeat(std::string_view piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += piece;
  return out;
}

int Columns(std::string_view text) {
  int count = 0;
  for (char c : text)
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}
