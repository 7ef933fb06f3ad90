// The source-level debugger on the built-in core: breakpoints on lines,
// steps, running to a line, and the pane of registers and memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/keyboard.h"

// Why a run of the core stopped, or that the frame simply ended.
enum class StopKind : uint8_t { None, Breakpoint, Reached, Step, Halted, Crashed };

// The image the core runs was just compiled from the text as it is now.
void NoteCompiledImage();
// Another compilation took the place of the one the core runs, whose line
// map the debugger read: it asks for Ctrl+F9 first.
void NoteImageOutOfStep();
// Runs one frame instruction by instruction, stopping early at a
// breakpoint line, at the target of F4 or F8, or where the program
// crashes or halts for good.
StopKind RunCheckedFrame();
// The edit screen with the program counter's line highlighted, brought
// into the window, and the reason on the status line and in the pane.
void ShowStop(StopKind kind);

// The debugger's keys on the edit screen (Ctrl+F8, F7, F8, F4, F9,
// Ctrl+F7); true when the key was one of them.
bool DebuggerKey(const KeyCode& key);
// F9 on the Game Boy screen: false, with the reason shown, when the text
// has changed since the image was compiled.
bool MayContinue();
// Draws the pane below the edit window while it is shown.
void DrawDebugPane();
// The pane as rows beside the Game Boy screen's picture at 25 rows, each
// DebugSideWidth characters at most; none while no pane is shown.
constexpr int DebugSideWidth = 26;
void DebugSideRows(std::vector<std::string>& rows);
// No breakpoint target, no watch, as at program start, for tests.
void ResetDebugger();
