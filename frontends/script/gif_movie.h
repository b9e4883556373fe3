// paint13-script --movie OUT.gif: the session as an animated GIF, written
// with giflib as the run goes. 320 x 200 with the DAC as the global
// palette; the screen is looked at when the program polls its inputs
// (whenever display memory's generation has moved since the last look, or
// the DAC has changed), and each change becomes one frame drawn over the
// frames before it. A frame is one image holding only what changed: the
// rectangle around every changed pixel (a cell painted in the magnified
// canvas and its pixel in the preview are one), the pixels in it that did
// not change left transparent.
//
// Time: a recorded script carries the session's pace in its "# t=MS"
// lines, and the movie follows it, each pause longer than 2 s shortened to
// 2 s; changes within the same hundredth of a second are one frame. A
// script without them gives every change 100 ms.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/script/gif_lzw.h"
#include "platform/machine.h"

struct ColorMapObject;
struct GifFileType;

namespace script {

// What changed from the frames written to the frame about to be: the
// colours the changed pixels take, and in each row the first and last
// column that changed (-1 in a row with none).
struct FrameChanges {
  std::array<bool, 256> taken{};
  std::array<std::int16_t, pc::kScreenHeight> first{};
  std::array<std::int16_t, pc::kScreenHeight> last{};
};

class GifMovie {
 public:
  static constexpr std::uint64_t kMaxPauseMs = 2000;
  static constexpr std::uint64_t kUnpacedFrameMs = 100;

  explicit GifMovie(bool paced) : paced_(paced) {}
  ~GifMovie();
  GifMovie(const GifMovie&) = delete;
  GifMovie& operator=(const GifMovie&) = delete;

  // Creates the file; false with the reason in `error`.
  bool open(const std::string& path, std::string* error);
  // The program polls; `session_ms` is the time of the last pace line run.
  void poll(const pc::Machine& m, std::uint64_t session_ms);
  // Writes the last frame and closes the file; false if anything failed.
  bool close(std::string* error);

  // Frames written, and the GIF images that hold them.
  std::size_t frames_written() const { return frames_; }
  std::size_t images_written() const { return images_; }

 private:
  struct Screen {
    std::array<std::uint8_t, pc::kScreenBytes> pixels{};
    std::array<std::uint8_t, 768> dac{};
    bool operator==(const Screen&) const = default;
  };

  // Which `rows` of display memory differ from the open frame's; whether
  // any does.
  bool rows_differ(const pc::Machine& m, std::array<bool, pc::kScreenHeight>& rows) const;
  // Those rows and the DAC into the open frame.
  void take(const pc::Machine& m, const std::array<bool, pc::kScreenHeight>& rows);
  // Writes the open frame, shown for `delay_cs` hundredths of a second.
  void write_open(std::uint64_t delay_cs);
  // One image of the open frame: its rectangle (corners included), every
  // pixel as it is or, given its `changes`, those that differ from
  // `written_` (and unchanged ones that go on a run of their colour), the
  // rest transparent; through `local_map`, the DAC when it is not the
  // first frame's palette, or a palette of the image's own colours.
  bool write_image(int left, int top, int right, int bottom, const FrameChanges* changes,
                   std::uint64_t delay_cs, const ColorMapObject* local_map);
  // The image of the rectangle w x h from (left, top) into `image_`, as
  // write_image says, and its colours in the order they first come in it
  // into `colour_slot_`; how many colours, counted up to 17: past 16 the
  // image keeps the screen's palette, and which they are no longer
  // matters.
  int make_image(int left, int top, int w, int h, const FrameChanges* changes, int transparent);
  // One row of an image with a `transparent` index, from the open frame's
  // `row` and the frames' `old` one, whose changes lie from `first` to `last_change`
  // (columns in the row; `first` < 0 when none): an unchanged pixel of the
  // colour just written to its left is written as it is (the run goes on),
  // the others are transparent, those before the first change and after
  // the last at once, and between them a word of 8 at a time.
  void mark_row(const std::uint8_t* row, const std::uint8_t* old, std::uint8_t* out, int w,
                int first, int last_change, std::uint8_t transparent, int& colours);
  // A colour of the image, given its slot if it has none and `colours` is
  // still 16 or fewer.
  void note_colour(std::uint8_t colour, int& colours);
  // A palette of just the `colours` of the image in `image_` (their slots
  // in `colour_slot_`), when that makes the image smaller; its indices are
  // then in `small_indices_`, and `transparent` becomes one of them. Null
  // otherwise.
  ColorMapObject* small_map(int w, int h, int colours, int* transparent);
  void fail(const char* what);

  bool paced_;
  GifFileType* gif_ = nullptr;
  int error_ = 0;  // giflib's code of the first failure
  std::string failed_;

  std::uint64_t movie_ms_ = 0;
  std::uint64_t last_session_ms_ = 0;
  bool have_open_ = false;
  std::uint64_t looked_at_ = 0;  // the display memory's generation when last looked at
  Screen open_;                  // the frame not yet written: its delay is not known yet
  std::uint64_t open_cs_ = 0;    // when it starts
  bool have_written_ = false;
  Screen written_;                                   // what the frames written so far show
  std::array<bool, pc::kScreenHeight> open_rows_{};  // the rows in which the two may differ
  FrameChanges changes_;  // from `written_` to `open_`, as the next frame is written
  std::array<std::uint8_t, 768> global_dac_{};  // the palette of the first frame
  std::size_t frames_ = 0;
  std::size_t images_ = 0;
  std::vector<std::uint8_t> image_;                // the image being written, row after row
  std::array<std::int16_t, 256> colour_slot_{};    // its colours in the order they come, or -1
  std::array<std::uint8_t, 256> small_indices_{};  // its pixels' indices in a palette of its own
  GifLzw lzw_;                                     // its LZW data made
  std::vector<std::uint8_t> lzw_blocks_;           // and its sub-blocks
};

}  // namespace script
