/*
 * Checks how a pixel picture becomes terminal text, two pixels to a character cell, one above the
 * other. The tests follow the stages: a scale and position are chosen for the window, pixels are
 * reduced to cells, colours are matched to the terminal's depth, and the changed cells are written
 * as escape sequences. The expected strings are exact bytes, so a change in the order or economy
 * of the sequences fails here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/presenter.h"

namespace {

constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Light = 0xAAAAAA;
constexpr uint32_t Dark = 0x555555;
constexpr uint32_t Black = 0x000000;

TEST(PixelLayoutTest, FullSizeWhereItFitsElseScaledEvenly) {
  struct Case {
    int columns, lines, scale, cellColumns, cellRows, left, top;
  };
  // One line is kept for the status row: 160 x 73 just holds the 72 cell rows, 160 x 72 does not.
  // At 80 x 25 the scale is 3: 160 / 3 rounds up to 54 columns, and left is (80 - 54) / 2 = 13.
  const Case cases[] = {
      {160, 74, 1, 160, 72, 0, 0}, {200, 80, 1, 160, 72, 20, 3}, {159, 74, 2, 80, 36, 39, 18},
      {160, 73, 1, 160, 72, 0, 0}, {160, 72, 2, 80, 36, 40, 17}, {80, 50, 2, 80, 36, 0, 6},
      {80, 25, 3, 54, 24, 13, 0},
  };
  for (const Case& c : cases) {
    PixelLayout layout = FitPixelPicture(160, 144, c.columns, c.lines);
    EXPECT_EQ(layout.scale, c.scale) << c.columns << "x" << c.lines;
    EXPECT_EQ(layout.cellColumns, c.cellColumns) << c.columns << "x" << c.lines;
    EXPECT_EQ(layout.cellRows, c.cellRows) << c.columns << "x" << c.lines;
    EXPECT_EQ(layout.left, c.left) << c.columns << "x" << c.lines;
    EXPECT_EQ(layout.top, c.top) << c.columns << "x" << c.lines;
  }
}

// A 4 x 4 picture: a dark pixel in the top-left 2 x 2 block, white else.
TEST(PixelLayoutTest, AScaledCellTakesTheDarkestPixelOfItsBlock) {
  std::vector<uint32_t> pixels(16, White);
  pixels[1 * 4 + 1] = Dark;
  pixels[3 * 4 + 3] = Light;
  PixelPicture picture{pixels.data(), 4, 4, 4, "", 0x70};
  std::vector<PixelCell> cells;
  // 2 columns, 1 picture row and the status row: scale 2.
  LayOutPixelCells(picture, 2, 2, cells);
  ASSERT_EQ(cells.size(), 2u);
  // A cell is its upper colour, then its lower: the single dark pixel wins over three white ones
  // in the upper block.
  EXPECT_EQ(cells[0], (PixelCell{Dark, White}));
  EXPECT_EQ(cells[1], (PixelCell{White, Light}));
}

TEST(PixelColoursTest, TheFourGreysOnEachDepth) {
  EXPECT_EQ(NearestOf16(White), 15);
  EXPECT_EQ(NearestOf16(Light), 7);
  EXPECT_EQ(NearestOf16(Dark), 8);
  EXPECT_EQ(NearestOf16(Black), 0);
  EXPECT_EQ(NearestOf256(White), 231);
  EXPECT_EQ(NearestOf256(Black), 16);
  // The ramp starts at index 232, so 232 + 16 = 248. Its 168 is nearer to 170 than the colour
  // cube's 175.
  EXPECT_EQ(NearestOf256(Light), 248);  // grey ramp: 8 + 10 x 16 = 168
  EXPECT_EQ(NearestOf256(Dark), 240);   // 8 + 10 x 8 = 88
  EXPECT_EQ(ChooseColourDepth("truecolor", 8), ColourDepth::Direct);
  EXPECT_EQ(ChooseColourDepth("24bit", 256), ColourDepth::Direct);
  EXPECT_EQ(ChooseColourDepth(nullptr, 256), ColourDepth::Colours256);
  EXPECT_EQ(ChooseColourDepth("yes", 16), ColourDepth::Colours16);
}

TEST(PixelChangesTest, OnlyChangedCellsAreSent) {
  // Two rows of two cells. Nothing has been shown yet, so all four are sent.
  std::vector<PixelCell> next = {{White, Black}, {White, Black}, {Dark, Dark}, {White, Black}};
  std::vector<PixelCell> shown;
  std::string out;
  AppendPixelChanges(out, shown, next, 2, ColourDepth::Direct);
  EXPECT_EQ(out,
            "\x1b[1;1H\x1b[38;2;255;255;255;48;2;0;0;0m\xE2\x96\x80\xE2\x96\x80"
            // The blank changes no foreground: the next cell only needs its background.
            "\x1b[2;1H\x1b[48;2;85;85;85m \x1b[48;2;0;0;0m\xE2\x96\x80\x1b[0m");
  EXPECT_EQ(shown, next);

  out.clear();
  AppendPixelChanges(out, shown, next, 2, ColourDepth::Direct);
  EXPECT_EQ(out, "");

  // Index 3 at two cells a row is row 2, column 2; equal halves need only a blank on that
  // background.
  next[3] = {Light, Light};
  AppendPixelChanges(out, shown, next, 2, ColourDepth::Colours16);
  EXPECT_EQ(out, "\x1b[2;2H\x1b[47m \x1b[0m");
}

TEST(PixelChangesTest, TheStatusRowInItsAttributesColours) {
  std::string out;
  AppendPixelTextRow(out, "Run\x10", 0x70, 24, 0, 6);
  EXPECT_EQ(out, "\x1b[25;1H\x1b[0;30;47mRun\xE2\x96\xBA  \x1b[0m");
}

}  // namespace
