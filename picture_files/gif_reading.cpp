// GIF pictures read with giflib: the first image on the logical screen.
#include <gif_lib.h>

#include <cstring>
#include <vector>

#include "picture_files/rgba_rows.h"

namespace picture_files {

namespace {

// The memory that giflib reads from through ReadBytes. The bytes are borrowed, and `at`, the next
// one to read, never passes `size`.
struct GifBytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
};

int ReadBytes(GifFileType* gif, GifByteType* out, int count) {
  auto* bytes = static_cast<GifBytes*>(gif->UserData);
  std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
  // Since `at` is at most `size`, the subtraction cannot wrap. With 10 bytes, `at` 7 and a count
  // of 5, this call gives 3 bytes and the next gives 0; the short count tells giflib that the data
  // has ended.
  if (n > bytes->size - bytes->at) n = bytes->size - bytes->at;
  std::memcpy(out, bytes->data + bytes->at, n);
  bytes->at += n;
  return static_cast<int>(n);
}

std::string Damaged(int error) {
  const char* text = GifErrorString(error);
  return std::string("a damaged GIF: ") + (text != nullptr ? text : "it cannot be read");
}

class GifFile {
 public:
  explicit GifFile(GifBytes& bytes) { gif_ = DGifOpen(&bytes, ReadBytes, &error_); }
  ~GifFile() {
    if (gif_ != nullptr) DGifCloseFile(gif_, nullptr);
  }
  GifFile(const GifFile&) = delete;
  GifFile& operator=(const GifFile&) = delete;
  GifFileType* get() const { return gif_; }
  // When opening fails there is no GifFileType to hold the code, so DGifOpen leaves it in error_;
  // later failures are kept in the structure itself.
  int error() const { return gif_ != nullptr ? gif_->Error : error_; }

 private:
  GifFileType* gif_ = nullptr;
  int error_ = 0;
};

// The first image's pixels, on a screen of `width` x `height` (the
// transparent index, or none: -1).
std::string ReadFirstImage(GifFileType* gif, int transparent, RgbaRows& rows) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) return Damaged(gif->Error);
  const GifImageDesc& desc = gif->Image;
  if (desc.Width < 1 || desc.Height < 1) return "a damaged GIF: its first image has no pixels";
  // An image may reach past the logical screen, and the picture then grows to hold it: on a screen
  // 10 wide, an image 8 wide at left 4 ends at 12, so the width is 12. The copying below relies on
  // this to stay inside its row.
  const long right = static_cast<long>(desc.Left) + desc.Width;
  const long bottom = static_cast<long>(desc.Top) + desc.Height;
  const auto width = static_cast<std::uint32_t>(gif->SWidth > right ? gif->SWidth : right);
  const auto height = static_cast<std::uint32_t>(gif->SHeight > bottom ? gif->SHeight : bottom);
  if (std::string why = rows.Size(width, height); !why.empty()) return why;
  const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
  if (map == nullptr) return "a damaged GIF: its first image has no colour table";
  const auto image_width = static_cast<std::size_t>(desc.Width);
  const auto image_height = static_cast<std::size_t>(desc.Height);
  std::vector<GifPixelType> indices(image_width * image_height);
  // Interlaced rows come every 8th from 0, every 8th from 4, every 4th
  // from 2, every 2nd from 1.
  static constexpr std::size_t kStart[4] = {0, 4, 2, 1};
  static constexpr std::size_t kStep[4] = {8, 8, 4, 2};
  // The file gives the rows in pass order, and each is stored at its true place. For an interlaced
  // image 10 rows high the passes fill 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
  const int passes = desc.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const std::size_t start = desc.Interlace ? kStart[pass] : 0;
    const std::size_t step = desc.Interlace ? kStep[pass] : 1;
    for (std::size_t y = start; y < image_height; y += step) {
      if (DGifGetLine(gif, indices.data() + y * image_width, desc.Width) == GIF_ERROR) {
        return Damaged(gif->Error);
      }
    }
  }
  std::vector<std::uint8_t> row(std::size_t{width} * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    // The row buffer is used again for each line, so it is cleared to transparent black first;
    // whatever the image does not cover stays that way.
    std::memset(row.data(), 0, row.size());
    const long image_y = static_cast<long>(y) - desc.Top;
    if (image_y >= 0 && image_y < desc.Height) {
      const GifPixelType* from = indices.data() + static_cast<std::size_t>(image_y) * image_width;
      for (std::size_t x = 0; x < image_width; ++x) {
        const int index = from[x];
        // A skipped pixel keeps its alpha of 0. An index beyond the colour table is treated like
        // the transparent one, as it has no colour to look up.
        if (index == transparent || index >= map->ColorCount) continue;
        std::uint8_t* to = row.data() + 4 * (static_cast<std::size_t>(desc.Left) + x);
        to[0] = map->Colors[index].Red;
        to[1] = map->Colors[index].Green;
        to[2] = map->Colors[index].Blue;
        to[3] = 255;
      }
    }
    rows.Row(y, row.data());
  }
  return {};
}

}  // namespace

// Walks the records up to the first image and reads nothing after it. Extensions before the image
// are passed over, except that a graphics control block sets the transparent index.
std::string DecodeGif(const std::uint8_t* data, std::size_t size, RgbaRows& rows) {
  GifBytes bytes{data, size, 0};
  GifFile file(bytes);
  GifFileType* gif = file.get();
  if (gif == nullptr) return Damaged(file.error());
  int transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return Damaged(gif->Error);
    if (type == IMAGE_DESC_RECORD_TYPE) return ReadFirstImage(gif, transparent, rows);
    if (type == TERMINATE_RECORD_TYPE) return "a GIF without any image";
    if (type != EXTENSION_RECORD_TYPE) return Damaged(D_GIF_ERR_WRONG_RECORD);
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return Damaged(gif->Error);
    // block[0] is the count of data bytes that follow it, so 4 are needed before block[4] may be
    // read. Bit 0 of the flags says whether the index there counts; a later control block replaces
    // an earlier one, back to -1 if its bit is clear.
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
      transparent = (block[1] & 1) != 0 ? block[4] : -1;
    }
    // An extension is a chain of blocks that ends with a null one. All must be taken before the
    // next record type can be read.
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return Damaged(gif->Error);
    }
  }
}

}  // namespace picture_files
