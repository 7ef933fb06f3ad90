// A short note on the status line, right of the key hints, until the next
// key: what a paste cut or where a search wrapped.
#pragma once

#include <string_view>

void ShowStatusNote(std::string_view text);
// Blanks the note's place, when a note is shown.
void ClearStatusNote();
