// The File menu: a new empty source, reload, save and leaving the program.
#pragma once

#include <string_view>

constexpr std::string_view NewSourceName = "NONAME00";

void FileMenu();
// Asks with the Yes/No box whether to throw the text away; true on Yes.
bool NewConfirmation();
