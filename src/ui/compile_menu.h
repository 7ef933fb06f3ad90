// The Compile menu and the Information dialog that sums up the last
// compilation and the expanded memory.
#pragma once

#include <cstdint>
#include <string>

#include "assembler/compilation.h"

// The editor's last compilation, which the assembler screen and the
// Information dialog show.
extern Compilation EditorCompilation;

std::string CompileMenuItems();
void CompileMenuChoice(uint8_t item);
void InformationDialog();
