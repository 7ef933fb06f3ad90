// Framed boxes, filled rectangles and recolouring on the text screen.
#pragma once

#include <cstdint>
#include <string_view>

// Eight characters: top-left, top, top-right, left, right, bottom-left,
// bottom, bottom-right (code page 437).
using FrameChars = std::string_view;
extern const FrameChars SingleFrame;
extern const FrameChars DoubleFrame;
extern const FrameChars OpenTopFrame;
constexpr uint8_t ShadowAttribute = 0x08;

void DrawFrame(int x1, int y1, int x2, int y2, uint8_t attribute, FrameChars frame, bool fill,
               bool shadow, std::string_view title, uint8_t titleAttribute);
void FillBox(int x1, int y1, int x2, int y2, uint8_t attribute, uint8_t character, bool fill,
             bool shadow);
void SetForeground(int x1, int y1, int x2, int y2, uint8_t colour);
