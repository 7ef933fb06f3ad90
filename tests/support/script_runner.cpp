/*
 * Plays a scripted session of the whole program against a headless backend and hands back what the
 * session left behind. RunScript lays out the files in a scratch directory, resets the subsystems,
 * fills the backend's queues, calls RunTorvelix there and copies screen, console and exit state
 * into a ScriptResult. The screen and the subsystems live in globals shared by all runs of a
 * process, so the reset comes before each run and the results are copies. The key helpers build a
 * script; Text, Attributes and FileBytes read a result.
 */
#include "script_runner.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "assembler/assembler.h"
#include "assembler/compiled_lines.h"
#include "editor/block.h"
#include "editor/find.h"
#include "editor/undo_history.h"
#include "emulator/debugger.h"
#include "emulator/game_screen.h"
#include "emulator/run_program.h"
#include "menus/help_viewer.h"
#include "platform/cp437.h"
#include "platform/ems_emulation.h"
#include "platform/files.h"
#include "platform/headless_backend.h"
#include "platform/helpers.h"
#include "scratch_directory.h"
#include "screen/text_screen.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "state/session.h"
#include "store/ems.h"
#include "store/line_store.h"
#include "store/source_file.h"
#include "ui/assembler_screen.h"
#include "ui/compile_menu.h"

namespace {

void WriteStartingFiles(const std::filesystem::path& directory,
                        const std::vector<ScriptFile>& files) {
  for (const ScriptFile& file : files) {
    std::filesystem::path path = directory / file.name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << file.bytes;
  }
}

}  // namespace

// An existing but empty file gives an empty string, so a test can tell it from one that was not
// written.
std::string ScriptResult::FileBytes(const std::string& name) const {
  std::ifstream in(directory / name, std::ios::binary);
  if (!in)
    return "<missing>";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A cell is two bytes, the character and then its attribute, so this reads the byte at CellOffset
// and Attributes the one after it. Both ends of the column range are included.
std::string ScriptResult::Text(int y, int from, int to) const {
  std::string out;
  for (int x = from; x <= to; ++x)
    AppendUtf8(out, Cp437ToUnicode(page[CellOffset(x, y)]));
  return out;
}

std::string ScriptResult::Attributes(int y, int from, int to) const {
  std::string out;
  for (int x = from; x <= to; ++x) {
    if (x > from)
      out += ' ';
    out += ByteToHex(page[CellOffset(x, y) + 1]);
  }
  return out;
}

// A two-byte key code travels as a zero and its second byte, a one-byte code as its character and
// a zero.
BiosKey Bios(const KeyCode& key) {
  return key.length == 2 ? BiosKey{0, key.chars[1]} : BiosKey{key.chars[0], 0};
}

void AddKeys(Script& script, std::initializer_list<KeyCode> keys) {
  for (const KeyCode& key : keys)
    script.keys.push_back(Bios(key));
}

void AddText(Script& script, std::string_view text) {
  for (char c : text)
    script.keys.push_back(BiosKey{static_cast<uint8_t>(c), 0});
}

Script StartedOnHello(std::vector<ScriptFile> files, std::initializer_list<KeyCode> keys) {
  Script script;
  script.arguments = {"hello"};
  script.files = std::move(files);
  AddKeys(script, {KeyEnter});
  AddKeys(script, keys);
  return script;
}

void AddExit(Script& script) {
  AddKeys(script, {KeyAltF, KeyUp, KeyEnter});
}

void ResetAllSubsystems(bool emsPresent, uint16_t emsPages) {
  std::memset(TextScreen, 0, sizeof TextScreen);
  InitScreenToolkit();
  ResetSessionState();
  ResetSettings();
  ResetEmsState();
  ConfigureEmsEmulation(emsPresent, emsPages);
  ResetLineStore();
  CompileFromStore();
  ClearCompilation(EditorCompilation);
  ResetCompileViews();
  ResetSourceFile();
  ForgetHistory();
  ResetBlocks();
  ResetFind();
  ResetFileFaults();
  ResetHelpFileLocations();
  EndRunningProgram();
  ResetGameScreen();
  ResetDebugger();
}

ScriptResult RunScript(const Script& script, HeadlessBackend* givenBackend) {
  ScriptResult result;
  // The result shares ownership of this object, so it lives as long as a copy of the result does
  // and FileBytes can still read from its path.
  auto directory = std::make_shared<ScratchDirectory>("torvelix-run");
  result.directory = directory->path();
  result.directoryKeeper = directory;
  WriteStartingFiles(directory->path(), script.files);
  // Set before the recovery copies are written, because the state directory they go to is the
  // run's folder "state".
  EnvironmentSetting stateHome("XDG_STATE_HOME", (directory->path() / "state").string());
  std::string error;
  for (const ScriptFile& copy : script.recoveryCopies) {
    MakeStateDirectory(error);
    std::ofstream(RecoveryCopyPath((directory->path() / copy.name).string()), std::ios::binary)
        << copy.bytes;
  }
  if (script.prepare)
    script.prepare(directory->path());
  ResetAllSubsystems(script.emsPresent, script.emsPages);
  // Must follow the reset, which puts the help file locations back as well.
  HelpFileLocations = {(directory->path() / "program").string(),
                       (directory->path() / "installed").string()};

  HeadlessBackend ownBackend;
  HeadlessBackend& backend = givenBackend != nullptr ? *givenBackend : ownBackend;
  backend.keys.assign(script.keys.begin(), script.keys.end());
  backend.endSignal = script.endSignal;
  backend.pastes.assign(script.pastes.begin(), script.pastes.end());
  backend.mouseReports.assign(script.mice.begin(), script.mice.end());
  backend.releasedKeys.assign(script.releases.begin(), script.releases.end());
  UseBackend(&backend);
  std::vector<std::string> arguments = {"torvelix"};
  arguments.insert(arguments.end(), script.arguments.begin(), script.arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of arguments, so that vector must be complete before this
  // loop and stay unchanged during the run.
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  {
    // The program works in the current directory; the run gets its own.
    DirectoryChange change(directory->path());
    // Keys running out and an end by signal both arrive as exceptions that unwind the program. In
    // both cases exitCode keeps its initial -1 and ended stays false.
    try {
      result.exitCode = RunTorvelix(static_cast<int>(arguments.size()), argv.data());
      result.ended = true;
    } catch (const ScriptExhausted&) {
      result.ended = false;
    } catch (const EndedBySignal& ending) {
      result.endedBySignal = ending.signal;
    }
  }
  // Without this the active backend would point at ownBackend, which dies when this function
  // returns.
  UseBackend(nullptr);
  result.closed = backend.closed;
  for (const std::string& line : backend.consoleLines)
    result.console.push_back(Cp437ToUtf8(line));
  result.page.assign(TextScreen, TextScreen + PageBytes);
  result.rows = backend.lastPicture.rows;
  result.clipboardOffers = backend.clipboardOffers;
  if (backend.customCharacterSet)
    result.characterSet.assign(backend.characterSet, backend.characterSet + CharacterSetBytes);
  return result;
}
