/*
 * Turns a picture's row-ordered cells into the bytes of a PIC, BMP, PNG or GIF file, and resizes
 * pictures beforehand. encode is the way in: it checks the size for the chosen format, then either
 * turns the cells into columns for the editor's encoders or hands the rows to libpng or giflib,
 * collecting the output in memory. Failures come back as no value with the reason in why. scaled
 * and thumbnail return new pictures and leave their input alone.
 */
#include "frontends/convert/picture_exports.h"

#include <gif_lib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "frontends/common/frame_picture.h"
#include "frontends/common/png_file.h"
#include "picture_files/bmp_encoder.h"
#include "picture_files/cell_order.h"
#include "picture_files/pic_encoder.h"
#include "picture_files/screen_palette.h"
#include "platform/vga_palette.h"

namespace convert {

namespace {

namespace pf = picture_files;

// The screen's 4:3 monitor showed each pixel 5 wide to 6 tall.
constexpr std::uint32_t kPixelsAcross = 6;
// These are pixels per unit of length, so the numbers run opposite to a pixel's shape: 6 across
// and 5 down make each pixel 1/6 wide and 1/5 tall. A 320 x 200 picture then measures 53.3 by 40,
// which is 4:3.
constexpr std::uint32_t kPixelsDown = 5;
constexpr std::uint32_t kMaxExportSide = 65535;

// tolower is undefined for negative values other than EOF, so the lambda takes each character as
// unsigned char.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The cells in the canvas's column order, as the editor's encoders take them.
class Columns {
 public:
  // columns_ points into cells_, which gets its full size first and must not be resized
  // afterwards. Column x starts at x * height: with a height of 200, column 3 starts at cell 600.
  // The pointers from get() last only as long as this object.
  explicit Columns(const pf::CanvasPicture& picture)
      : cells_(picture.cells.size()), columns_(picture.width) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      columns_[x] = cells_.data() + std::size_t{x} * picture.height;
    }
    pf::RowsToColumns(picture.cells.data(), picture.width, pf::RowOrder::kTopFirst,
                      static_cast<int>(picture.width), static_cast<int>(picture.height),
                      columns_.data());
  }
  const std::uint8_t* const* get() const { return columns_.data(); }

 private:
  std::vector<std::uint8_t> cells_;
  std::vector<std::uint8_t*> columns_;
};

// Rows are handed to the PNG writer straight from the picture through the row callback, so no
// second copy of the cells is made. Only this format uses options.aspect; densities of 0 stand for
// no aspect.
std::optional<OutputBytes> encode_png(const pf::CanvasPicture& picture,
                                      const ExportOptions& options, std::string& why) {
  const std::vector<std::uint8_t> palette = screen_palette_8bit();
  const frontends::IndexedPng png{
      .width = static_cast<int>(picture.width),
      .height = static_cast<int>(picture.height),
      .palette = palette.data(),
      .alpha = nullptr,
      .ppu_x = options.aspect ? kPixelsAcross : 0,
      .ppu_y = options.aspect ? kPixelsDown : 0,
      .row = [&](int y, std::uint8_t* out) {
        std::memcpy(out, picture.cells.data() + static_cast<std::size_t>(y) * picture.width,
                    picture.width);
      }};
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&buffer, &size);
  if (memory == nullptr) {
    why = "not enough memory for the PNG";
    return std::nullopt;
  }
  std::string message;
  const bool written = frontends::write_png(memory, png, &message);
  // buffer and size are only settled once the memory stream is flushed or closed, so the close
  // comes before the bytes are copied. The buffer belongs to the caller and is freed whether or
  // not the writing worked.
  const bool closed = std::fclose(memory) == 0;
  std::vector<std::uint8_t> bytes;
  if (written && closed) bytes.assign(buffer, buffer + size);
  std::free(buffer);
  if (!written || !closed) {
    why = "the PNG cannot be made: " + (message.empty() ? std::string("no memory") : message);
    return std::nullopt;
  }
  return OutputBytes(std::move(bytes));
}

// giflib calls this for its output. UserData is the vector given to EGifOpen, and returning count
// reports that all the bytes were taken.
int append_bytes(GifFileType* gif, const GifByteType* data, int count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + count);
  return count;
}

std::optional<OutputBytes> encode_gif(const pf::CanvasPicture& picture, std::string& why) {
  std::vector<std::uint8_t> bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, append_bytes, &error);
  if (gif == nullptr) {
    why = std::string("the GIF cannot be made: ") + GifErrorString(error);
    return std::nullopt;
  }
  const std::vector<std::uint8_t> palette = screen_palette_8bit();
  GifColorType colours[256];
  for (std::size_t i = 0; i < 256; ++i) {
    colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
  }
  ColorMapObject* map = GifMakeMapObject(256, colours);
  const int width = static_cast<int>(picture.width);
  const int height = static_cast<int>(picture.height);
  // The steps run in the order the file needs, and the first failure skips the rest. The image has
  // no colour map of its own, so it uses the screen's.
  bool ok = map != nullptr && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> row(picture.width);
  for (int y = 0; ok && y < height; ++y) {
    // EGifPutLine takes a pointer to writable pixels, so each line goes through a copy and the
    // const picture stays untouched.
    std::memcpy(row.data(), picture.cells.data() + static_cast<std::size_t>(y) * picture.width,
                picture.width);
    ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
  }
  // The error is read before EGifCloseFile, which releases gif. Closing also writes the end of the
  // file, so bytes is complete only after it, and a failure there counts unless an earlier one has
  // already given the reason.
  if (!ok) why = std::string("the GIF cannot be made: ") + GifErrorString(gif->Error);
  if (EGifCloseFile(gif, &error) != GIF_OK && ok) {
    ok = false;
    why = std::string("the GIF cannot be made: ") + GifErrorString(error);
  }
  GifFreeMapObject(map);
  if (!ok) return std::nullopt;
  return OutputBytes(std::move(bytes));
}

}  // namespace

