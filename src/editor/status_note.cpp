/*
 * Writes a note padded to its full width, so a shorter note covers a longer one, and blanks it
 * only while NoteShown says one is there.
 */
#include "editor/status_note.h"

#include <string>

#include "screen/text_screen.h"

namespace {

constexpr int NoteColumn = 38;
constexpr int NoteWidth = ScreenColumns - NoteColumn;
constexpr uint8_t NoteAttribute = 0x70;
bool NoteShown = false;

}  // namespace

void ShowStatusNote(std::string_view text) {
  std::string note(text.substr(0, NoteWidth));
  note.resize(NoteWidth, ' ');
  PutText(NoteColumn, ScreenHeight, NoteAttribute, note);
  NoteShown = true;
}

void ClearStatusNote() {
  if (!NoteShown)
    return;
  NoteShown = false;
  PutText(NoteColumn, ScreenHeight, NoteAttribute, std::string(NoteWidth, ' '));
}
