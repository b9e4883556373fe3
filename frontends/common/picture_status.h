// What the window's title and the page's status line say of the picture:
// its file name (or "new picture"), its size, the selected format, the
// colour painted with and whether it has changed since it was last saved
// or loaded; and, for a few seconds after a save or a load, what was
// written or read.
//
// A front end reads the facts from the editor's view of its state
// (editor/editor_view.h) at its polls, and hears of saves and loads from
// the platform's file news (platform/file_news.h); PictureWatch keeps what
// follows from the two. A picture is unsaved when its cells differ from
// those of the last save or load that went through, or from the canvas
// that start-up or New made: a failed save leaves it as it was.
#pragma once

#include <cstdint>
#include <string>

#include "frontends/common/program_watch.h"
#include "platform/file_news.h"

namespace frontends {

// The editor's state at one moment.
struct PictureFacts {
  bool canvas = false;  // false while New asks for the next canvas's size
  int width = 0;
  int height = 0;
  Format format = Format::Pic;
  int colour = 0;
  std::uint64_t cells = 0;  // a checksum of the cells (editor::View::cells)
};

struct PictureStatus {
  std::string name;  // UTF-8; empty for a picture never saved or loaded
  int width = 0;
  int height = 0;
  Format format = Format::Pic;
  int colour = 0;
  bool unsaved = false;

  bool operator==(const PictureStatus&) const = default;
};

// "cloud.pic, 20 × 20, PIC, colour 4, unsaved"; "new picture, 20 × 20,
// PIC, colour 0" for a picture without a name.
std::string status_text(const PictureStatus& status);
// What a file done says: "saved cloud.pic, 3,214 bytes", "loaded
// cloud.pic, 3,214 bytes" (the name in UTF-8).
std::string file_note(const pc::FileNews& news);
// A number of bytes, its thousands marked: "3,214 bytes", "1 byte".
std::string byte_count(std::uint64_t bytes);

class PictureWatch {
 public:
  // The editor's state now. True when the status changed.
  bool look(const PictureFacts& now);
  // A save or a load went through, the editor's state being `now` once it
  // had. True when the status changed.
  bool file_done(const pc::FileNews& news, const PictureFacts& now);

  // False until a canvas has been seen.
  bool known() const { return seen_; }
  const PictureStatus& status() const { return status_; }

 private:
  bool seen_ = false;
  bool gone_ = false;  // the canvas went (New) since it was last seen
  std::string name_;
  std::uint64_t kept_cells_ = 0;  // the cells as last saved, loaded or made
  PictureStatus status_;
};

}  // namespace frontends
