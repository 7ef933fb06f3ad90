// The Game Boy screen (Alt+3): the built-in core's picture in the whole
// terminal, run in real time, with the keyboard as its joypad.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/keyboard.h"

constexpr uint8_t GameScreenNumber = 3;

// Loads the last compiled image into the core, shows the Game Boy screen
// and runs it from its start, the note on its status line until the next
// key. False when there is no core.
bool RunImageInCore(std::string_view note);
// After the editor's compilation, while an image is loaded: a cartridge
// written without a message is loaded in its place, paused at its start;
// after any other compilation the core runs an image the line map no
// longer describes.
void FollowCompilation(bool cartridgeWritten);
// Alt+3: the Game Boy screen as the core left it, paused; the status line
// says why when there is nothing to show.
void ShowGameScreen();
// Runs frames in real time while the core runs, showing each, until a
// key arrives; a paused core only waits.
KeyCode WaitOnGameScreen();
// The joypad and the run keys (F9 run, F5 pause, Ctrl+F2 reset, Esc back
// to editing, F7 and F8 a step shown on the edit screen).
void GameScreenKey(const KeyCode& key);
// The Game Boy screen, running from where the core stands.
void ContinueRunning();
// Pauses the core; the Game Boy screen stays as it is.
void PauseCore();
bool CoreRunning();
// Nothing loaded, nothing running, as at program start, for tests.
void ResetGameScreen();

// The status line's message, at its right part, over the key hints' end.
void ShowRunStatus(std::string_view text);
