/*
 * Builds the edited source into a cartridge image and starts it. When CompileAsGamePak returns
 * false, FollowCompilation takes over and nothing is run. Otherwise the image goes to an external
 * emulator if a display variable is set, and to the built-in core if none is set or the launcher
 * finds no emulator. Any other launch failure ends in an alert box, without falling back to the
 * core.
 */
#include "emulator/run_program.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "emulator/game_boy_core.h"
#include "emulator/game_screen.h"
#include "emulator/launcher.h"
#include "screen/alert_box.h"
#include "state/session.h"
#include "ui/assembler_screen.h"
#include "ui/compile_menu.h"

namespace {

bool DisplayPresent() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as no display.
    if (value != nullptr && *value != 0)
      return true;
  }
  return false;
}

// A name that begins with "-" would be taken for an option.
std::string PathArgument(const std::string& name) {
  return name.starts_with("-") ? "./" + name : name;
}

void RunBuiltIn(std::string_view why) {
  if (!GameBoyCoreBuiltIn()) {
    ShowRunStatus(std::string(why) + "; built without the Game Boy core");
    return;
  }
  if (!RunImageInCore(std::string(why) + ": the built-in core runs it"))
    ShowRunStatus("The Game Boy core refused the image");
}

void BackToEditScreen() {
  SessionState.ActiveScreen = 1;
  DrawActiveScreen();
}

void ReportLaunchFailure(const LaunchResult& result, const std::string& logName) {
  std::vector<std::string> lines;
  switch (result.outcome) {
    case LaunchOutcome::BadSetting:
      lines = {"TORVELIX_EMULATOR has a quote that is not closed,", "or no command."};
      break;
    case LaunchOutcome::NotFound:
      lines = {"Emulator not found: " + result.program};
      break;
    case LaunchOutcome::NotExecutable:
      lines = {"Emulator not executable: " + result.program};
      break;
    case LaunchOutcome::LogNotWritten:
      lines = {"Cannot write " + logName};
      break;
    // NoEmulator and Started do not get here, because RunExternally deals with both before it
    // reports a failure.
    default:
      lines = {result.program + " ended at once with an error:",
               result.lastLogLine.empty() ? "(nothing in " + logName + ")" : result.lastLogLine};
      break;
  }
  ShowAlertBox(" Run ", lines);
}

void RunExternally(const std::string& image) {
  std::string logName = BaseName + ".run.log";
  // Only the image name is guarded against a leading dash: "-A.GB" is handed over as "./-A.GB".
  LaunchResult result = LaunchEmulator(PathArgument(image), logName);
  if (result.outcome == LaunchOutcome::NoEmulator) {
    RunBuiltIn("No emulator found");
    return;
  }
  if (result.outcome != LaunchOutcome::Started) {
    ReportLaunchFailure(result, logName);
    return;
  }
  // The screen is redrawn first, so that the redraw cannot cover the status message.
  BackToEditScreen();
  ShowRunStatus("Started " + result.program + " on " + image);
}

}  // namespace

void RunProgram() {
  if (!CompileAsGamePak()) {
    FollowCompilation(false);
    return;
  }
  std::string image = BaseName + ".GB";
  if (DisplayPresent())
    RunExternally(image);
  else
    RunBuiltIn("No display");
}

void EndRunningProgram() {
  EndLaunchedEmulator();
  EndCore();
}
