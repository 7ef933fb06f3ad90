/*
 * Wraps the emulated driver's calls so that failures come back as values while the reason stays in
 * EmsLastError, from which the report text is made. InitEms fills the globals at start-up; later,
 * allocating and freeing refresh EmsFreePages. As the calls share EmsLastError, a caller that
 * wants the reason must read it before another call replaces it.
 */
#include "store/ems.h"

#include "platform/ems_emulation.h"
#include "platform/platform.h"

uint8_t EmsLastError = 0;
uint16_t EmsVersion = 0;
uint16_t EmsTotalPages = 0;
uint16_t EmsFreePages = 0;
uint16_t EmsFrameSegment = 0;

namespace {

struct EmsMessage {
  uint8_t status;
  const char* text;
};

constexpr EmsMessage EmsMessages[] = {
    {0x80, "EMS driver error (EMS destroyed)"},
    {0x81, "EMS electronic error."},
    {0x83, "Incorrect EMS handle."},
    {0x84, "Unknown EMS function."},
    {0x85, "Out of EMS handles."},
    {0x86, "Error in saving/restoring mapping."},
    {0x87, "Number of pages requested greater than number of total pages."},
    {0x88, "Number of pages requested greater than number of free pages."},
    {0x89, "No page requested."},
    {0x8A, "Logic page doesn't fit with handle."},
    {0x8B, "Incorrect physic page number."},
    {0x8C, "Memory mapping zone full."},
    {0x8D, "Mapping already saved."},
    {0x8E, "Mapping restoration without previous save."},
};

// The calls that answer with a value keep the last error unless they fail.
uint16_t ValueOrFailure(uint8_t status, uint16_t value) {
  // A success leaves EmsLastError alone, so an error found there may belong to an earlier call;
  // test the result against EmsFailure instead.
  if (status == EmsStatusOk)
    return value;
  EmsLastError = status;
  return EmsFailure;
}

void ReportInitFailure(uint16_t result) {
  if (result == EmsFailure)
    ActiveBackend().WriteConsoleLine(EmsErrorText());
}

}  // namespace

uint16_t EmsVersionFromBcd(uint8_t version) {
  // 0x32 gives 3 * 10 + 2 = 32; the highest result, 165 for 0xFF, stays clear of EmsFailure.
  return (version >> 4) * 10 + (version & 0x0F);
}

bool EmsDriverPresent() {
  return EmulatedDriverPresent();
}

uint16_t EmsGetVersion() {
  uint8_t version = 0;
  uint8_t status = EmulatedGetVersion(version);
  return ValueOrFailure(status, EmsVersionFromBcd(version));
}

uint16_t EmsGetTotalPages() {
  uint16_t freePages = 0;
  uint16_t totalPages = 0;
  uint8_t status = EmulatedGetPageCounts(freePages, totalPages);
  return ValueOrFailure(status, totalPages);
}

uint16_t EmsGetFreePages() {
  uint16_t freePages = 0;
  uint16_t totalPages = 0;
  uint8_t status = EmulatedGetPageCounts(freePages, totalPages);
  return ValueOrFailure(status, freePages);
}

uint16_t EmsGetFrameSegment() {
  uint16_t segment = 0;
  uint8_t status = EmulatedGetFrameSegment(segment);
  return ValueOrFailure(status, segment);
}

uint16_t EmsAllocate(uint16_t pages) {
  uint16_t handle = 0;
  uint8_t status = EmulatedAllocate(pages, handle);
  uint16_t result = ValueOrFailure(status, handle);
  // Refreshed after a failed allocation too; a query that succeeds leaves the allocation's error
  // in place for the report.
  EmsFreePages = EmsGetFreePages();
  return result;
}

bool EmsMapPage(uint16_t handle, uint16_t logicalPage, uint8_t physicalPage) {
  // Stores the status even on success, which replaces an earlier error.
  EmsLastError = EmulatedMapPage(handle, logicalPage, physicalPage);
  return EmsLastError == EmsStatusOk;
}

bool EmsFree(uint16_t handle) {
  EmsLastError = EmulatedRelease(handle);
  // Decided before the free-page query, which would overwrite EmsLastError if it failed.
  bool released = EmsLastError == EmsStatusOk;
  EmsFreePages = EmsGetFreePages();
  return released;
}

// The frame is asked for on every call, as a driver may move it.
uint8_t* EmsPhysicalPage(uint8_t n) {
  // The segment serves only as a check that the driver answers; callers must be ready for null.
  if (EmsGetFrameSegment() == EmsFailure)
    return nullptr;
  return EmulatedPhysicalWindow(n);
}

std::string EmsErrorText() {
  for (const EmsMessage& message : EmsMessages) {
    if (message.status == EmsLastError)
      return message.text;
  }
  // Reached for a status that is not in the table, such as 0x82.
  return "cannot be identified.";
}

void WriteEmsReport(std::string_view heading) {
  WriteConsoleLines({"Torvelix", std::string(20, '~'), heading, EmsErrorText()});
}

void InitEms() {
  if (!EmsDriverPresent())
    return;
  // Each query is made even if an earlier one failed; a failed one leaves EmsFailure in its
  // global.
  EmsVersion = EmsGetVersion();
  ReportInitFailure(EmsVersion);
  EmsTotalPages = EmsGetTotalPages();
  ReportInitFailure(EmsTotalPages);
  EmsFreePages = EmsGetFreePages();
  ReportInitFailure(EmsFreePages);
  EmsFrameSegment = EmsGetFrameSegment();
  ReportInitFailure(EmsFrameSegment);
}

void ResetEmsState() {
  EmsLastError = 0;
  EmsVersion = 0;
  EmsTotalPages = 0;
  EmsFreePages = 0;
  EmsFrameSegment = 0;
  ResetEmsEmulation();
}
