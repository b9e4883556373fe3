// JPEG pictures read with libjpeg-turbo's TurboJPEG interface.
#include <turbojpeg.h>

#include <vector>

#include "picture_files/rgba_rows.h"

namespace picture_files {

namespace {

class Decompressor {
 public:
  Decompressor() : handle_(tjInitDecompress()) {}
  ~Decompressor() {
    if (handle_ != nullptr) tjDestroy(handle_);
  }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
  tjhandle get() const { return handle_; }

 private:
  tjhandle handle_;
};

std::string Damaged(tjhandle handle) {
  return std::string("a damaged JPEG: ") + tjGetErrorStr2(handle);
}

}  // namespace

std::string DecodeJpeg(const std::uint8_t* data, std::size_t size, RgbaRows& rows) {
  const Decompressor decompressor;
  tjhandle handle = decompressor.get();
  if (handle == nullptr) return "not enough memory to read the JPEG";
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colour_space = 0;
  const auto length = static_cast<unsigned long>(size);
  if (tjDecompressHeader3(handle, data, length, &width, &height, &subsampling, &colour_space) !=
      0) {
    return Damaged(handle);
  }
  if (width < 1 || height < 1) return "a damaged JPEG: it has no frame header";
  if (std::string why =
          rows.Size(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
      !why.empty()) {
    return why;
  }
  const bool cmyk = colour_space == TJCS_CMYK || colour_space == TJCS_YCCK;
  const auto stride = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(height));
  // A warning (data that ends early, say) leaves the rest of the picture
  // grey, as other readers show it; an error refuses the file.
  if (tjDecompress2(handle, data, length, pixels.data(), width, static_cast<int>(stride), height,
                    cmyk ? TJPF_CMYK : TJPF_RGBA, 0) != 0 &&
      tjGetErrorCode(handle) != TJERR_WARNING) {
    return Damaged(handle);
  }
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = pixels.data() + stride * static_cast<std::size_t>(y);
    if (cmyk) {
      // Adobe's files hold the inks inverted: each channel times the
      // black's, over 255.
      for (std::size_t x = 0; x < stride; x += 4) {
        const unsigned k = row[x + 3];
        for (std::size_t c = 0; c < 3; ++c) {
          row[x + c] = static_cast<std::uint8_t>((row[x + c] * k + 127) / 255);
        }
        row[x + 3] = 255;
      }
    }
    rows.Row(static_cast<std::uint32_t>(y), row);
  }
  return {};
}

}  // namespace picture_files
