// libFuzzer entry for the stb_image reader (TGA and the other BMPs).
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_harnesses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::StbReader(data, size);
}
