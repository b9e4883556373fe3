// PBM, PGM, PPM and PAM pictures, plain and raw, read with libnetpbm from
// the bytes in memory. The library reports a damaged file by calling
// back with its message and jumping out of the reading.
extern "C" {
#include <netpbm/pam.h>
}

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "picture_files/rgba_rows.h"

namespace picture_files {

namespace {

// The library's last message (its callback takes no context).
std::string& LastMessage() {
  static std::string message;
  return message;
}

void KeepMessage(const char* message) { LastMessage() = message != nullptr ? message : ""; }
void IgnoreMessage(const char* /*message*/) {}

constexpr unsigned kMostPlanes = 4;

struct NetpbmRead {
  std::FILE* file = nullptr;
  RgbaRows* rows = nullptr;
  std::string size_refusal;
  std::vector<std::uint8_t> rgba;
  struct pam pam {};
  tuple* tuples = nullptr;
};

std::uint8_t Scale(sample value, sample maxval) {
  if (value >= maxval) return 255;
  return static_cast<std::uint8_t>((value * 255 + maxval / 2) / maxval);
}

// Between setjmp and the last library call, no object that a longjmp
// would have to destroy.
bool Run(NetpbmRead& read) {
  jmp_buf jump;
  jmp_buf* previous = nullptr;
  pm_setjmpbufsave(&jump, &previous);
  if (setjmp(jump) != 0) {
    pm_setjmpbuf(previous);
    return false;
  }
  // The structure up to its opacity plane, as PAM_STRUCT_SIZE gives it
  // (which takes the member through a null pointer): the members after it
  // ask the library for its header's comments, which it then allocates.
  pnm_readpaminit(
      read.file, &read.pam,
      static_cast<int>(offsetof(struct pam, opacity_plane) + sizeof(read.pam.opacity_plane)));
  const struct pam& pam = read.pam;
  read.size_refusal = read.rows->Size(static_cast<std::uint32_t>(pam.width),
                                      static_cast<std::uint32_t>(pam.height));
  // A row takes a sample of every plane of every pixel: a picture has at
  // most four planes that mean anything here (red, green, blue, opacity).
  if (read.size_refusal.empty() && (pam.depth < 1 || pam.depth > kMostPlanes)) {
    read.size_refusal = "a netpbm picture of " + std::to_string(pam.depth) +
                        " planes, more than the " + std::to_string(kMostPlanes) + " it can mean";
  }
  if (!read.size_refusal.empty()) {
    pm_setjmpbuf(previous);
    return false;
  }
  read.tuples = pnm_allocpamrow(&read.pam);
  read.rgba.resize(static_cast<std::size_t>(pam.width) * 4);
  const unsigned depth = pam.depth;
  const bool opacity = pam.visual != 0 && pam.have_opacity != 0 && pam.opacity_plane < depth;
  const unsigned colours = (pam.visual != 0 ? pam.color_depth : depth) >= 3 && depth >= 3 ? 3 : 1;
  for (int y = 0; y < pam.height; ++y) {
    pnm_readpamrow(&read.pam, read.tuples);
    for (int x = 0; x < pam.width; ++x) {
      const tuple t = read.tuples[x];
      std::uint8_t* out = read.rgba.data() + 4 * static_cast<std::size_t>(x);
      for (unsigned c = 0; c < 3; ++c) {
        out[c] = Scale(t[colours >= 3 ? c : 0], pam.maxval);
      }
      out[3] = opacity ? Scale(t[pam.opacity_plane], pam.maxval) : 255;
    }
    read.rows->Row(static_cast<std::uint32_t>(y), read.rgba.data());
  }
  pm_setjmpbuf(previous);
  return true;
}

}  // namespace

std::string DecodeNetpbm(const std::uint8_t* data, std::size_t size, RgbaRows& rows) {
  static const bool started = [] {
    pm_init("paint13", 0);
    pm_setusererrormsgfn(KeepMessage);
    pm_setusermessagefn(IgnoreMessage);
    return true;
  }();
  (void)started;
  if (size == 0) return "an empty file";
  NetpbmRead read;
  read.rows = &rows;
  read.file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (read.file == nullptr) return "not enough memory to read the picture";
  LastMessage().clear();
  const bool done = Run(read);
  if (read.tuples != nullptr) pnm_freepamrow(read.tuples);
  std::fclose(read.file);
  if (done) return {};
  if (!read.size_refusal.empty()) return read.size_refusal;
  return "a damaged netpbm picture: " +
         (LastMessage().empty() ? std::string("it cannot be read") : LastMessage());
}

}  // namespace picture_files

// Under the address sanitizer: the comments buffer that libnetpbm's PAM
// header reading allocates is lost when it jumps out of a damaged header
// (one small block a file, in the library); the leak checker is told so
// here, once for every program that reads netpbm pictures, as valgrind is
// in tools/valgrind.supp.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAINT13_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(PAINT13_ADDRESS_SANITIZER)
extern "C" const char* __lsan_default_suppressions();   // NOLINT(bugprone-reserved-identifier)
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libnetpbm.so\n";
}
#endif
