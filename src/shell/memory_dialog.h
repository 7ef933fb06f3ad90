// The start-up dialog that chooses how many expanded-memory pages the line
// store gets, and allocates them.
#pragma once

#include <cstdint>

constexpr int32_t MinimumPages = 8;

// Ends the program when there is too little expanded memory or the
// allocation fails; otherwise leaves EmsHandle, PageCount and LineCapacity set.
void MemoryDialog();
