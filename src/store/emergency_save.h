// Keeping the text when the program is ended from outside (a hang-up, a
// termination) with changes that were not saved.
#pragma once

#include <string>

// The store as a save writes it: lines 1 to the last used one, each as
// FormatSavedLine makes it.
std::string SavedText();
// Writes SavedText into a new file beside the source, SOURCE.save (or
// .save.1, .save.2, ... when that exists), and returns the line that says
// where the text went, or why it could not be written.
std::string SaveEmergencyCopy();
