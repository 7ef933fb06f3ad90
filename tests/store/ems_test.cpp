/*
 * Checks the expanded-memory calls against an emulated driver, from start-up and allocation limits
 * to error recording and the page frame. Results pass through shared globals: EmsLastError holds
 * the status that EmsErrorText turns into words, and EmsFreePages the count left after an
 * allocation or release. Tests that need another driver or page count call ConfigureEmsEmulation
 * before the calls they check. To reach page contents, a test allocates a handle, maps a logical
 * page to physical page 0, then uses EmsPhysicalPage.
 */
#include "store/ems.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/ems_emulation.h"
#include "store_fixture.h"

namespace {

using EmsTest = StoreTest;

TEST_F(EmsTest, InitRecordsTheEmulatedDriverWithoutMessages) {
  InitEms();
  EXPECT_TRUE(EmsDriverPresent());
  EXPECT_EQ(EmsVersion, 40);
  EXPECT_EQ(EmsTotalPages, 512);
  EXPECT_EQ(EmsFreePages, 512);
  EXPECT_EQ(EmsFrameSegment, EmulatedFrameSegment);
  EXPECT_EQ(EmsLastError, 0);
  EXPECT_TRUE(backend.consoleLines.empty());
}

TEST_F(EmsTest, WithoutDriverInitLeavesEverythingZeroAndCallsFail) {
  ConfigureEmsEmulation(false, 0);
  InitEms();
  EXPECT_FALSE(EmsDriverPresent());
  EXPECT_EQ(EmsVersion + EmsTotalPages + EmsFreePages + EmsFrameSegment, 0);
  EXPECT_TRUE(backend.consoleLines.empty());
  // The failure also leaves a status behind, the one whose text is listed under 0x80 below.
  EXPECT_EQ(EmsAllocate(8), EmsFailure);
  EXPECT_EQ(EmsErrorText(), "EMS driver error (EMS destroyed)");
  EXPECT_EQ(EmsPhysicalPage(0), nullptr);
}

TEST_F(EmsTest, VersionByteIsBinaryCodedDecimal) {
  struct Case {
    uint8_t byte;
    uint16_t version;
  };
  // Each hex digit is one decimal digit: 0x32 gives 3 * 10 + 2 = 32, while its plain binary value
  // would be 50.
  for (Case c : {Case{0x40, 40}, Case{0x32, 32}, Case{0x10, 10}, Case{0x99, 99}}) {
    SCOPED_TRACE(testing::Message() << "byte " << std::hex << int(c.byte));
    EXPECT_EQ(EmsVersionFromBcd(c.byte), c.version);
  }
}

TEST_F(EmsTest, ErrorTextOfEveryStatus) {
  struct Case {
    uint8_t status;
    const char* text;
  };
  // The last four entries have no text of their own and must get the fallback: 0x82 is a gap in
  // the codes, and 0x8F lies just past the last known one.
  const Case cases[] = {
      {0x80, "EMS driver error (EMS destroyed)"},
      {0x81, "EMS electronic error."},
      {0x83, "Incorrect EMS handle."},
      {0x84, "Unknown EMS function."},
      {0x85, "Out of EMS handles."},
      {0x86, "Error in saving/restoring mapping."},
      {0x87, "Number of pages requested greater than number of total pages."},
      {0x88, "Number of pages requested greater than number of free pages."},
      {0x89, "No page requested."},
      {0x8A, "Logic page doesn't fit with handle."},
      {0x8B, "Incorrect physic page number."},
      {0x8C, "Memory mapping zone full."},
      {0x8D, "Mapping already saved."},
      {0x8E, "Mapping restoration without previous save."},
      {0x00, "cannot be identified."},
      {0x82, "cannot be identified."},
      {0x8F, "cannot be identified."},
      {0xFF, "cannot be identified."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << std::hex << int(c.status));
    EmsLastError = c.status;
    EXPECT_EQ(EmsErrorText(), c.text);
  }
}

TEST_F(EmsTest, AllocationFailuresGiveTheirStatus) {
  struct Case {
    uint16_t totalPages;
    uint16_t firstPages;  // allocated before, 0 for none
    uint16_t pages;
    uint8_t status;
  };
  // With 8 of 20 pages taken, 12 are free: 13 fits the total but not the free count, giving 0x88,
  // and 12 just fits. Asking for 21 of 20 exceeds both counts, and the total's status 0x87 wins. A
  // count of 300 needs more than one byte.
  const Case cases[] = {
      {20, 0, 21, 0x87},   {20, 8, 13, 0x88}, {20, 8, 12, 0x00},
      {300, 0, 300, 0x00}, {300, 0, 0, 0x89}, {7, 0, 8, 0x87},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "total " << c.totalPages << ", first " << c.firstPages
                                    << ", asked " << c.pages);
    ResetEmsState();
    ConfigureEmsEmulation(true, c.totalPages);
    if (c.firstPages > 0) {
      ASSERT_NE(EmsAllocate(c.firstPages), EmsFailure);
    }
    uint16_t handle = EmsAllocate(c.pages);
    EXPECT_EQ(handle == EmsFailure, c.status != 0);
    EXPECT_EQ(EmsLastError, c.status);
    // A refused request must take nothing: after 8 pages and a refused 13, 20 - 8 = 12 remain
    // free.
    uint16_t taken = c.firstPages + (c.status == 0 ? c.pages : 0);
    EXPECT_EQ(EmsFreePages, c.totalPages - taken);
  }
}

