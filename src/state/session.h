// The run-time state that most of the program reads: one record of byte
// fields, and the shared cursor, file-name and key variables.
#pragma once

#include <cstdint>
#include <string>

#include "screen/keyboard.h"

struct SessionStateRecord {
  uint8_t ScreenRows = 25;     // the video mode setting, 25 or 50; layout reads ScreenHeight
  uint8_t PendingMenu = 0;     // 0 none, else the menu bar's menu from 1 on
  uint8_t StringLength = 0;    // columns between the first and last quote of the last analysed line
  uint8_t ActiveScreen = 1;    // 1 edit screen, 2 assembler screen
  uint8_t HasString = 0;       // the last analysed line holds a double quote
  uint8_t CustomFont = 0;      // the custom character set is in use
  uint8_t ColouredSyntax = 0;  // syntax colouring of the edit window
  uint8_t OverwriteMode = 0;   // typed characters replace instead of insert
  uint8_t QuitRequested = 0;   // leave the main loop
  uint8_t HelpRequested = 0;   // the editor asks for HelpTopic to be shown
  uint8_t TextChanged = 0;     // the text was edited since it was loaded, saved or made new
};
extern SessionStateRecord SessionState;

extern uint8_t CursorColumn;  // 1 to 79
extern int32_t CursorRow;     // row in the edit window, from 1
extern int32_t ScrollOffset;  // source lines above the window
extern std::string BaseName;  // the source's name in upper case, without ".ASM"
extern KeyCode LastKey;
extern std::string HelpTopic;
// The topic of the kind of word the cursor is on ("labels", "strings"),
// shown when HelpTopic has none; empty when there is no such topic.
extern std::string HelpKindTopic;

// Puts every field back to its value at program start, for tests.
void ResetSessionState();
