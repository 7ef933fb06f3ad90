/*
 * Runs the dialog that asks how much EMS memory to use, against an emulated driver and scripted
 * keys. StartWith sets the number of free pages, Press queues the keys, and MemoryDialog then
 * either allocates the chosen pages or prints to the console and throws ProgramExit. Results are
 * read from the screen cells, from PageCount and LineCapacity, and from the pages the driver has
 * left. A page is 16K and holds 210 lines.
 */
#include "shell/memory_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ems_emulation.h"
#include "platform/headless_backend.h"
#include "screen/text_screen.h"
#include "screen_text.h"
#include "state/session.h"
#include "store/ems.h"
#include "store/line_store.h"

namespace {

// Scan codes travel with character 0, and plain characters with scan code 0.
BiosKey Bios(const KeyCode& key) {
  return key.length == 2 ? BiosKey{0, key.chars[1]} : BiosKey{key.chars[0], 0};
}

class MemoryDialogTest : public ::testing::Test {
 protected:
  // The backend dies with the fixture, so the global pointer to it is cleared first.
  void TearDown() override { UseBackend(nullptr); }

  void StartWith(bool present, uint16_t pages) {
    std::memset(TextScreen, 0, sizeof TextScreen);
    InitScreenToolkit();
    ResetSessionState();
    ResetEmsState();
    // The emulated driver must be configured before InitEms, so that initialisation meets the
    // driver and page count of this case.
    ConfigureEmsEmulation(present, pages);
    ResetLineStore();
    InitEms();
    UseBackend(&backend);
  }
  void Press(const std::vector<KeyCode>& keys) {
    for (const KeyCode& key : keys)
      backend.keys.push_back(Bios(key));
  }
  // The choice row as the user reads it, from "[↑],[↓] :" on.
  static std::string ChoiceRow() { return ScreenRowText(11, 23, 55); }

