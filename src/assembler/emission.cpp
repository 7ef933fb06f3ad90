/*
 * Places bytes in the compilation that Compiling points to and gathers its messages. EmitByte
 * stores a byte only where the usage map is free and otherwise reports through AddMessage, which
 * files the text under the line being emitted. ClearImageAndMessages has to run before a new
 * compilation places bytes, or the old usage map would refuse them.
 */
#include "assembler/emission.h"

#include <cstring>

#include "assembler/compilation.h"
#include "platform/helpers.h"

void EmitByte(uint16_t address, uint8_t value, uint8_t usage, bool advance) {
  Compilation& compilation = *Compiling;
  if (address > 0x7FFF) {
    AddMessage("Out of memory! (32k ROM full!)");
  } else if (compilation.RomUsage[address] != UsageFree) {
    AddMessage("ROM space already used at [" + WordToHex(address) + "h].");
  } else {
    compilation.RomImage[address] = value;
    compilation.RomUsage[address] = usage;
    if (compilation.EmittingLine != 0 && compilation.MapsLines)
      compilation.AddressLine[address] = static_cast<uint16_t>(compilation.EmittingLine);
  }
  // The counter moves even when the byte was refused, so the addresses that follow stay the same.
  if (advance)
    ++compilation.LocationCounter;
}

void AddMessage(std::string_view text) {
  AddMessageOfLine(Compiling->EmittingLine, text);
}

void AddMessageOfLine(int32_t line, std::string_view text) {
  Compilation& compilation = *Compiling;
  if (compilation.MessageCount >= MessageSlots)
    return;
  // Slots count from 1: the last message lands in slot MessageSlots, and slot 0 stays empty.
  int slot = ++compilation.MessageCount;
  compilation.MessageList[slot] = std::string(text.substr(0, MessageWidth));
  compilation.MessageWhole[slot] = std::string(text);
  compilation.MessageLine[slot] = line;
}

void ClearImageAndMessages() {
  Compilation& compilation = *Compiling;
  if (!compilation.ImageHoldsZeros) {
    std::memset(compilation.RomImage, 0, sizeof compilation.RomImage);
    std::memset(compilation.RomUsage, 0, sizeof compilation.RomUsage);
    std::memset(compilation.AddressLine, 0, sizeof compilation.AddressLine);
  }
  compilation.ImageHoldsZeros = false;
  compilation.LocationCounter = 0;
  compilation.MessageCount = 0;
  for (auto& message : compilation.MessageList)
    message.clear();
  for (auto& message : compilation.MessageWhole)
    message.clear();
  std::memset(compilation.MessageLine, 0, sizeof compilation.MessageLine);
}
