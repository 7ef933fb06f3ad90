// A file made for one write that must never replace anything: the text kept
// when the program is ended from outside.
#pragma once

#include <string>
#include <string_view>

// Creates the first of path, path.1, path.2, ... that does not exist yet
// (an existing file is never opened), writes bytes into it and forces them
// to disk. True with the name used in written; false with the system's
// reason in error, and no file left behind.
bool WriteUnderFreeName(const std::string& path, std::string_view bytes, std::string& written,
                        std::string& error);
