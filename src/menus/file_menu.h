// The File menu: a new empty source, reload, save and leaving the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr std::string_view NewSourceName = "NONAME00";

std::string FileMenuItems();
void FileMenuChoice(uint8_t item);
// F3 and Alt+X: Open and Exit as the menu's items do them, from anywhere.
void OpenSourceKey();
void ExitKey();
// Whether the text may be dropped: nothing unsaved, or the user saved it (and
// the save worked) or chose to discard it in the Save/Discard/Cancel box.
bool UnsavedTextSettled();
// Asks with the Yes/No box whether to throw the text away; true on Yes.
bool NewConfirmation();
