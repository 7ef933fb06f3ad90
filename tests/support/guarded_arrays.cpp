/*
 * Replaces the program's array new and delete so that, while Guarding is set, each array gets its
 * own mapping with an inaccessible page behind it. Blocks records these mappings; delete[] looks
 * there first and hands other pointers to free. Under AddressSanitizer the replacement is left out
 * and GuardedArrays does nothing.
 */
#include "guarded_arrays.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORVELIX_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TORVELIX_OWN_ALLOCATOR 1
#endif

#ifndef TORVELIX_OWN_ALLOCATOR

namespace {

bool Guarding = false;

// The pages of each guarded block, found again when it is deleted.
struct GuardedBlock {
  void* array = nullptr;
  void* pages = nullptr;
  size_t length = 0;
};
constexpr int MaxGuardedBlocks = 64;
GuardedBlock Blocks[MaxGuardedBlocks];

size_t PageSize() {
  return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// The array's elements are at most 8 bytes wide here: an end on the guard
// page at 8-byte alignment leaves no slack for a whole element.
void* GuardedAllocation(size_t size) {
  size_t page = PageSize();
  // With 4096-byte pages, size 4096 gives 2 data pages and a 12288-byte mapping, the array
  // starting at offset 4096. The 8 extra bytes leave room for rounding the size up below.
  size_t dataPages = (size + 8 + page - 1) / page;
  size_t length = (dataPages + 1) * page;
  void* pages = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED)
    throw std::bad_alloc();
  uint8_t* guard = static_cast<uint8_t*>(pages) + dataPages * page;
  mprotect(guard, page, PROT_NONE);
  void* array = guard - ((size + 7) & ~size_t{7});
  for (GuardedBlock& block : Blocks) {
    if (block.array == nullptr) {
      block = {array, pages, length};
      return array;
    }
  }
  // Reached when all slots hold live blocks.
  std::abort();
}

bool ReleaseGuarded(void* array) {
  for (GuardedBlock& block : Blocks) {
    // Free slots hold a null array, so a deleted null pointer would match one without the second
    // test.
    if (block.array == array && array != nullptr) {
      munmap(block.pages, block.length);
      block = {};
      return true;
    }
  }
  return false;
}

}  // namespace

void* operator new[](size_t size) {
  if (Guarding)
    return GuardedAllocation(size);
  // malloc(0) may return null, which would pass for a failure here.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr)
    throw std::bad_alloc();
  return block;
}

void operator delete[](void* array) noexcept {
  // Guarding is not consulted, so a guarded array may outlive the GuardedArrays object.
  if (!ReleaseGuarded(array))
    std::free(array);
}

void operator delete[](void* array, size_t) noexcept {
  operator delete[](array);
}

GuardedArrays::GuardedArrays() {
  Guarding = true;
}

GuardedArrays::~GuardedArrays() {
  Guarding = false;
}

#else

GuardedArrays::GuardedArrays() = default;
GuardedArrays::~GuardedArrays() = default;

#endif
