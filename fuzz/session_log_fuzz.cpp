// libFuzzer entry for the reader of the sessions kept for recovery.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_harnesses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::SessionLog(data, size);
}
