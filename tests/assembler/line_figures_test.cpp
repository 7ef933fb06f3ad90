/*
 * Checks the text LineFigures makes for one assembled line: its address in hex, at most four of
 * its bytes, and for an instruction the cycles.
 */
#include "assembler/line_figures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct FiguresCase {
  uint16_t address;
  // With no bytes the text is the address alone, with no blanks after it.
  std::vector<uint8_t> bytes;
  bool isInstruction;
  std::string expected;
};

TEST(LineFigures, AddressBytesAndCycles) {
  const FiguresCase cases[] = {
      {0x0150, {0xFA, 0x44, 0xFF}, true, "0150h  FA 44 FF  16"},
      {0x0160, {0xCC, 0x00, 0x02}, true, "0160h  CC 00 02  24/12"},  // callz
      {0x0163, {0xCB, 0x7E}, true, "0163h  CB 7E  12"},              // bit 7,[HL]
      {0x0200, {1, 2, 3, 4, 5, 6}, false, "0200h  01 02 03 04"},  // data: no cycles, 4 bytes shown
      {0x0300, {}, false, "0300h"},
  };
  for (const FiguresCase& c : cases)
    EXPECT_EQ(LineFigures(c.address, c.bytes, c.isInstruction), c.expected);
}

}  // namespace
