// Keeping the text when the program is ended from outside (a hang-up, a
// termination) with changes that were not saved.
#pragma once

#include <string>
#include <vector>

// The store as a save writes it: lines 1 to the last used one, each as
// FormatSavedLine makes it.
std::string SavedText();

// Where the text went, or that it is lost, and the lines that say why.
struct EmergencyCopyReport {
  bool saved = false;
  std::vector<std::string> lines;
};
// Writes SavedText into a new file (never over an existing one: .save.1,
// .save.2, ... when the name is taken), in the first place that takes it:
// beside the source as SOURCE.save, with the source's mode (0600 at most
// where others may not read the source); else in the state directory of
// the recovery copies; else in $TMPDIR or /tmp, both 0600.
EmergencyCopyReport SaveEmergencyCopy();