TEST_F(EmsTest, ValueCallsKeepTheLastErrorWhileMapAndFreeAlwaysRecord) {
  uint16_t handle = EmsAllocate(8);
  EXPECT_EQ(EmsFreePages, 504);
  EXPECT_FALSE(EmsMapPage(handle, 8, 0));
  EXPECT_EQ(EmsErrorText(), "Logic page doesn't fit with handle.");
  // Neither query may overwrite the 0x8A left by the failed mapping.
  EXPECT_EQ(EmsGetVersion(), 40);
  EXPECT_EQ(EmsGetFreePages(), 504);
  EXPECT_EQ(EmsLastError, 0x8A);
  EXPECT_TRUE(EmsMapPage(handle, 7, 0));
  EXPECT_EQ(EmsLastError, 0);
  EXPECT_EQ(EmsErrorText(), "cannot be identified.");
  EXPECT_FALSE(EmsMapPage(handle, 0, 1));
  EXPECT_EQ(EmsLastError, 0x8B);
  EXPECT_FALSE(EmsMapPage(handle + 1, 0, 0));
  EXPECT_EQ(EmsLastError, 0x83);
  EXPECT_TRUE(EmsFree(handle));
  EXPECT_EQ(EmsLastError, 0);
  EXPECT_EQ(EmsFreePages, 512);
  EXPECT_FALSE(EmsFree(handle));
  EXPECT_EQ(EmsLastError, 0x83);
}

// The frame shows the logical page last mapped; pages of different handles
// never share memory.
TEST_F(EmsTest, FrameShowsTheMappedPageOfItsHandle) {
  uint16_t first = EmsAllocate(2);
  uint16_t second = EmsAllocate(1);
  const uint16_t marks[][2] = {{first, 0}, {first, 1}, {second, 0}};
  // All three pages are filled before the first is read back; if two shared memory, the later fill
  // would show up in the earlier page.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(EmsMapPage(marks[i][0], marks[i][1], 0));
    std::memset(EmsPhysicalPage(0), 'a' + i, EmsPageBytes);
  }
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(EmsMapPage(marks[i][0], marks[i][1], 0));
    EXPECT_EQ(EmsPhysicalPage(0)[0], 'a' + i);
    EXPECT_EQ(EmsPhysicalPage(0)[EmsPageBytes - 1], 'a' + i);
  }
  EXPECT_EQ(EmsPhysicalPage(1), nullptr);
}

// A handle allocated after a release owns pages with another handle's page
// between them; its pages keep apart whatever the order of mapping.
TEST_F(EmsTest, PagesAroundAnotherHandlesPageKeepApart) {
  uint16_t first = EmsAllocate(1);
  uint16_t gone = EmsAllocate(1);
  uint16_t third = EmsAllocate(1);
  ASSERT_TRUE(EmsFree(gone));
  uint16_t split = EmsAllocate(3);
  const uint16_t marks[][2] = {{split, 0}, {split, 1}, {split, 2}, {first, 0}, {third, 0}};
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(EmsMapPage(marks[i][0], marks[i][1], 0));
    std::memset(EmsPhysicalPage(0), 'a' + i, EmsPageBytes);
  }
  // The order jumps forwards, backwards and between handles, and visits marks 1 and 2 twice, so a
  // page must also survive being mapped again.
  for (int i : {2, 0, 1, 4, 2, 3, 1}) {
    ASSERT_TRUE(EmsMapPage(marks[i][0], marks[i][1], 0));
    EXPECT_EQ(EmsPhysicalPage(0)[0], 'a' + i) << "mark " << i;
  }
}

}  // namespace
