#include "ui/compile_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_text.h"
#include "script_runner.h"

namespace {

Script CompileScript(std::initializer_list<KeyCode> keys, std::vector<ScriptFile> extra = {}) {
  extra.insert(extra.begin(), {"hello.asm", "; nothing here\r\n"});
  return StartedOnHello(std::move(extra), keys);
}

TEST(CompileMenuTest, PullDownUnderItsTitle) {
  ScriptResult result = RunScript(CompileScript({KeyAltC}));
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.Text(1, 15, 23), " Compile ");
  EXPECT_EQ(result.Attributes(1, 15, 17), "20 24 20");
  // "Compile as subroutine" has 21 characters: the box is 23 columns inside.
  EXPECT_EQ(result.Text(2, 15, 39), "┌" + Repeat("─", 23) + "┐");
  EXPECT_EQ(result.Text(3, 15, 39), "│ Compile as GamePak    │");
  EXPECT_EQ(result.Text(4, 15, 39), "│ Compile as subroutine │");
  EXPECT_EQ(result.Text(5, 15, 39), "├" + Repeat("─", 23) + "┤");
  EXPECT_EQ(result.Text(6, 15, 39), "│ Information...        │");
}

TEST(CompileMenuTest, CompilingShowsTheAssemblerScreenUntilAlt1) {
  ScriptResult compiled = RunScript(CompileScript({KeyAltC, KeyEnter}));
  ASSERT_FALSE(compiled.ended);
  EXPECT_EQ(compiled.Text(2, 10, 29), " Compilation status ");
  EXPECT_EQ(compiled.Text(4, 3, 17), "Cleaning ROM...");

  ScriptResult back = RunScript(CompileScript({KeyAltC, KeyDown, KeyEnter, KeyAlt1}));
  ASSERT_FALSE(back.ended);
  EXPECT_EQ(back.Text(3, 2, 15), "; nothing here");
}

TEST(CompileMenuTest, InformationBeforeAnyCompilation) {
  ScriptResult result = RunScript(CompileScript({KeyAltC, KeyUp, KeyEnter}));
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.Text(6, 11, 69),
            "╔" + Repeat("═", 22) + " Information " + Repeat("═", 22) + "╗");
  const std::vector<std::string> left = {
      "─────────── Program ───────────", "Source compiled :      0 lines",
      "Code size       : xxxxxx bytes",  "Labels          :      0",
      "Constants       :      0",        "Variables       :      0",
      "CheckSum        :   0000h",       "Complement      :     00h",
  };
  for (size_t i = 0; i < left.size(); ++i) {
    int row = 8 + static_cast<int>(i);
    EXPECT_EQ(result.Text(row, 14, 13 + Columns(left[i])), left[i]) << "row " << row;
  }
  EXPECT_EQ(result.Text(9, 48, 65), "Version   :    4.0");
  EXPECT_EQ(result.Text(10, 48, 65), "PageSeg   :  D000h");
  EXPECT_EQ(result.Text(11, 48, 65), "Total     :  8192K");
  EXPECT_EQ(result.Text(12, 48, 65), "TorVelix  :  2448K");
  EXPECT_EQ(result.Text(13, 48, 65), "Free      :  5744K");
  EXPECT_EQ(result.Attributes(13, 14, 15), "73 73");
  EXPECT_EQ(result.Attributes(12, 14, 15), "70 70");
}

TEST(CompileMenuTest, InformationWaitsForEnterOrEsc) {
  for (KeyCode close : {KeyEnter, KeyEsc}) {
    ScriptResult result =
        RunScript(CompileScript({KeyAltC, KeyUp, KeyEnter, KeyDown, KeyCode::Char('q'), close}));
    ASSERT_FALSE(result.ended);
    EXPECT_EQ(result.Text(9, 14, 20), "       ");
    EXPECT_EQ(result.Text(3, 2, 15), "; nothing here");
    EXPECT_EQ(result.Text(25, 3, 6), "[F1]");
  }
  ScriptResult open = RunScript(CompileScript({KeyAltC, KeyUp, KeyEnter, KeyDown, KeyF1}));
  EXPECT_EQ(open.Text(9, 14, 28), "Source compiled");
}

TEST(CompileMenuTest, InformationShowsTheCartridgeSize) {
  ScriptResult result = RunScript(
      CompileScript({KeyAltC, KeyUp, KeyEnter}, {{"HELLO.GB", std::string(32768, '\0')}}));
  EXPECT_EQ(result.Text(10, 14, 43), "Code size       :  32768 bytes");
}

}  // namespace

namespace {

TEST(CompileMenuTest, GamePakOfAnEmptySourceFillsTheChecksumsShownByInformation) {
  ScriptResult result = RunScript(CompileScript({KeyAltC, KeyEnter, KeyAltC, KeyUp, KeyEnter}));
  ASSERT_FALSE(result.ended);
  EXPECT_EQ(result.FileBytes("HELLO.GB").size(), 32768u);
  EXPECT_EQ(result.Text(9, 14, 43), "Source compiled :      1 lines");
  EXPECT_EQ(result.Text(10, 14, 43), "Code size       :  32768 bytes");
  EXPECT_EQ(result.Text(14, 14, 38), "CheckSum        :   00E7h");
  EXPECT_EQ(result.Text(15, 14, 38), "Complement      :     E7h");
  EXPECT_EQ(result.Attributes(15, 36, 37), "73 73");

  ScriptResult closed =
      RunScript(CompileScript({KeyAltC, KeyEnter, KeyAltC, KeyUp, KeyEnter, KeyEsc}));
  EXPECT_EQ(closed.Text(15, 3, 21), "Compile successful.");
  EXPECT_EQ(closed.Text(11, 48, 65), std::string(18, ' '));
}

TEST(CompileMenuTest, MessagesOfAFailedCompilationStayAcrossScreenSwitches) {
  Script script = CompileScript({KeyAltC, KeyDown, KeyEnter, KeyAlt1, KeyAlt2});
  script.files = {{"hello.asm", "rst 07h\r\n"}};
  ScriptResult result = RunScript(script);
  ASSERT_FALSE(result.ended);
  EXPECT_NE(result.Text(4, 43, 79), std::string(37, ' '));
  EXPECT_EQ(result.Attributes(4, 43, 43), "1C");
  EXPECT_EQ(result.Text(4, 3, 17), std::string(15, ' '));
  EXPECT_EQ(result.FileBytes("HELLO.BIN"), "<missing>");
}

}  // namespace
