// The assembler's output image with its usage map, and its message list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int RomSize = 32768;
constexpr int MessageSlots = 44;
constexpr int MessageWidth = 38;

// RomUsage values: free, occupied, occupied opcode followed by a label's
// two placeholder bytes, occupied relative jump followed by the one
// placeholder of its offset.
constexpr uint8_t UsageFree = 0;
constexpr uint8_t UsageUsed = 1;
constexpr uint8_t UsageLabelOpcode = 3;
constexpr uint8_t UsageRelativeOpcode = 5;

// Cartridge header addresses in the image: the bytes the header check reads,
// the range the header checksum covers, and the three checksum bytes the
// output step fills in.
constexpr uint16_t CartridgeType = 0x0147;
constexpr uint16_t RomSizeByte = 0x0148;
constexpr uint16_t HeaderFirst = 0x0134;
constexpr uint16_t HeaderLast = 0x014C;
constexpr uint16_t HeaderChecksum = 0x014D;
constexpr uint16_t GlobalChecksumHigh = 0x014E;
constexpr uint16_t GlobalChecksumLow = 0x014F;

// These work on Compiling: a byte placed while pass 1 is on a line counts
// as that line's.
void EmitByte(uint16_t address, uint8_t value, uint8_t usage, bool advance);
// Adds a message of the line being emitted (none outside pass 1).
void AddMessage(std::string_view text);
// Adds a message of line, 0 for none.
void AddMessageOfLine(int32_t line, std::string_view text);
// Empties the image, the usage map, the line map and the message list.
void ClearImageAndMessages();
