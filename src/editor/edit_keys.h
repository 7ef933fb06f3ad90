// The editing keys: cursor and window movement, character and line edits
// on the line store, and help on the word under the cursor.
#pragma once

#include <cstdint>

#include "store/line_store.h"

// Handles LastKey, then redraws the cursor's row and the string indicator.
void EditKey();

// Copies columns x1 to x2 of rows y1 to y2 so that the top left cell lands
// at (dx, dy); taken from a snapshot, so overlapping moves are exact.
void MoveScreenRegion(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t dx, uint8_t dy);

// Removes line n: the lines after it move up and the last line becomes blank.
void CloseLine(int32_t line);
// Opens a blank line after line n, moving the following lines down. Refused
// (false) when the last line holds text or n is the last line itself.
bool OpenLine(int32_t line);

// A typed character into text at the cursor, inserted or over the one there
// as OverwriteMode says; the cursor moves on. false, changing nothing, when
// the line has no room or the cursor is past column 77.
bool PutTypedCharacter(SourceLine& text, uint8_t character);

// Takes the blank-delimited word under the cursor as HelpTopic, and the
// topic of its kind as HelpKindTopic, and asks the main loop to show it.
// In a comment or a string the kind's topic is the topic.
void TopicSearch();
// Shows the length of the last analysed line's string in the bottom border,
// or restores the border when that line held no double quote.
void StringIndicator();
