/*
 * Holds the colour table, which starts zeroed as static storage.
 */
#include "state/settings.h"

#include <cstring>

uint8_t ColourTable[ColourEntries];

void ResetSettings() {
  std::memset(ColourTable, 0, sizeof ColourTable);
}
