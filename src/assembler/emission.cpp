#include "assembler/emission.h"

#include <cstring>

#include "screen/helpers.h"
#include "state/session.h"

uint8_t RomImage[RomSize];
uint8_t RomUsage[RomSize];
uint16_t LocationCounter = 0;
std::string MessageList[MessageSlots + 1];

void EmitByte(uint16_t address, uint8_t value, uint8_t usage, bool advance) {
  if (address > 0x7FFF) {
    AddMessage("Out of memory! (32k ROM full!)");
  } else if (RomUsage[address] != UsageFree) {
    AddMessage("ROM space already used at [" + WordToHex(address) + "h].");
  } else {
    RomImage[address] = value;
    RomUsage[address] = usage;
  }
  if (advance)
    ++LocationCounter;
}

void AddMessage(std::string_view text) {
  if (SessionState.MessageCount >= MessageSlots)
    return;
  ++SessionState.MessageCount;
  MessageList[SessionState.MessageCount] = std::string(text.substr(0, MessageWidth));
}

void ClearImageAndMessages() {
  std::memset(RomImage, 0, sizeof RomImage);
  std::memset(RomUsage, 0, sizeof RomUsage);
  LocationCounter = 0;
  SessionState.MessageCount = 0;
  for (auto& message : MessageList)
    message.clear();
}
