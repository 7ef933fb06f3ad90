#include "store/line_scan.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Every length from none to past a line and a half, so each scan meets no
// word, whole words, a tail of every width and, backwards, the overlapping
// first word; the bytes past the length differ from those inside it, so a
// scan that reads them may read them but must not let them count.
constexpr size_t LongestRow = 90;
// A row starts at an odd offset of the buffer, so no word read is aligned.
constexpr size_t RowStart = 3;
using Buffer = std::array<uint8_t, RowStart + LongestRow + ScanWordWidth>;

Buffer Filled(uint8_t inside, size_t count, uint8_t outside) {
  Buffer buffer;
  buffer.fill(outside);
  std::fill_n(buffer.begin() + RowStart, count, inside);
  return buffer;
}

std::string Where(size_t count, size_t mark, uint8_t byte) {
  return "length " + std::to_string(count) + ", offset " + std::to_string(mark) + ", byte " +
         std::to_string(byte);
}

// SkipRepeatedByte over the row, as an offset into it.
size_t Skipped(const Buffer& buffer, size_t count, uint8_t value) {
  int after = static_cast<int>(RowStart + count);
  return static_cast<size_t>(SkipRepeatedByte(buffer.data(), RowStart, after, value)) - RowStart;
}

// The value scanned past, and bytes next to it in value, at the ends of the
// byte range, and with the high bit set, which a borrow could reach.
struct ScanCase {
  uint8_t value;
  std::array<uint8_t, 4> others;
};
constexpr ScanCase ScanCases[] = {
    {' ', {0x00, 0x1F, 0x21, 0xA0}},
    {254, {0x00, 0x7E, 0xFD, 0xFF}},
};

TEST(LineScan, EveryOffsetOfEveryLengthIsFoundFromBothEnds) {
  for (const ScanCase& scan : ScanCases) {
    for (uint8_t other : scan.others) {
      for (size_t count = 0; count <= LongestRow; ++count) {
        Buffer none = Filled(scan.value, count, other);
        EXPECT_EQ(Skipped(none, count, scan.value), count);
        EXPECT_EQ(LengthWithoutTrailing(none.data() + RowStart, count, scan.value), 0u);
        for (size_t mark = 0; mark < count; ++mark) {
          SCOPED_TRACE(Where(count, mark, other));
          Buffer alone = Filled(scan.value, count, other);
          alone[RowStart + mark] = other;
          EXPECT_EQ(Skipped(alone, count, scan.value), mark);
          EXPECT_EQ(LengthWithoutTrailing(alone.data() + RowStart, count, scan.value), mark + 1);
          // Others before the mark: the first is at 0, the last still at mark.
          Buffer run = Filled(other, mark + 1, other);
          std::fill_n(run.begin() + RowStart + mark + 1, count - mark - 1, scan.value);
          EXPECT_EQ(Skipped(run, count, scan.value), 0u);
          EXPECT_EQ(LengthWithoutTrailing(run.data() + RowStart, count, scan.value), mark + 1);
        }
      }
    }
  }
}

bool AnyByte(uint8_t) {
  return true;
}
bool IsLineFeed(uint8_t byte) {
  return byte == 0x0A;
}

// Text bytes of every kind around the control byte looked for: blanks right
// after it are where a false mark from the borrow would show, an unwanted
// control byte before it is passed over, and control bytes outside the row
// are not found.
TEST(LineScan, FindControlByteFindsTheFirstWantedAtEveryOffset) {
  constexpr uint8_t TextBytes[] = {0x20, 0x21, 0x7F, 0x80, 0xFF};
  for (uint8_t text : TextBytes) {
    for (size_t count = 0; count <= LongestRow; ++count) {
      Buffer none = Filled(text, count, 0x0A);
      const uint8_t* row = none.data() + RowStart;
      EXPECT_EQ(FindControlByte(row, row + count, AnyByte), row + count);
      for (size_t mark = 0; mark < count; ++mark) {
        SCOPED_TRACE(Where(count, mark, text));
        for (uint8_t control : {uint8_t{0x00}, uint8_t{0x0A}, uint8_t{0x1F}}) {
          Buffer marked = Filled(text, count, 0x0A);
          marked[RowStart + mark] = control;
          if (mark + 1 < count)
            marked[RowStart + count - 1] = control;
          row = marked.data() + RowStart;
          EXPECT_EQ(FindControlByte(row, row + count, AnyByte) - row, static_cast<ptrdiff_t>(mark));
        }
        Buffer passed = Filled(text, count, 0x0A);
        passed[RowStart + mark] = 0x0A;
        for (size_t before = 0; before < mark; before += 3)
          passed[RowStart + before] = 0x0D;
        row = passed.data() + RowStart;
        EXPECT_EQ(FindControlByte(row, row + count, IsLineFeed) - row,
                  static_cast<ptrdiff_t>(mark));
      }
    }
  }
}

// The fill's overlapping stores stay inside the range at every offset.
TEST(LineScan, FillBytesWritesExactlyTheRange) {
  for (size_t first = 0; first < ScanWordWidth; ++first) {
    for (int length = -1; length <= static_cast<int>(LongestRow - ScanWordWidth); ++length) {
      SCOPED_TRACE("first " + std::to_string(first) + ", length " + std::to_string(length));
      Buffer buffer;
      buffer.fill(0xAA);
      FillBytes(buffer.data() + first, length, 0x55);
      for (size_t i = 0; i < buffer.size(); ++i) {
        bool inside = i >= first && static_cast<int>(i - first) < length;
        ASSERT_EQ(buffer[i], inside ? 0x55 : 0xAA) << "byte " << i;
      }
    }
  }
}

// Every split of a row of every width into its two runs.
TEST(LineScan, FillTwoRunsSplitsTheRowAtEveryCount) {
  constexpr TwoRunPattern Row = TwoRunRow<0x11, 0x22>();
  for (int width = 0; width <= static_cast<int>(TwoRunWidth); ++width) {
    for (int count = 0; count <= width; ++count) {
      SCOPED_TRACE("width " + std::to_string(width) + ", count " + std::to_string(count));
      std::array<uint8_t, TwoRunWidth + 2> row;
      row.fill(0xAA);
      FillTwoRuns(row.data() + 1, width, count, Row);
      for (int i = 0; i < static_cast<int>(row.size()); ++i) {
        uint8_t expected = i == 0 || i > width ? 0xAA : i <= count ? 0x11 : 0x22;
        ASSERT_EQ(row[i], expected) << "byte " << i;
      }
    }
  }
}

}  // namespace
