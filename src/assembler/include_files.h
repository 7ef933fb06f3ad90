// Files that a source names for inclusion or measurement.
#pragma once

#include <string>

// Looks for the file as written, relative to the current directory, then
// for a case-insensitive match of its name in its directory. Returns true
// with the path found when it names a regular file.
bool FindIncludeFile(const std::string& name, std::string& path);
