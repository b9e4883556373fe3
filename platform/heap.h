// The program's heap. Every block the graphics library, the editor and the
// picture files take comes from here, so that tests can make the Nth
// request fail and see how each caller copes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// A block of `bytes` bytes, or null when it cannot be had. Never throws.
void* heap_alloc(std::size_t bytes);
void heap_free(void* block);

// Makes the request `n` requests from now fail (1: the next one); 0 stops
// failing. Requests are counted from the last call.
void heap_fail_after(std::uint64_t n);
// Requests made so far.
std::uint64_t heap_requests();

// Blocks taken and not given back.
std::size_t heap_blocks();
// Gives back every block still taken and forgets the requests, as the end
// of the program's process does: the heap as a new process finds it.
void heap_release_all();

}  // namespace pc
