// Arrays allocated with new[] while a GuardedArrays object lives end right
// before a page that may not be touched: a write one element past the end
// stops the process at once, in a build without sanitizers too. A
// sanitizer build keeps its own allocator, which sees such a write anyway.
#pragma once

class GuardedArrays {
 public:
  GuardedArrays();
  ~GuardedArrays();
  GuardedArrays(const GuardedArrays&) = delete;
  GuardedArrays& operator=(const GuardedArrays&) = delete;
};
