// The PIC format: a text file of decimal numbers, the width and the height
// on a line each, then one line per row from the top, each cell's colour
// index followed by two blanks. Lines end with CR LF.
#include <cstdint>

#include "editor/paint_class.h"
#include "editor/prompt.h"
#include "picture_files/heap_block.h"
#include "picture_files/input_file.h"
#include "picture_files/pic_number.h"
#include "picture_files/picture_files.h"
#include "picture_files/picture_save.h"

namespace {

// Longest header line: "65535\r\n"; longest cell: "255  ".
constexpr std::uint64_t kHeaderLine = 7;
constexpr std::uint64_t kCellText = 5;

std::uint8_t* PutNumber(std::uint8_t* out, unsigned value) {
  char digits[5];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *out++ = static_cast<std::uint8_t>(digits[--n]);
  return out;
}

std::uint8_t* PutLineEnd(std::uint8_t* out) {
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

}  // namespace

void SavePicFile(const std::uint8_t* SaveFileName) {
  const PaintClass& canvas = *Paint;
  const int columns = canvas.x > 0 ? canvas.x : 0;
  const int rows = canvas.y > 0 ? canvas.y : 0;
  const std::uint64_t most =
      2 * kHeaderLine +
      static_cast<std::uint64_t>(rows) * (kCellText * static_cast<std::uint64_t>(columns) + 2);
  picture_files::HeapBlock text(static_cast<std::size_t>(most));
  if (!text.ok()) {
    picture_files::ReportSaveFailure(SaveFileName);
    return;
  }
  std::uint8_t* out = text.data();
  out = PutLineEnd(PutNumber(out, static_cast<std::uint16_t>(canvas.x)));
  out = PutLineEnd(PutNumber(out, static_cast<std::uint16_t>(canvas.y)));
  for (int cy = 0; cy < rows; ++cy) {
    for (int cx = 0; cx < columns; ++cx) {
      out = PutNumber(out, canvas.Cell[cx][cy]);
      *out++ = ' ';
      *out++ = ' ';
    }
    out = PutLineEnd(out);
  }
  picture_files::SavePictureBytes(SaveFileName, text.data(),
                                  static_cast<std::size_t>(out - text.data()));
}

void LoadPicFile(const std::uint8_t* LoadFileName) {
  picture_files::InputFile file(reinterpret_cast<const char*>(LoadFileName));
  // A file that cannot be opened reads as one without numbers.
  const std::int16_t NewX = picture_files::PicSize(picture_files::ReadPicNumber(file));
  const std::int16_t NewY = picture_files::PicSize(picture_files::ReadPicNumber(file));
  if (NewX < 1 || NewY < 1) {
    ErrorMsg("Not a PIC file format");
    return;
  }
  ReplaceCanvas(NewX, NewY);
  for (std::int16_t cy = 0; cy < NewY; ++cy) {
    for (std::int16_t cx = 0; cx < NewX; ++cx) {
      const picture_files::PicNumber number = picture_files::ReadPicNumber(file);
      if (number.read) Paint->Cell[cx][cy] = static_cast<std::uint8_t>(number.bits);
    }
  }
}
