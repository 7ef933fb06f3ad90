// The listing file: every source line with what it became. A header line
// names the source and the mode; each line then shows its number, and when
// it emitted bytes their address, up to four of them (more on rows of their
// own below), an instruction's cycles and the line's text.
#pragma once

#include <string>
#include <string_view>

#include "assembler/compilation.h"

// The listing of a compilation that has just run from CompiledLines.
std::string ListingText(const Compilation& compilation, std::string_view sourceName, bool gamePak);
