#include "platform/ems_emulation.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace {

constexpr int HandleCount = 255;  // handle 0 belongs to the operating system
constexpr uint8_t NoOwner = 0;
constexpr int32_t NothingMapped = -1;

struct EmsEmulationRecord {
  bool present = true;
  uint16_t totalPages = EmulatedDefaultPages;
  uint8_t owner[EmulatedDefaultPages] = {};  // handle of each page, 0 when free
  uint16_t handlePages[HandleCount] = {};
  bool handleOpen[HandleCount] = {};
  int32_t mappedPage = NothingMapped;
  // The last page looked up, where a look-up of a later page of the same
  // handle starts: the store maps its pages in order, one after the other.
  uint16_t hintHandle = 0;
  uint16_t hintLogicalPage = 0;
  int32_t hintPoolPage = NothingMapped;
};

EmsEmulationRecord Emulation;
// The pages start at the first 2 MB boundary inside PoolArea, so the kernel
// can back them with huge pages: a full store touches 4 MB, which in small
// pages costs a thousand page faults on its first clearing.
constexpr size_t HugePageBytes = size_t{2} << 20;
constexpr size_t PoolBytes = size_t{EmulatedDefaultPages} * EmsPageBytes;
uint8_t PoolArea[PoolBytes + HugePageBytes];
bool PoolAdvised = false;

uint8_t* PoolStart() {
  auto area = reinterpret_cast<uintptr_t>(PoolArea);
  return PoolArea + (HugePageBytes - area % HugePageBytes) % HugePageBytes;
}
// What the frame shows before any page is mapped into it.
uint8_t UnmappedWindow[EmsPageBytes];

// Only advice: where huge pages are not offered the pool works as before.
void AdviseHugePages() {
  if (PoolAdvised)
    return;
  PoolAdvised = true;
  madvise(PoolStart(), PoolBytes, MADV_HUGEPAGE);
}

uint16_t CountFreePages() {
  uint16_t count = 0;
  for (int page = 0; page < Emulation.totalPages; ++page) {
    if (Emulation.owner[page] == NoOwner)
      ++count;
  }
  return count;
}

bool IsOpenHandle(uint16_t handle) {
  return handle > 0 && handle < HandleCount && Emulation.handleOpen[handle];
}

int FindFreeHandle() {
  for (int handle = 1; handle < HandleCount; ++handle) {
    if (!Emulation.handleOpen[handle])
      return handle;
  }
  return 0;
}

// Pages are handed out in pool order, so the n-th page a handle owns is its
// logical page n.
int32_t PoolPageOf(uint16_t handle, uint16_t logicalPage) {
  uint16_t seen = 0;
  int page = 0;
  if (Emulation.hintPoolPage != NothingMapped && Emulation.hintHandle == handle &&
      Emulation.hintLogicalPage <= logicalPage) {
    seen = Emulation.hintLogicalPage;
    page = Emulation.hintPoolPage;
  }
  for (; page < Emulation.totalPages; ++page) {
    if (Emulation.owner[page] != handle)
      continue;
    if (seen == logicalPage) {
      Emulation.hintHandle = handle;
      Emulation.hintLogicalPage = logicalPage;
      Emulation.hintPoolPage = page;
      return page;
    }
    ++seen;
  }
  return NothingMapped;
}

// Allocating or releasing pages moves the owners under the hint.
void ForgetLookUpHint() {
  Emulation.hintPoolPage = NothingMapped;
}

}  // namespace

bool EmulatedDriverPresent() {
  return Emulation.present;
}

uint8_t EmulatedGetFrameSegment(uint16_t& segment) {
  if (!Emulation.present)
    return EmsStatusNoDriver;
  segment = EmulatedFrameSegment;
  return EmsStatusOk;
}

uint8_t EmulatedGetPageCounts(uint16_t& freePages, uint16_t& totalPages) {
  if (!Emulation.present)
    return EmsStatusNoDriver;
  freePages = CountFreePages();
  totalPages = Emulation.totalPages;
  return EmsStatusOk;
}

uint8_t EmulatedAllocate(uint16_t pages, uint16_t& handle) {
  if (!Emulation.present)
    return EmsStatusNoDriver;
  if (pages == 0)
    return EmsStatusNoPages;
  if (pages > Emulation.totalPages)
    return EmsStatusMoreThanTotal;
  if (pages > CountFreePages())
    return EmsStatusMoreThanFree;
  int newHandle = FindFreeHandle();
  if (newHandle == 0)
    return EmsStatusOutOfHandles;
  uint16_t given = 0;
  for (int page = 0; page < Emulation.totalPages && given < pages; ++page) {
    if (Emulation.owner[page] != NoOwner)
      continue;
    Emulation.owner[page] = static_cast<uint8_t>(newHandle);
    ++given;
  }
  AdviseHugePages();
  ForgetLookUpHint();
  Emulation.handleOpen[newHandle] = true;
  Emulation.handlePages[newHandle] = pages;
  handle = static_cast<uint16_t>(newHandle);
  return EmsStatusOk;
}

uint8_t EmulatedMapPage(uint16_t handle, uint16_t logicalPage, uint8_t physicalPage) {
  if (!Emulation.present)
    return EmsStatusNoDriver;
  if (!IsOpenHandle(handle))
    return EmsStatusBadHandle;
  if (physicalPage != 0)
    return EmsStatusBadPhysicalPage;
  if (logicalPage >= Emulation.handlePages[handle])
    return EmsStatusPageOutsideHandle;
  Emulation.mappedPage = PoolPageOf(handle, logicalPage);
  return EmsStatusOk;
}

uint8_t EmulatedRelease(uint16_t handle) {
  if (!Emulation.present)
    return EmsStatusNoDriver;
  if (!IsOpenHandle(handle))
    return EmsStatusBadHandle;
  for (int page = 0; page < Emulation.totalPages; ++page) {
    if (Emulation.owner[page] != handle)
      continue;
    Emulation.owner[page] = NoOwner;
    if (Emulation.mappedPage == page)
      Emulation.mappedPage = NothingMapped;
  }
  ForgetLookUpHint();
  Emulation.handleOpen[handle] = false;
  Emulation.handlePages[handle] = 0;
  return EmsStatusOk;
}

uint8_t EmulatedGetVersion(uint8_t& version) {
  if (!Emulation.present)
    return EmsStatusNoDriver;
  version = EmulatedVersionByte;
  return EmsStatusOk;
}

uint8_t* EmulatedPhysicalWindow(uint8_t physicalPage) {
  if (!Emulation.present || physicalPage != 0)
    return nullptr;
  if (Emulation.mappedPage == NothingMapped)
    return UnmappedWindow;
  return PoolStart() + size_t{EmsPageBytes} * Emulation.mappedPage;
}

void ConfigureEmsEmulation(bool present, uint16_t totalPages) {
  Emulation = EmsEmulationRecord{};
  Emulation.present = present;
  Emulation.totalPages = totalPages < EmulatedDefaultPages ? totalPages : EmulatedDefaultPages;
}

void ResetEmsEmulation() {
  ConfigureEmsEmulation(true, EmulatedDefaultPages);
}
