// The pull-down chooser and the bar colours it shares with the desktop.
#pragma once

#include <cstdint>
#include <string_view>

constexpr uint8_t MenuCancelled = 0;
constexpr uint8_t MenuLeft = 254;
constexpr uint8_t MenuRight = 255;

// The menu bar's and the status line's colours: black on light grey.
constexpr uint8_t BarAttribute = 0x70;
constexpr uint8_t HotLetterAttribute = 0x74;

// Paints a whole row in the bar's colours.
void BlankBarRow(int row);
// Box with its top-left frame corner at (x, y); returns the chosen item
// (from 1, separators counted), MenuCancelled, MenuLeft or MenuRight.
uint8_t PullDown(int x, int y, uint8_t normalAttribute, uint8_t highlightAttribute,
                 std::string_view items);
// What every menu does around its pull-down: save the screen, blank the
// status line and highlight the menu's title; then the pull-down; then the
// screen restored.
uint8_t RunMenuPullDown(int titleColumn, std::string_view title, int hotColumn,
                        std::string_view items);
