// A file made for one write that must never replace anything: the text kept
// when the program is ended from outside.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// Writes bytes into the first of path, path.1, path.2, ... that does not
// exist yet (an existing file is never opened), with the given mode. The
// file is written whole and forced to disk under no name, or a temporary
// one, before it takes the free name, so a kill never leaves a cut-short
// copy. True with the name used in written; false with the system's reason
// in error, and no file left behind.
bool WriteUnderFreeName(const std::string& path, std::string_view bytes, mode_t mode,
                        std::string& written, std::string& error);
