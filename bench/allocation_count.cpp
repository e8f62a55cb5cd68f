#include "bench/allocation_count.hpp"

#include <cstdlib>
#include <new>

namespace {
std::size_t allocation_count = 0;
}  // namespace

namespace tavo::bench {
std::size_t allocations() {
  return allocation_count;
}
}  // namespace tavo::bench

// The array and nothrow forms of operator new call this one.
void* operator new(std::size_t size) {
  ++allocation_count;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// GCC takes the malloc inside the replaced operator new for a mismatch with this free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
#pragma GCC diagnostic pop
