#include "shell/event_loop.h"

#include <string>
#include <string_view>

#include "editor/edit_keys.h"
#include "emulator/debugger.h"
#include "emulator/game_screen.h"
#include "emulator/run_program.h"
#include "menus/desktop.h"
#include "menus/file_menu.h"
#include "menus/help_viewer.h"
#include "menus/menu_bar.h"
#include "platform/helpers.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/source_file.h"
#include "ui/assembler_screen.h"
#include "ui/compiled_figures.h"
#include "ui/store_screens.h"

namespace {

constexpr uint8_t IndicatorAttribute = 0x1F;
constexpr int IndicatorColumn = 7;

// The trailing double lines cover what is left of a longer indicator.
void ShowPositionIndicator() {
  std::string text = " ";
  text += LongToText(CursorRow + ScrollOffset, 1, ' ');
  text += ':';
  text += ByteToText(CursorColumn, 1, ' ');
  text += " \xCD\xCD\xCD\xCD";
  PutText(IndicatorColumn, ScreenHeight - 1, IndicatorAttribute, text);
  ShowBottomFrameFigures();
}

void ShowEditCursor() {
  PlaceCursor(static_cast<uint8_t>(CursorColumn + 1), static_cast<uint8_t>(CursorRow + 2));
  SetCursorShape(SessionState.OverwriteMode ? 3 : 1);
  ShowPositionIndicator();
}

void SelectAcceleratedMenu(const KeyCode& key) {
  uint8_t menu = AcceleratedMenu(key);
  if (menu != 0)
    SessionState.PendingMenu = menu;
}

// A press on a title in the menu bar opens its menu; the editor then sees no
// key, as the mouse has gone on to report into the menu.
void SelectClickedMenu(const KeyCode& key) {
  if (!(key == KeyMouse))
    return;
  MouseReport mouse = LastMouseReport();
  uint8_t menu = mouse.row == 1 ? MenuAtBarColumn(mouse.column) : 0;
  if (mouse.kind != MouseReport::Kind::Press || menu == 0)
    return;
  SessionState.PendingMenu = menu;
  LastKey = KeyCode{};
}

// The File menu's Open and Exit, from either screen, as the menu's hints say.
struct CommandKey {
  KeyCode key;
  void (*command)();
};
constexpr CommandKey CommandKeys[] = {
    {KeyF3, OpenSourceKey},
    {KeyAltX, ExitKey},
};

void RunCommandKey(const KeyCode& key) {
  for (const CommandKey& command : CommandKeys)
    if (key == command.key)
      command.command();
}

void SwitchScreen(const KeyCode& key) {
  if (key == KeyAlt1) {
    SessionState.ActiveScreen = 1;
    DrawActiveScreen();
  } else if (key == KeyAlt2) {
    SessionState.ActiveScreen = 2;
    DrawActiveScreen();
  } else if (key == KeyAlt3) {
    ShowGameScreen();
  }
}

bool OnGameScreen() {
  return SessionState.ActiveScreen == GameScreenNumber;
}

// The core pauses whenever its screen is left.
void LeaveGameScreen(uint8_t before) {
  if (before == GameScreenNumber && !OnGameScreen())
    PauseCore();
}

constexpr std::string_view IndexTopic = "index";

// A help message stays in the status line until the next key.
bool StatusMessageShown = false;

void SayInStatusLine(const std::string& text) {
  ShowStatusMessage(text);
  StatusMessageShown = true;
}

// The word's own topic first, then the topic of its kind; the one shown is
// the topic Alt+F1 shows again. Without either the status line says why.
void ShowHelpOrSayWhy(const std::string& topic) {
  HelpOutcome outcome = ShowHelpTopic(topic);
  if (outcome == HelpOutcome::NoTopic && !HelpKindTopic.empty()) {
    outcome = ShowHelpTopic(HelpKindTopic);
    if (outcome == HelpOutcome::Shown)
      HelpTopic = HelpKindTopic;
  }
  HelpKindTopic.clear();
  if (outcome == HelpOutcome::NoTopic)
    SayInStatusLine("No help on " + topic);
  else if (outcome == HelpOutcome::NoHelpFile)
    SayInStatusLine("No help file: looked in " + HelpFilePlaces());
}

// The editor names the topic; the viewer belongs to the Help menu above it.
void ShowRequestedHelp() {
  if (!SessionState.HelpRequested)
    return;
  SessionState.HelpRequested = 0;
  ShowHelpOrSayWhy(HelpTopic);
}

// F1, which the status line offers on either screen, opens the index.
void ShowHelpIndex() {
  HelpTopic = IndexTopic;
  HelpKindTopic.clear();
  ShowHelpOrSayWhy(HelpTopic);
}

// The keys that follow the compilation's messages speak in the status line
// and are not the editor's.
void FollowMessages() {
  if (SessionState.ActiveScreen != 1 && SessionState.ActiveScreen != 2)
    return;
  std::string said =
      SessionState.ActiveScreen == 2 ? AssemblerScreenKey(LastKey) : FollowMessageKey(LastKey);
  if (said.empty())
    return;
  SayInStatusLine(said);
  LastKey = KeyCode{};
}

void HandleOneKey() {
  if (SessionState.ActiveScreen == 1) {
    DrawDebugPane();
    ShowEditCursor();
  }
  LastKey = OnGameScreen() ? WaitOnGameScreen() : GetKey();
  SetCursorShape(0);
  uint8_t screenBefore = SessionState.ActiveScreen;
  if (StatusMessageShown) {
    StatusMessageShown = false;
    DrawStatusLine();
  }
  if (LastKey == KeyF1)
    ShowHelpIndex();
  if (LastKey == KeyF2)
    SaveWithProgress();
  RunCommandKey(LastKey);
  SelectAcceleratedMenu(LastKey);
  SelectClickedMenu(LastKey);
  RunPendingMenus();
  SwitchScreen(LastKey);
  FollowMessages();
  bool debuggerKey = false;
  if (LastKey == KeyCtrlF9)
    RunProgram();
  else if (OnGameScreen())
    GameScreenKey(LastKey);
  else if (SessionState.ActiveScreen == 1)
    debuggerKey = DebuggerKey(LastKey);
  LeaveGameScreen(screenBefore);
  // The keys of the Game Boy screen are the joypad's, not the editor's.
  if (SessionState.ActiveScreen == 1 && screenBefore == 1 && !debuggerKey)
    EditKey();
  ShowRequestedHelp();
}

}  // namespace

void RunPendingMenus() {
  while (SessionState.PendingMenu != 0)
    OpenPendingMenu();
}

void MainLoop() {
  while (!SessionState.QuitRequested)
    HandleOneKey();
}
