/*
 * Turns the line store back into text and writes it to a new file, so that unsaved changes can
 * outlive the program.
 */
#include "store/emergency_save.h"

#include "platform/new_file.h"
#include "store/line_store.h"
#include "store/source_file.h"

std::string SavedText() {
  std::string text;
  int32_t last = FindLastUsedLine();
  char line[SavedLineBytes];
  // FormatSavedLine returns the number of bytes to append; with last at 0 the text stays empty.
  for (int32_t n = 1; n <= last; ++n)
    text.append(line, FormatSavedLine(n, line));
  return text;
}

std::string SaveEmergencyCopy() {
  std::string path = SourcePath + ".save";
  std::string written;
  std::string error;
  if (WriteUnderFreeName(path, SavedText(), written, error))
    return "Torvelix was ended with unsaved changes; the text is in " + written;
  return "Torvelix was ended with unsaved changes; they are lost: cannot write " + path + ": " +
         error;
}
