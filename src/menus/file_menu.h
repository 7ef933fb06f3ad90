// The File menu: a new empty source, reload, save and leaving the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr std::string_view NewSourceName = "NONAME00";

std::string FileMenuItems();
void FileMenuChoice(uint8_t item);
// Asks with the Yes/No box whether to throw the text away; true on Yes.
bool NewConfirmation();