  HeadlessBackend backend;
};

TEST_F(MemoryDialogTest, MaximumIsCappedAt256PagesAndSixTenthsAreProposed) {
  StartWith(true, 300);
  Press({KeyEnter});
  // Of 300 free pages at most 256 are offered: 4096K, or 53760 lines. Six tenths of 256 is 153.6,
  // cut to 153 pages, which gives 2448K and 32130 lines.
  MemoryDialog();
  EXPECT_EQ(ScreenRowText(5, 21, 58), "╔" + Repeat("═", 12) + " Torvelix " + Repeat("═", 14) + "╗");
  EXPECT_EQ(ScreenRowText(7, 23, 56), "How much EMS memory would you like");
  EXPECT_EQ(ScreenRowText(8, 26, 41), "Torvelix to use?");
  EXPECT_EQ(ScreenRowText(10, 23, 55), "Maximum :   4096K (  53760 lines)");
  EXPECT_EQ(ChoiceRow(), "[↑],[↓] :   2448K (  32130 lines)");
  EXPECT_EQ(ScreenRowText(12, 23, 55), "Minimum :    128K (   1680 lines)");
  EXPECT_EQ(ScreenRowText(14, 21, 58), "╚" + Repeat("═", 36) + "╝");
  EXPECT_EQ(ScreenRowAttributes(10, 23, 24), "17 17");
  EXPECT_EQ(ScreenRowAttributes(9, 21, 22), "1F 1F");
  EXPECT_EQ(ScreenRowAttributes(9, 59, 60), "08 08");
  EXPECT_EQ(PageCount, 153);
  EXPECT_EQ(LineCapacity, 32130);
  // The cap limits the offer, not the driver's count, so the rest is taken from 300.
  EXPECT_EQ(EmsGetFreePages(), 300 - 153);
  EXPECT_TRUE(LastKey == KeyEnter);
}

TEST_F(MemoryDialogTest, KeysMoveTheChoiceWithinItsLimits) {
  struct Case {
    const char* what;
    uint16_t freePages;
    std::vector<KeyCode> keys;
    uint16_t chosen;
  };
  // Ten presses overshoot both limits: from the proposal of 12 pages the maximum of 20 is 8 steps
  // away and the minimum of 8 is 4.
  const std::vector<KeyCode> tenUps(10, KeyUp);
  const std::vector<KeyCode> tenDowns(10, KeyDown);
  auto then = [](std::vector<KeyCode> keys, std::initializer_list<KeyCode> more) {
    keys.insert(keys.end(), more);
    return keys;
  };
  // The proposal is six tenths of the free pages but never below 8: 20 pages give 12, while 10
  // would give 6 and so give 8. Esc does not leave the dialog; Enter alone accepts.
  const Case cases[] = {
      {"Enter at once accepts the proposal", 20, {KeyEnter}, 12},
      {"Up stops at the maximum", 20, then(tenUps, {KeyEnter}), 20},
      {"Down stops at the minimum", 20, then(tenDowns, {KeyEnter}), 8},
      {"End then Up", 20, {KeyEnd, KeyUp, KeyEnter}, 20},
      {"Home then Down", 20, {KeyHome, KeyDown, KeyEnter}, 8},
      {"other keys change nothing", 20, {KeyLeft, KeyF1, KeyCode::Char('9'), KeyEsc, KeyEnter}, 12},
      {"a small maximum proposes the minimum", 10, {KeyEnter}, 8},
      {"and Down keeps it there", 10, {KeyDown, KeyEnter}, 8},
      {"exactly the minimum free", 8, {KeyUp, KeyEnter}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " (" << c.freePages << " free pages)");
    // A fresh start returns the pages that the previous case allocated.
    StartWith(true, c.freePages);
    Press(c.keys);
    MemoryDialog();
    EXPECT_EQ(PageCount, c.chosen);
    EXPECT_EQ(LineCapacity, c.chosen * 210);
    EXPECT_EQ(EmsGetFreePages(), c.freePages - c.chosen);
  }
}

TEST_F(MemoryDialogTest, ChoiceIsRewrittenAfterEveryKey) {
  StartWith(true, 20);
  Press({KeyUp});
  // Up raises the proposal from 12 to 13 pages, hence 208K and 2730 lines. The keys then run out,
  // which leaves the dialog on screen as it waits.
  EXPECT_THROW(MemoryDialog(), ScriptExhausted);
  EXPECT_EQ(ChoiceRow(), "[↑],[↓] :    208K (   2730 lines)");
  EXPECT_EQ(ScreenRowText(10, 23, 55), "Maximum :    320K (   4200 lines)");
  EXPECT_EQ(backend.lastPicture.cursorShape, 0) << "a cursor shows while the dialog waits";
}

TEST_F(MemoryDialogTest, TooLittleMemoryPrintsTheRequirementAndAllocatesNothing) {
  struct Case {
    const char* what;
    bool present;
    uint16_t pages;
  };
  // Seven pages are 112K, one page short of the 128K minimum. Without a driver the configured 512
  // pages count for nothing.
  const Case cases[] = {{"no driver", false, 512}, {"seven free pages", true, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWith(c.present, c.pages);
    // This key is queued so that keysRead can show that the dialog ends without waiting for one.
    Press({KeyEnter});
    try {
      MemoryDialog();
      ADD_FAILURE() << "the dialog returned";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, 0);
    }
    EXPECT_EQ(backend.consoleLines,
              (std::vector<std::string>{"Torvelix requires a EMS driver with at least",
                                        "128K of free EMS memory."}));
    EXPECT_EQ(backend.keysRead, 0);
    EXPECT_EQ(PageCount, 0);
    // The free count is compared just where a driver is present to report it.
    if (c.present) {
      EXPECT_EQ(EmsGetFreePages(), c.pages);
    }
    // The cases share one backend, and StartWith does not empty its console lines or its unread
    // key.
    backend.consoleLines.clear();
    backend.keys.clear();
  }
}

TEST_F(MemoryDialogTest, FailedAllocationPrintsTheDriversReport) {
  StartWith(true, 20);
  // Someone else takes pages after the counts were read.
  uint16_t otherHandle = 0;
  // Of 20 pages 5 remain, but the dialog still proposes 12 from the earlier count, so the
  // allocation itself fails and the driver's error text is printed.
  ASSERT_EQ(EmulatedAllocate(15, otherHandle), EmsStatusOk);
  Press({KeyEnter});
  EXPECT_THROW(MemoryDialog(), ProgramExit);
  EXPECT_EQ(
      backend.consoleLines,
      (std::vector<std::string>{"Torvelix", std::string(20, '~'), "EMS driver error:",
                                "Number of pages requested greater than number of free pages."}));
  // The dialog's choice row is blank in attribute 07, so the screen has been cleared by the time
  // the program exits.
  EXPECT_EQ(ScreenRowText(11), std::string(80, ' '));
  EXPECT_EQ(ScreenRowAttributes(11, 30, 30), "07");
}

}  // namespace
