// The assembler's output image with its usage map, and its message list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int RomSize = 32768;
constexpr int MessageSlots = 44;
constexpr int MessageWidth = 38;

// RomUsage values: free, occupied, occupied opcode followed by a label's
// two placeholder bytes.
constexpr uint8_t UsageFree = 0;
constexpr uint8_t UsageUsed = 1;
constexpr uint8_t UsageLabelOpcode = 3;

extern uint8_t RomImage[RomSize];
extern uint8_t RomUsage[RomSize];
extern uint16_t LocationCounter;
extern std::string MessageList[MessageSlots + 1];  // slots 1 to 44

void EmitByte(uint16_t address, uint8_t value, uint8_t usage, bool advance);
void AddMessage(std::string_view text);
// Empties the image, the usage map and the message list.
void ClearImageAndMessages();
