// Scripts for the menu tests: the program started on hello.asm with the
// memory dialog's proposal accepted, and settings files to start from.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "screen_text.h"
#include "script_runner.h"

inline constexpr uint8_t DefaultColours[32] = {
    0x17, 0x07, 0x1D, 0x1D, 0x1D, 0x19, 0x1F, 0x1F, 0x00, 0x7F, 0x7F, 0, 0, 0, 0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0x1F, 0x4C};

// The 35 bytes of TORVELIX.CFG: the default colours with entry 31 as given.
inline std::string SettingsBytes(uint8_t rows, uint8_t font, uint8_t syntax,
                                 uint8_t errorColour = 0x4C) {
  std::string bytes(reinterpret_cast<const char*>(DefaultColours), 32);
  bytes[31] = static_cast<char>(errorColour);
  return bytes + static_cast<char>(rows) + static_cast<char>(font) + static_cast<char>(syntax);
}

inline Script MenuScript(std::initializer_list<KeyCode> keys, std::vector<ScriptFile> files = {},
                         std::string source = "abc\r\n") {
  files.insert(files.begin(), {"hello.asm", std::move(source)});
  return StartedOnHello(std::move(files), keys);
}
