// Loading the source file into the line store and saving it back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The path that loading and saving use: the file found for BaseName + ".ASM"
// (as typed, else by a case-insensitive match of the name in its directory).
extern std::string SourcePath;
extern int32_t LastUsedLine;

// Points SourcePath at the file for BaseName + ".ASM".
void LocateSource();
void LoadSource();
void SaveSource();
std::string TrimRight(std::string_view text);
