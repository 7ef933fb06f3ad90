// Files that a source names for inclusion or measurement.
#pragma once

#include <string>
#include <string_view>

// The file name a string token gives: the characters between its quotes,
// cut to 12.
std::string IncludeFileName(std::string_view stringToken);

// Looks for the file as written, relative to the source's directory, then
// for a case-insensitive match of its name in its directory. Returns true
// with the path found when it names a regular file.
bool FindIncludeFile(const std::string& name, std::string& path);
