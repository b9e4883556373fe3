// The program's heap: blocks of the host's, each with a header that links
// it to the others still taken, so that the heap can be given back whole.
#include "platform/heap.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace pc {

namespace {

// In front of every block; its size keeps the block's own alignment.
struct alignas(std::max_align_t) BlockHeader {
  BlockHeader* prev;
  BlockHeader* next;
};

BlockHeader taken{&taken, &taken};  // the ring of blocks taken
std::size_t blocks = 0;
std::uint64_t requests = 0;
std::uint64_t fail_at = 0;  // request number that fails, 0: none

}  // namespace

void* heap_alloc(std::size_t bytes) {
  ++requests;
  if (fail_at != 0 && requests == fail_at) {
    fail_at = 0;
    return nullptr;
  }
  if (bytes > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
  // A zero-byte request still yields a block of its own.
  void* raw = std::malloc(sizeof(BlockHeader) + (bytes != 0 ? bytes : 1));
  if (raw == nullptr) return nullptr;
  auto* header = new (raw) BlockHeader{taken.prev, &taken};
  taken.prev->next = header;
  taken.prev = header;
  ++blocks;
  return header + 1;
}

void heap_free(void* block) {
  if (block == nullptr) return;
  auto* header = static_cast<BlockHeader*>(block) - 1;
  header->prev->next = header->next;
  header->next->prev = header->prev;
  --blocks;
  std::free(header);
}

void heap_fail_after(std::uint64_t n) { fail_at = n == 0 ? 0 : requests + n; }

std::uint64_t heap_requests() { return requests; }

std::size_t heap_blocks() { return blocks; }

void heap_release_all() {
  for (BlockHeader* b = taken.next; b != &taken;) {
    BlockHeader* const next = b->next;
    std::free(b);
    b = next;
  }
  taken.next = &taken;
  taken.prev = &taken;
  blocks = 0;
  requests = 0;
  fail_at = 0;
}

}  // namespace pc
