// Access to expanded memory: small operations over the driver's functions
// that never stop the program; each records the driver's status on failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ems_emulation.h"

extern uint8_t EmsLastError;
extern uint16_t EmsVersion;  // major * 10 + minor
extern uint16_t EmsTotalPages;
extern uint16_t EmsFreePages;
extern uint16_t EmsFrameSegment;

constexpr uint16_t EmsFailure = 0xFFFF;

bool EmsDriverPresent();
uint16_t EmsGetVersion();
uint16_t EmsGetTotalPages();
uint16_t EmsGetFreePages();
uint16_t EmsGetFrameSegment();
uint16_t EmsAllocate(uint16_t pages);  // the handle, or EmsFailure
bool EmsMapPage(uint16_t handle, uint16_t logicalPage, uint8_t physicalPage);
bool EmsFree(uint16_t handle);
// The 16 KB window of physical page n of the frame.
uint8_t* EmsPhysicalPage(uint8_t n);
std::string EmsErrorText();
// The program's console report of a failure it cannot go on after: its
// name, a rule, the heading and the driver's reason for the last error.
void WriteEmsReport(std::string_view heading);
// The driver's binary-coded decimal version byte as major * 10 + minor.
uint16_t EmsVersionFromBcd(uint8_t version);

// Start-up: finds the driver and records version, page counts and frame.
void InitEms();
// Zeroes the globals above and gives back the driver of program start
// (present, 512 pages, all free), for tests.
void ResetEmsState();
