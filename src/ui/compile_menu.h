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
// What a choice did to the editor's compilation.
enum class CompileChoiceOutcome : uint8_t { NoCompilation, CartridgeWritten, OtherCompilation };
CompileChoiceOutcome CompileMenuChoice(uint8_t item);
void InformationDialog();
// The menu's "Compile as GamePak": the assembler screen, then the
// compilation. True when it wrote the cartridge image without a message.
bool CompileAsGamePak();
