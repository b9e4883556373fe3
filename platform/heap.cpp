#include "platform/heap.h"

#include <cstdlib>

namespace pc {

namespace {
std::uint64_t requests = 0;
std::uint64_t fail_at = 0;  // request number that fails, 0: none
}  // namespace

void* heap_alloc(std::size_t bytes) {
  ++requests;
  if (fail_at != 0 && requests == fail_at) {
    fail_at = 0;
    return nullptr;
  }
  // A zero-byte request still yields a block of its own.
  return std::malloc(bytes != 0 ? bytes : 1);
}

void heap_free(void* block) { std::free(block); }

void heap_fail_after(std::uint64_t n) { fail_at = n == 0 ? 0 : requests + n; }

std::uint64_t heap_requests() { return requests; }

}  // namespace pc
