// What the decoders of pictures with colours of their own hand over: the
// picture's size first, before any memory is taken for its pixels, then
// its rows from the top, each once, as red, green, blue and alpha bytes.
// Each decoder is glue over a well-kept library (one file each) and
// returns an empty string when the picture was read, else the reason it
// was not, in a sentence that names no library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace picture_files {

class RgbaRows {
 public:
  virtual ~RgbaRows() = default;
  // The picture's size: an empty answer lets decoding go on, anything
  // else is the reason it stops there.
  virtual std::string Size(std::uint32_t width, std::uint32_t height) = 0;
  // Row `y`, width x 4 bytes; rows come in order from 0.
  virtual void Row(std::uint32_t y, const std::uint8_t* rgba) = 0;
};

// PNG: every colour type and depth (16-bit samples scaled to 8), interlaced
// or not, with its transparency (tRNS or an alpha channel). libpng.
std::string DecodePng(const std::uint8_t* data, std::size_t size, RgbaRows& rows);
// GIF: the first image, on the logical screen, its transparent index
// clear. giflib.
std::string DecodeGif(const std::uint8_t* data, std::size_t size, RgbaRows& rows);
// JPEG: greyscale, colour and CMYK. libjpeg-turbo.
std::string DecodeJpeg(const std::uint8_t* data, std::size_t size, RgbaRows& rows);
// WebP: lossy or lossless, with alpha; the first frame of an animation.
// libwebp.
std::string DecodeWebp(const std::uint8_t* data, std::size_t size, RgbaRows& rows);
// TGA, and the BMPs the editor does not read itself: 1, 4, 8, 16, 24 and
// 32 bits, bit fields, top-down, OS/2 headers. stb_image.
std::string DecodeTga(const std::uint8_t* data, std::size_t size, RgbaRows& rows);
std::string DecodeOtherBmp(const std::uint8_t* data, std::size_t size, RgbaRows& rows);
// PBM, PGM, PPM (plain and raw) and PAM. libnetpbm.
std::string DecodeNetpbm(const std::uint8_t* data, std::size_t size, RgbaRows& rows);

}  // namespace picture_files

namespace picture_files {

// True when the bytes have a TGA header that can be read.
bool LooksLikeTga(const std::uint8_t* data, std::size_t size);

}  // namespace picture_files
