// Runs the drawing example through the whole program on the scripted
// backend, with the environment that decides how Ctrl+F9 runs it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "emulator/game_boy_core.h"
#include "example_files.h"
#include "platform/headless_backend.h"
#include "scratch_directory.h"
#include "script_runner.h"

// The program started on the sprite example; the keys follow.
inline Script StartedOnSprite(std::initializer_list<KeyCode> keys = {}) {
  Script script;
  script.arguments = {"sprite"};
  script.files = {{"sprite.asm", ExampleFile("sprite.asm")},
                  {"TILES.BIN", ExampleFile("TILES.BIN")}};
  AddKeys(script, {KeyEnter});
  AddKeys(script, keys);
  return script;
}

inline void AddFrames(Script& script, int frames) {
  for (int i = 0; i < frames; ++i)
    script.keys.push_back(NoKeyInTime);
}

// Every row of the page as one text, to look for a message anywhere.
inline std::string PageText(const ScriptResult& result) {
  std::string text;
  for (int row = 1; row <= result.rows; ++row)
    text += result.Text(row) + "\n";
  return text;
}

// The built-in core's tests: skipped in a build without it, and run without
// a display, so that Ctrl+F9 runs the program in the built-in core.
class BuiltInCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GameBoyCoreBuiltIn())
      GTEST_SKIP() << "built without the Game Boy core";
  }
  EnvironmentSetting display{"DISPLAY", std::nullopt};
  EnvironmentSetting wayland{"WAYLAND_DISPLAY", std::nullopt};
};
