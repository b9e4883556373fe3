#include "picture_files/pic_decoder.h"

#include "picture_files/pic_number.h"

namespace picture_files {

Refusal PicDecoder::ReadHeader() {
  width_ = PicSize(ReadPicNumber(text_));
  height_ = PicSize(ReadPicNumber(text_));
  if (width_ < 1 || height_ < 1) return {kNotPic};
  return {};
}

void PicDecoder::ReadCells(std::uint8_t* const* columns) {
  for (std::int16_t cy = 0; cy < height_; ++cy) {
    for (std::int16_t cx = 0; cx < width_; ++cx) {
      const PicNumber number = ReadPicNumber(text_);
      // Once a read fails, every later one fails at the same place.
      if (!number.read) return;
      columns[cx][cy] = static_cast<std::uint8_t>(number.bits);
    }
  }
}

}  // namespace picture_files
