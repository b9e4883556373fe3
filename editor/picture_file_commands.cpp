// The picture-file commands over the decoders and encoders of
// picture_files/: what the editor does around them (the canvas replaced,
// the messages shown, the file written whole or streamed to the disk).
#include "editor/picture_file_commands.h"

#include <cstdio>

#include "editor/paint_class.h"
#include "editor/prompt.h"
#include "picture_files/bmp_decoder.h"
#include "picture_files/bmp_encoder.h"
#include "picture_files/cell_order.h"
#include "picture_files/encoded_file.h"
#include "picture_files/input_file.h"
#include "picture_files/nearest_colour.h"
#include "picture_files/pic_decoder.h"
#include "picture_files/pic_encoder.h"
#include "picture_files/safe_save.h"
#include "platform/console.h"
#include "platform/file_news.h"

namespace {

constexpr char kCannotCreate[] = "Can not create file: %s";

// "Can not create file: <name>" on the console, where it shows at once,
// and the same text with ErrorMsg, which waits for a key and redraws the
// editor screen, so that a picture that was not saved never looks saved.
void ReportSaveFailure(const std::uint8_t* SaveFileName) {
  const char* name = reinterpret_cast<const char*>(SaveFileName);
  pc::console_printf(kCannotCreate, name);
  // The message and a name of up to 255 characters.
  char text[sizeof kCannotCreate + 256];
  std::snprintf(text, sizeof text, kCannotCreate, name);
  ErrorMsg(text);
}

// Writes the encoded file whole under `SaveFileName`, or tells why not.
void SaveEncoded(const std::uint8_t* SaveFileName, const picture_files::EncodedFile& file) {
  if (!file.ok() || !picture_files::WriteWholeFile(reinterpret_cast<const char*>(SaveFileName),
                                                   file.data(), file.size)) {
    ReportSaveFailure(SaveFileName);
    return;
  }
  pc::tell_file_written(reinterpret_cast<const char*>(SaveFileName), file.size);
}

const char* FileName(const std::uint8_t* name) { return reinterpret_cast<const char*>(name); }

// Hands each piece on, counting the bytes.
class CountedSink final : public picture_files::ByteSink {
 public:
  explicit CountedSink(picture_files::ByteSink& to) : to_(to) {}
  bool Put(const std::uint8_t* data, std::size_t size) override {
    bytes += size;
    return to_.Put(data, size);
  }
  std::uint64_t bytes = 0;

 private:
  picture_files::ByteSink& to_;
};

}  // namespace

void SavePicFile(const std::uint8_t* SaveFileName) {
  // The text goes to the disk a piece at a time through the writer's one
  // block, whatever the picture's size; without the block nothing is written.
  picture_files::PicWriter writer(Paint->x, Paint->y, Paint->Cell);
  std::uint64_t size = 0;
  const auto content = [&writer, &size](picture_files::ByteSink& sink) {
    CountedSink counted(sink);
    const bool whole = writer.Write(counted);
    size = counted.bytes;
    return whole;
  };
  if (!writer.ok() || !picture_files::WriteFile(FileName(SaveFileName), content)) {
    ReportSaveFailure(SaveFileName);
    return;
  }
  pc::tell_file_written(FileName(SaveFileName), size);
}

void SaveBmpFile(const std::uint8_t* SaveFileName) {
  SaveEncoded(SaveFileName,
              picture_files::EncodeBmp(Paint->x, Paint->y, Paint->Cell, PaintClass::Palette));
}

void LoadPicFile(const std::uint8_t* LoadFileName) {
  // A file that cannot be opened reads as one without numbers.
  picture_files::InputFile file(FileName(LoadFileName));
  picture_files::PicDecoder pic(file);
  if (const picture_files::Refusal refusal = pic.ReadHeader()) {
    ErrorMsg(refusal.message);
    return;
  }
  // The new canvas is drawn blank, with every cell 15, before its cells
  // are read.
  ReplaceCanvas(pic.width(), pic.height());
  pic.ReadCells(Paint->Cell);
  pc::tell_file_read(FileName(LoadFileName), file.size());
}

void LoadBmpFile(const std::uint8_t* LoadFileName) {
  picture_files::InputFile file(FileName(LoadFileName));
  picture_files::BmpDecoder bmp(file);
  if (const picture_files::Refusal refusal = bmp.ReadHeaders()) {
    ErrorMsg(refusal.message);
    return;
  }
  const std::int16_t NewX = bmp.header().width;
  const std::int16_t NewY = bmp.header().height;
  // A picture wider than any canvas ends the program here, as the
  // canvas's construction would, before its pixels take any memory.
  if (NewX > PaintClass::MaxColumns) ReplaceCanvas(NewX, NewY);
  ARGBQUAD table[256];
  bmp.ReadColourTable(table);
  // Each pixel costs one look-up, made as its piece of the file arrives.
  std::uint8_t colors[256];
  picture_files::FindNearestColours(table, PaintClass::Palette, colors);
  if (const picture_files::Refusal refusal = bmp.OpenPixels(colors)) {
    ErrorMsg(refusal.message);
    return;
  }
  ReplaceCanvas(NewX, NewY);
  // The file's rows, the bottom row first, turned into the canvas's
  // columns a strip at a time. Should the file change before a strip is
  // read again, the cells from there on stay as the new canvas has them.
  picture_files::BmpStrip strip;
  while (bmp.NextStrip(strip)) {
    picture_files::RowsToColumns(strip.rows, strip.stride, picture_files::RowOrder::kBottomFirst,
                                 NewX, strip.count, Paint->Cell, NewY - strip.first - strip.count);
  }
  pc::tell_file_read(FileName(LoadFileName), file.size());
}
