// Expanded memory served from ordinary memory, for machines without an
// expanded-memory driver: the driver's functions with their status bytes.
#pragma once

#include <cstdint>

constexpr uint16_t EmulatedDefaultPages = 512;  // 8 MB
// One page of expanded memory, as the frame shows it.
constexpr int EmsPageBytes = 16384;
constexpr uint8_t EmulatedVersionByte = 0x40;  // 4.0 in binary-coded decimal
constexpr uint16_t EmulatedFrameSegment = 0xD000;

// Driver status codes the emulation gives.
constexpr uint8_t EmsStatusOk = 0x00;
constexpr uint8_t EmsStatusNoDriver = 0x80;
constexpr uint8_t EmsStatusBadHandle = 0x83;
constexpr uint8_t EmsStatusOutOfHandles = 0x85;
constexpr uint8_t EmsStatusMoreThanTotal = 0x87;
constexpr uint8_t EmsStatusMoreThanFree = 0x88;
constexpr uint8_t EmsStatusNoPages = 0x89;
constexpr uint8_t EmsStatusPageOutsideHandle = 0x8A;
constexpr uint8_t EmsStatusBadPhysicalPage = 0x8B;

bool EmulatedDriverPresent();
uint8_t EmulatedGetFrameSegment(uint16_t& segment);                        // function 41h
uint8_t EmulatedGetPageCounts(uint16_t& freePages, uint16_t& totalPages);  // function 42h
uint8_t EmulatedAllocate(uint16_t pages, uint16_t& handle);                // function 43h
uint8_t EmulatedMapPage(uint16_t handle, uint16_t logicalPage, uint8_t physicalPage);  // 44h
uint8_t EmulatedRelease(uint16_t handle);      // function 45h
uint8_t EmulatedGetVersion(uint8_t& version);  // function 46h
// The 16 KB window of physical page n (only page 0 exists), or nullptr.
uint8_t* EmulatedPhysicalWindow(uint8_t physicalPage);

// Test seam: a driver that is absent, or present with another number of
// pages (at most EmulatedDefaultPages), all free and none mapped.
void ConfigureEmsEmulation(bool present, uint16_t totalPages);
// Back to the driver the program runs with: present, 512 pages, all free.
void ResetEmsEmulation();
