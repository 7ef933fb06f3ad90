// The listing file: every source line with what it became. A header line
// names the source and the mode; each line then shows its number, and when
// it emitted bytes their address, up to four of them (more on rows of their
// own below), an instruction's cycles and the line's text.
#pragma once

#include <string>
#include <string_view>

#include "assembler/compilation.h"

// Writes the listing of a compilation that has just run from CompiledLines
// to path, as the outputs are written: under its name only once complete.
// False with the system's reason in error when it could not.
bool WriteListing(const Compilation& compilation, const std::string& path,
                  std::string_view sourceName, bool gamePak, std::string& error);