std::optional<OutputFormat> format_named(std::string_view name) {
  const std::string text = lower(name);
  if (text == "pic") return OutputFormat::kPic;
  if (text == "bmp") return OutputFormat::kBmp;
  if (text == "png") return OutputFormat::kPng;
  if (text == "gif") return OutputFormat::kGif;
  return std::nullopt;
}

std::optional<OutputFormat> format_of_file(std::string_view path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  // A name without an extension gives "" and one ending in a dot gives ".", so neither names a
  // format. A bare ".png" also has no extension by the filesystem library's rules.
  if (extension.size() < 2) return std::nullopt;
  return format_named(std::string_view(extension).substr(1));
}

const char* extension_of(OutputFormat format) {
  switch (format) {
    case OutputFormat::kPic:
      return ".pic";
    case OutputFormat::kBmp:
      return ".bmp";
    case OutputFormat::kPng:
      return ".png";
    case OutputFormat::kGif:
      return ".gif";
  }
  return "";
}

std::vector<std::uint8_t> screen_palette_8bit() {
  const std::array<std::uint8_t, 768> dac = pc::default_vga_palette();
  std::vector<std::uint8_t> palette(768);
  for (std::size_t i = 0; i < 768; ++i) palette[i] = frontends::dac_to_8bit(dac[i]);
  return palette;
}

std::optional<OutputBytes> encode(const pf::CanvasPicture& picture, OutputFormat format,
                                  const ExportOptions& options, std::string& why) {
  switch (format) {
    case OutputFormat::kPic:
    case OutputFormat::kBmp: {
      // The size is checked before the sides are narrowed to int16_t, where a width of 40000 would
      // turn into -25536.
      why = pf::SizeRefusal(picture.width, picture.height, {});
      if (!why.empty()) return std::nullopt;
      const Columns columns(picture);
      const auto width = static_cast<std::int16_t>(picture.width);
      const auto height = static_cast<std::int16_t>(picture.height);
      const std::array<ARGBQUAD, 256> palette = pf::ScreenPalette();
      pf::EncodedFile file = format == OutputFormat::kPic
                                 ? pf::EncodePic(width, height, columns.get())
                                 : pf::EncodeBmp(width, height, columns.get(), palette.data());
      if (!file.ok()) {
        why = "not enough memory for the file";
        return std::nullopt;
      }
      return OutputBytes(std::move(file));
    }
    case OutputFormat::kPng:
    case OutputFormat::kGif:
      // A GIF stores its sides in 16 bits, hence the limit of 65535; PNG output is held to the
      // same one. It also keeps the later casts to int in range.
      if (picture.width > kMaxExportSide || picture.height > kMaxExportSide) {
        why = "the output would be " + std::to_string(picture.width) + " x " +
              std::to_string(picture.height) + " pixels, more than 65535 a side";
        return std::nullopt;
      }
      return format == OutputFormat::kPng ? encode_png(picture, options, why)
                                          : encode_gif(picture, why);
  }
  return std::nullopt;
}

pf::CanvasPicture scaled(const pf::CanvasPicture& picture, int factor) {
  pf::CanvasPicture out;
  out.format = picture.format;
  const auto f = static_cast<std::uint32_t>(factor);
  out.width = picture.width * f;
  out.height = picture.height * f;
  out.cells.resize(std::size_t{out.width} * out.height);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    std::uint8_t* row = out.cells.data() + std::size_t{y} * out.width;
    // Only the first row of each group of f is built from the source; the others copy the row
    // above, so rows must be made from the top down. With a factor of 3, row 6 comes from source
    // row 2, and rows 7 and 8 repeat it.
    if (y % f != 0) {
      std::memcpy(row, row - out.width, out.width);
      continue;
    }
    const std::uint8_t* from = picture.cells.data() + std::size_t{y / f} * picture.width;
    for (std::uint32_t x = 0; x < picture.width; ++x) std::memset(row + x * f, from[x], f);
  }
  return out;
}

// The longer side is the divisor, so it must not be 0. For size 100, a 320 x 200 picture becomes
// 100 x 62, the fraction being dropped, and a 320 x 1 picture keeps a height of 1 instead of
// falling to 0. A size above the longer side enlarges the picture.
pf::CanvasPicture thumbnail(const pf::CanvasPicture& picture, int size) {
  pf::CanvasPicture out;
  out.format = picture.format;
  const auto side = static_cast<std::uint64_t>(size);
  const std::uint64_t longer = std::max(picture.width, picture.height);
  out.width = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, picture.width * side / longer));
  out.height =
      static_cast<std::uint32_t>(std::max<std::uint64_t>(1, picture.height * side / longer));
  out.cells.resize(std::size_t{out.width} * out.height);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    // This is (y + 1/2) * height / out.height in whole numbers, doubled to avoid the half. Going
    // from 200 rows to 80, row 0 reads source row 1 and row 79 reads row 198. As 2y + 1 stays
    // below 2 * out.height, the result is always inside the source.
    const auto from_y =
        static_cast<std::uint32_t>((2 * std::uint64_t{y} + 1) * picture.height / (2 * out.height));
    for (std::uint32_t x = 0; x < out.width; ++x) {
      const auto from_x =
          static_cast<std::uint32_t>((2 * std::uint64_t{x} + 1) * picture.width / (2 * out.width));
      out.cells[std::size_t{y} * out.width + x] = picture.at(from_x, from_y);
    }
  }
  return out;
}

}  // namespace convert
