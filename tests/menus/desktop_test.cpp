/*
 * Draws the desktop of the assembler screen straight into TextScreen, without a key script, and
 * checks the menu bar, the bottom row and the frames of the two compilation windows.
 */
#include "menus/desktop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assembler/assembler.h"
#include "screen/text_screen.h"
#include "screen_text.h"
#include "state/session.h"
#include "ui/compile_menu.h"

namespace {

TEST(DesktopTest, AssemblerScreenDesktopHasBarAndNoHints) {
  // Zeroing the page keeps cells left by an earlier test from passing the checks below.
  std::memset(TextScreen, 0, sizeof TextScreen);
  InitScreenToolkit();
  ResetSessionState();
  ClearCompilation(EditorCompilation);
  SessionState.ActiveScreen = 2;
  DrawDesktop();
  EXPECT_EQ(ScreenRowText(1), "  File  Misc.  Compile  Colors" + std::string(28, ' ') + "Help" +
                                  std::string(18, ' '));
  EXPECT_EQ(ScreenRowAttributes(1, 1, 4), "70 70 74 70");
  EXPECT_EQ(ScreenRowAttributes(1, 8, 10), "70 74 70");
  EXPECT_EQ(ScreenRowAttributes(1, 15, 17), "70 74 70");
  EXPECT_EQ(ScreenRowAttributes(1, 24, 27), "70 70 74 70");
  EXPECT_EQ(ScreenRowAttributes(1, 58, 60), "70 74 70");
  EXPECT_EQ(ScreenRowText(25), std::string(80, ' '));
  // Blank text alone could hide a row that was not painted; attribute 70 at both ends shows that
  // it was.
  EXPECT_EQ(CellAttr(1, 25), 0x70);
  EXPECT_EQ(CellAttr(80, 25), 0x70);
  EXPECT_EQ(ScreenRowText(2, 1, 40), "╔════════ Compilation status ══════════╗");
  EXPECT_EQ(ScreenRowText(2, 41, 80), "╔════════ Compilation errors ══════════╗");
  EXPECT_EQ(ScreenRowText(24, 1, 2), "╚═");
}

}  // namespace
