// libFuzzer entry for any picture, decoded as the converter and the window do.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_harnesses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::AnyPicture(data, size);
}
