// Runs the whole program on the scripted backend: a command line, a list of
// keys and starting files in a fresh temporary directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "screen/keyboard.h"

struct ScriptFile {
  std::string name;  // relative to the run's directory; directories are created
  std::string bytes;
};

struct Script {
  std::vector<std::string> arguments;  // after the program name
  std::vector<BiosKey> keys;
  std::vector<ScriptFile> files;
  bool emsPresent = true;
  uint16_t emsPages = 512;
  int endSignal = 0;                // a signal that arrives once the keys have run out
  std::vector<std::string> pastes;  // code page 437, one for each KeyPastedText key
  std::vector<MouseReport> mice;    // one for each KeyMouse key
  std::vector<BiosKey> releases;    // the key let go, for each KeyRelease key
  // Recovery copies left by an interrupted save: name is the file's, relative
  // to the run's directory. The run's state directory is its folder "state".
  std::vector<ScriptFile> recoveryCopies;
  // Runs in the run's directory once the files are there, before the program.
  std::function<void(const std::filesystem::path&)> prepare;
};

struct ScriptResult {
  // Set when the program ended; when the keys ran out first, the screen is
  // as the program left it while waiting for the next key.
  bool ended = false;
  bool closed = false;    // the backend was closed before the program returned
  int endedBySignal = 0;  // the program left the end to the signal
  int exitCode = -1;
  std::vector<std::string> console;          // UTF-8
  std::vector<uint8_t> page;                 // the visible page as the program left it
  int rows = 0;                              // rows of the picture last shown
  std::vector<uint8_t> characterSet;         // the custom glyphs in use; empty: the built-in set
  std::vector<std::string> clipboardOffers;  // UTF-8, as offered to the terminal
  std::filesystem::path directory;
  std::shared_ptr<void> directoryKeeper;

  // Row y (from 1), columns from..to, as UTF-8.
  std::string Text(int y, int from = 1, int to = 80) const;
  // The attributes of the same cells, two hex digits each, blank-separated.
  std::string Attributes(int y, int from = 1, int to = 80) const;
  // The bytes of a file in the run's directory, or "<missing>".
  std::string FileBytes(const std::string& name) const;
};

BiosKey Bios(const KeyCode& key);
void AddKeys(Script& script, std::initializer_list<KeyCode> keys);
void AddText(Script& script, std::string_view text);
// The program started on hello with the given files, the memory dialog's
// proposal accepted, then the keys.
Script StartedOnHello(std::vector<ScriptFile> files, std::initializer_list<KeyCode> keys = {});
// File, then Exit: Up from the first item wraps to the last.
void AddExit(Script& script);

// Resets every subsystem, runs the program and collects what it showed.
// The program's own directory and the installed data directory, where the
// help file is looked for, are the run's folders "program" and "installed".
// A test that watches every key passes a backend of its own (its keys are
// replaced by the script's).
ScriptResult RunScript(const Script& script, HeadlessBackend* backend = nullptr);
// Puts every subsystem's state back to program start.
void ResetAllSubsystems(bool emsPresent = true, uint16_t emsPages = 512);
