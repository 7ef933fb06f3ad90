#include "shell/program.h"

#include <string>
#include <string_view>

#include "assembler/assembler.h"
#include "editor/edit_window.h"
#include "emulator/run_program.h"
#include "menus/desktop.h"
#include "menus/misc_menu.h"
#include "platform/files.h"
#include "platform/helpers.h"
#include "platform/platform.h"
#include "screen/frames.h"
#include "screen/menus.h"
#include "screen/text_screen.h"
#include "shell/event_loop.h"
#include "shell/memory_dialog.h"
#include "shell/recovery.h"
#include "shell/settings.h"
#include "state/session.h"
#include "store/emergency_save.h"
#include "store/ems.h"
#include "store/line_store.h"
#include "store/source_file.h"
#include "ui/compile_menu.h"
#include "ui/store_screens.h"

namespace {

constexpr uint8_t ConsoleAttribute = 0x07;
// The status of a program ended from outside with unsaved text: kept in a
// copy, or lost because no copy could be written anywhere.
constexpr int EndedWithChangesKeptCode = 1;
constexpr int EndedWithChangesLostCode = 3;

void ShowUsage() {
  FillScreen(ConsoleAttribute, ' ');
  WriteConsoleLines({
      "Usage:",
      "TorVelix filename",
      "",
      "Where filename is the name of the .ASM file you want to edit.",
      "(But without the .ASM extension)",
      "Please note that the file must already exist (Yeah I know it's stupid).",
      "",
      "Why is it so stupid? 'cause I haven't finished my files-menu",
      "routines yet... But I'm working on them! (Should be ready for "
      "v0.69\xE1)",
  });
}

// A source that is there but refused is named, so the user knows it was found.
void ShowWhySourceWasRefused(int argc) {
  if (argc == 2 && EntryExists(SourcePath))
    ActiveBackend().WriteConsoleLine(SourcePath + ": " + ReadWriteRefusal(SourcePath));
}

bool SourceNamedBy(int argc, char** argv) {
  if (argc != 2)
    return false;
  BaseName = MakeBaseName(argv[1]);
  LocateSourceAsTyped(argv[1]);
  return FileExists(SourcePath);
}

void ShowClearingBox() {
  DrawFrame(21, 14, 58, 16, 0x1F, OpenTopFrame, true, true, "", 0x1F);
  PutText(29, 15, 0x17, "Clearing EMS memory...");
}

void SetInitialState() {
  SessionState.QuitRequested = 0;
  SessionState.ActiveScreen = 1;
  HelpTopic = "nothing";
  CursorColumn = 1;
  CursorRow = 1;
  ScrollOffset = 0;
  SessionState.PendingMenu = 0;
  SessionState.OverwriteMode = 0;
}

// Set once ReadSettings has run: from then on an end from outside writes
// the settings too.
bool SettingsInUse = false;

void SetUpWorkArea() {
  CachedPage = -1;
  ShowClearingBox();
  ClearStore();
  ClearCompilation(EditorCompilation);
  ReadSettings();
  SettingsInUse = true;
  SetInitialState();
  SetScreenRows(SessionState.ScreenRows);
  LoadCustomFont();
  SetBrightBackgrounds();
  DrawDesktop();
  if (FileExists(SourcePath))
    LoadWithProgress();
  DrawEditWindow();
  ShowLoadOutcome();
  OfferRecoveryCopy();
}

void RestorePlainScreen() {
  SetScreenRows(25);
  SetBlinking();
  FillScreen(ConsoleAttribute, ' ');
  PlaceCursor(1, 1);
}

void SaveSettingsAndSayHow() {
  std::string error;
  if (WriteSettings(error)) {
    ActiveBackend().WriteConsoleLine("All settings have been saved.");
  } else {
    ActiveBackend().WriteConsoleLine("The settings could not be saved: " + error);
  }
}

void ShutDown() {
  RestorePlainScreen();
  WriteConsoleLines(
      {"Torvelix v0.70\xE1, a Game Boy development environment.", std::string(62, '~'), ""});
  SaveSettingsAndSayHow();
  SetCursorShape(1);
}

void FreeExpandedMemory() {
  if (EmsFree(EmsHandle))
    return;
  WriteEmsReport("EMS error:");
}

// A hang-up or termination would lose the changes not saved: they go into
// a new file first, and the report follows the screen; the status tells
// whether they were kept. Without changes the signal ends the program as
// usual. The settings are kept as at a regular exit, once they have been
// read: a file written before that would hold the defaults, not the
// user's choice.
void KeepChangesAndEnd(int) {
  std::string settingsError;
  bool settingsKept = !SettingsInUse || WriteSettings(settingsError);
  if (!SessionState.TextChanged)
    return;
  EmergencyCopyReport report = SaveEmergencyCopy();
  ActiveBackend().Close();
  for (const std::string& line : report.lines)
    WriteErrorLine(line);
  if (!settingsKept)
    WriteErrorLine("The settings could not be saved: " + settingsError);
  EndProgram(report.saved ? EndedWithChangesKeptCode : EndedWithChangesLostCode);
}

void RunSession(int argc, char** argv) {
  InitScreenToolkit();
  ShowMappingFailuresOnAPlainScreen();
  InitEms();
  FillScreen(ConsoleAttribute, ' ');
  MemoryDialog();
  if (SourceNamedBy(argc, argv)) {
    SetUpWorkArea();
    MainLoop();
    EndRunningProgram();
    ShutDown();
  } else {
    ShowUsage();
    ShowWhySourceWasRefused(argc);
  }
  FreeExpandedMemory();
}

}  // namespace

int RunTorvelix(int argc, char** argv) {
  int code = 0;
  SettingsInUse = false;
  SetEndRequestHandler(KeepChangesAndEnd);
  try {
    ActiveBackend().Open();
    RunSession(argc, argv);
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  ActiveBackend().Close();
  return code;
}
