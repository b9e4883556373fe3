#include "frontends/script/gif_movie.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#include "frontends/common/frame_picture.h"

namespace script {

namespace {

constexpr int kWidth = static_cast<int>(pc::kScreenWidth);
constexpr int kHeight = static_cast<int>(pc::kScreenHeight);
constexpr std::uint64_t kMaxDelayCs = 65535;  // the field's width

// The DAC as a giflib colour map (6-bit levels widened to 8); null when
// out of memory.
ColorMapObject* colour_map(const std::array<std::uint8_t, 768>& dac) {
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i].Red = frontends::dac_to_8bit(dac[3 * i]);
    colours[i].Green = frontends::dac_to_8bit(dac[3 * i + 1]);
    colours[i].Blue = frontends::dac_to_8bit(dac[3 * i + 2]);
  }
  return GifMakeMapObject(256, colours);
}

// A rectangle of the screen, its corners included, and how many of its
// pixels changed.
struct Box {
  int left, top, right, bottom;
  long changed;
};

// The screen in tiles of 8 x 8 pixels, to find the parts that changed.
constexpr int kTile = 8;
constexpr int kTilesX = kWidth / kTile;
constexpr int kTilesY = kHeight / kTile;
static_assert(kTilesX * kTile == kWidth && kTilesY * kTile == kHeight);

// What an image costs in the file, roughly, in bytes: its control block
// and descriptor, the LZW code size, clear and end codes and the block
// ends; each changed pixel about a byte, and transparent ones, which come
// in runs, much less.
constexpr long kImageBytes = 22;
constexpr long kTransparentPerByte = 24;
// More separate parts than this are written as one rectangle. None: a
// frame of several images gives each but the last a delay of 0, and web
// browsers, the viewers most movies meet, show such an image for a tenth
// of a second, so a movie of split frames would play slower than the
// session did. One rectangle a frame, with its unchanged pixels
// transparent, plays at the session's pace everywhere.
constexpr std::size_t kMaxBoxes = 0;

long box_cost(const Box& b) {
  const long area = static_cast<long>(b.right - b.left + 1) * (b.bottom - b.top + 1);
  return kImageBytes + b.changed + (area - b.changed) / kTransparentPerByte;
}

// The changed pixels of the tiles, and where in each tile they lie; only
// the changed tiles are filled in (`changed` says which), and the sums
// only for the rows of tiles that `add_sums` was given.
struct TileChanges {
  std::array<bool, kTilesX * kTilesY> changed{};
  std::array<Box, kTilesX * kTilesY> tiles;
  std::vector<int> list;  // the changed tiles (put in reading order once all are found)
  // Changed pixels in the tiles above and to the left of a tile corner.
  std::array<long, (kTilesX + 1) * (kTilesY + 1)> sums;

  static int corner(int tx, int ty) { return ty * (kTilesX + 1) + tx; }

  void add_sums(int top, int bottom) {
    std::fill_n(&sums[corner(0, top)], kTilesX + 1, 0L);
    for (int ty = top; ty <= bottom; ++ty) {
      long row = 0;
      sums[corner(0, ty + 1)] = 0;
      for (int tx = 0; tx < kTilesX; ++tx) {
        const int at = ty * kTilesX + tx;
        if (changed[at]) row += tiles[at].changed;
        sums[corner(tx + 1, ty + 1)] = sums[corner(tx + 1, ty)] + row;
      }
    }
  }

  // Changed pixels in the tiles that the rectangle touches.
  long changed_in(const Box& b) const {
    const int tx0 = b.left / kTile;
    const int ty0 = b.top / kTile;
    const int tx1 = b.right / kTile + 1;
    const int ty1 = b.bottom / kTile + 1;
    return sums[corner(tx1, ty1)] - sums[corner(tx0, ty1)] - sums[corner(tx1, ty0)] +
           sums[corner(tx0, ty0)];
  }
};

// The bytes of a word that differ: their count, and the first and last
// in memory order.
struct WordDiff {
  int count, first, last;
};

WordDiff word_diff(std::uint64_t x) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t high = (((x & kLow7) + kLow7) | x) & ~kLow7;  // a byte's top bit if not 0
  const int lowest = std::countr_zero(x) / 8;
  const int highest = 7 - std::countl_zero(x) / 8;
  if constexpr (std::endian::native == std::endian::little) {
    return {std::popcount(high), lowest, highest};
  } else {
    return {std::popcount(high), 7 - highest, 7 - lowest};
  }
}

// The parts of the screen where `now` differs from `before`: the changed
// tiles that touch (sides or corners) make a part; then two parts become
// one where one rectangle costs less than two. Top to bottom, left to
// right; empty when nothing changed.
std::vector<Box> changed_boxes(const std::uint8_t* now, const std::uint8_t* before) {
  TileChanges t;
  t.list.reserve(64);
  for (int y = 0; y < kHeight; ++y) {
    const std::uint8_t* const a = now + y * kWidth;
    const std::uint8_t* const b = before + y * kWidth;
    if (std::memcmp(a, b, kWidth) == 0) continue;
    for (int tx = 0; tx < kTilesX; ++tx) {
      std::uint64_t wa = 0;
      std::uint64_t wb = 0;
      std::memcpy(&wa, a + tx * kTile, kTile);
      std::memcpy(&wb, b + tx * kTile, kTile);
      if (wa == wb) continue;
      const WordDiff d = word_diff(wa ^ wb);
      const int at = (y / kTile) * kTilesX + tx;
      Box& tile = t.tiles[at];
      if (!t.changed[at]) {
        t.changed[at] = true;
        t.list.push_back(at);
        tile = {kWidth, kHeight, -1, -1, 0};
      }
      tile.left = std::min(tile.left, tx * kTile + d.first);
      tile.right = std::max(tile.right, tx * kTile + d.last);
      tile.top = std::min(tile.top, y);
      tile.bottom = y;
      tile.changed += d.count;
    }
  }
  std::vector<Box> boxes;
  if (t.list.empty()) return boxes;
  std::sort(t.list.begin(), t.list.end());

  // The parts: changed tiles joined through their neighbours.
  std::array<bool, kTilesX * kTilesY> seen{};
  std::vector<int> stack;
  for (const int start : t.list) {
    if (seen[start]) continue;
    Box part = t.tiles[start];
    seen[start] = true;
    stack.assign(1, start);
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const int tx = at % kTilesX;
      const int ty = at / kTilesX;
      for (int ny = std::max(ty - 1, 0); ny <= std::min(ty + 1, kTilesY - 1); ++ny) {
        for (int nx = std::max(tx - 1, 0); nx <= std::min(tx + 1, kTilesX - 1); ++nx) {
          const int next = ny * kTilesX + nx;
          if (seen[next] || !t.changed[next]) continue;
          seen[next] = true;
          const Box& tile = t.tiles[next];
          part = {std::min(part.left, tile.left), std::min(part.top, tile.top),
                  std::max(part.right, tile.right), std::max(part.bottom, tile.bottom),
                  part.changed + tile.changed};
          stack.push_back(next);
        }
      }
    }
    boxes.push_back(part);
  }
  if (boxes.size() == 1) return boxes;
  t.add_sums(t.list.front() / kTilesX, t.list.back() / kTilesX);

  const auto merged = [&t](const Box& a, const Box& b) {
    Box m{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom), 0};
    m.changed = t.changed_in(m);
    return m;
  };
  if (boxes.size() > kMaxBoxes) {
    Box all = boxes.front();
    for (const Box& b : boxes) all = merged(all, b);
    boxes.assign(1, all);
  }
  // Join the two parts that save the most, while any two save.
  while (boxes.size() > 1) {
    long best_saving = 0;
    std::size_t best_i = 0;
    std::size_t best_j = 0;
    Box best{};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const Box m = merged(boxes[i], boxes[j]);
        const long saving = box_cost(boxes[i]) + box_cost(boxes[j]) - box_cost(m);
        if (saving > best_saving) {
          best_saving = saving;
          best_i = i;
          best_j = j;
          best = m;
        }
      }
    }
    if (best_saving <= 0) break;
    boxes[best_i] = best;
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(best_j));
  }
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  return boxes;
}

// An image may take a palette of just the colours it uses: its LZW codes
// then start narrower than the 9 bits of 256 colours, which pays for the
// palette (3 bytes a colour, 2, 4, 8 or 16 of them) from about this many
// pixels on. More colours keep the global palette.
constexpr std::array<long, 5> kSmallMapMinPixels = {16, 16, 256, 512, 1024};  // by bits

}  // namespace

GifMovie::~GifMovie() {
  if (gif_ != nullptr) EGifCloseFile(gif_, &error_);
}

bool GifMovie::open(const std::string& path, std::string* error) {
  // Made as other files are (giflib's own open would leave it private).
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (error != nullptr) *error = std::strerror(errno);
    return false;
  }
  gif_ = EGifOpenFileHandle(fd, &error_);
  if (gif_ == nullptr) {
    ::close(fd);
    if (error != nullptr) *error = GifErrorString(error_);
    return false;
  }
  EGifSetGifVersion(gif_, true);  // GIF89a: frames with delays
  return true;
}

void GifMovie::fail(const char* what) {
  if (!failed_.empty()) return;
  failed_ = std::string(what) + ": " + GifErrorString(gif_ != nullptr ? gif_->Error : error_);
}

bool GifMovie::same_as_open(const pc::Machine& m) const {
  return std::memcmp(open_->pixels.data(), m.vram.data(), pc::kScreenBytes) == 0 &&
         open_->dac == m.dac;
}

void GifMovie::take(const pc::Machine& m) {
  std::memcpy(open_->pixels.data(), m.vram.data(), pc::kScreenBytes);
  open_->dac = m.dac;
}

void GifMovie::poll(const pc::Machine& m, std::uint64_t session_ms) {
  if (gif_ == nullptr || m.mode != pc::VideoMode::Vga256) return;
  if (paced_ && session_ms > last_session_ms_) {
    movie_ms_ += std::min(session_ms - last_session_ms_, kMaxPauseMs);
    last_session_ms_ = session_ms;
  }
  if (!have_open_) {
    take(m);
    have_open_ = true;
    open_cs_ = movie_ms_ / 10;
    return;
  }
  if (same_as_open(m)) return;
  if (!paced_) movie_ms_ += kUnpacedFrameMs;
  const std::uint64_t now_cs = movie_ms_ / 10;
  if (now_cs > open_cs_) {
    write_open(now_cs - open_cs_);
    open_cs_ = now_cs;
  }
  take(m);  // a change within the same hundredth joins the open frame
}

void GifMovie::write_open(std::uint64_t delay_cs) {
  if (gif_ == nullptr || !failed_.empty()) return;
  if (!have_written_) {
    ColorMapObject* map = colour_map(open_->dac);
    const bool ok =
        map != nullptr && EGifPutScreenDesc(gif_, kWidth, kHeight, 8, 0, map) != GIF_ERROR;
    GifFreeMapObject(map);
    if (!ok) return fail("screen");
    global_dac_ = open_->dac;
  }
  // A palette other than the first one goes with every image it colours.
  ColorMapObject* local = nullptr;
  if (open_->dac != global_dac_) {
    local = colour_map(open_->dac);
    if (local == nullptr) return fail("frame");
  }
  bool ok = true;
  if (!have_written_ || open_->dac != written_->dac) {
    // The first frame, or every pixel shows through the new colours.
    ok = write_image(0, 0, kWidth - 1, kHeight - 1, false, delay_cs, local);
  } else {
    const std::vector<Box> boxes = changed_boxes(open_->pixels.data(), written_->pixels.data());
    if (boxes.empty()) {
      // The screen came back within the frame: one pixel, as it is,
      // carries the delay.
      ok = write_image(0, 0, 0, 0, false, delay_cs, local);
    }
    for (std::size_t i = 0; ok && i < boxes.size(); ++i) {
      const Box& b = boxes[i];
      ok = write_image(b.left, b.top, b.right, b.bottom, true, i + 1 == boxes.size() ? delay_cs : 0,
                       local);
    }
  }
  GifFreeMapObject(local);
  if (!ok) return;
  // What was open is what the frames show now; the next screen taken goes
  // into the other buffer.
  std::swap(open_, written_);
  have_written_ = true;
  ++frames_;
}

bool GifMovie::write_image(int left, int top, int right, int bottom, bool changes_only,
                           std::uint64_t delay_cs, const ColorMapObject* local_map) {
  const int w = right - left + 1;
  const int h = bottom - top + 1;
  const std::uint8_t* const now = open_->pixels.data();
  const std::uint8_t* const before = written_->pixels.data();
  // The transparent index: a colour no changed pixel of the rectangle
  // takes. An unchanged pixel of that colour may be written either way.
  int transparent = NO_TRANSPARENT_COLOR;
  if (changes_only) {
    std::array<bool, 256> used{};
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        const int at = y * kWidth + x;
        if (now[at] != before[at]) used[now[at]] = true;
      }
    }
    auto* const unused = std::find(used.begin(), used.end(), false);
    if (unused != used.end()) transparent = static_cast<int>(unused - used.begin());
  }
  image_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  GifPixelType* out = image_.data();
  for (int y = top; y <= bottom; ++y, out += w) {
    const std::uint8_t* const row = now + y * kWidth + left;
    if (transparent == NO_TRANSPARENT_COLOR) {
      std::copy(row, row + w, out);
      continue;
    }
    // An unchanged pixel of the colour just written to its left is
    // written as it is: the run goes on.
    const std::uint8_t* const old = before + y * kWidth + left;
    const auto t = static_cast<GifPixelType>(transparent);
    GifPixelType last = t;
    for (int x = 0; x < w; ++x) {
      last = row[x] != old[x] || row[x] == last ? row[x] : t;
      out[x] = last;
    }
  }
  ColorMapObject* small = small_map(w, h, &transparent);

  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = static_cast<int>(std::min(delay_cs, kMaxDelayCs));
  gcb.TransparentColor = transparent;
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&gcb, extension);
  bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
            GIF_ERROR;
  if (!ok) {
    GifFreeMapObject(small);
    fail("frame delay");
    return false;
  }
  ok = EGifPutImageDesc(gif_, left, top, w, h, false, small != nullptr ? small : local_map) !=
       GIF_ERROR;
  GifFreeMapObject(small);
  for (int y = 0; ok && y < h; ++y) {
    ok = EGifPutLine(gif_, image_.data() + static_cast<std::ptrdiff_t>(y) * w, w) != GIF_ERROR;
  }
  // giflib keeps its copy of an image's palette until the next image
  // that has one; nothing reads it after the image's last line.
  if (gif_->Image.ColorMap != nullptr) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  if (!ok) {
    fail("frame");
    return false;
  }
  ++images_;
  return true;
}

ColorMapObject* GifMovie::small_map(int w, int h, int* transparent) {
  const long pixels = static_cast<long>(w) * h;
  if (pixels < kSmallMapMinPixels.front()) return nullptr;
  std::array<int, 256> slot;
  slot.fill(-1);
  int colours = 0;
  for (const GifPixelType p : image_) {
    if (slot[p] >= 0) continue;
    slot[p] = colours++;
    if (colours > 1 << (kSmallMapMinPixels.size() - 1)) return nullptr;
  }
  const int bits = GifBitSize(colours);
  if (pixels < kSmallMapMinPixels[static_cast<std::size_t>(bits)]) return nullptr;
  GifColorType entries[256]{};
  for (int i = 0; i < 256; ++i) {
    if (slot[i] < 0) continue;
    entries[slot[i]] = {frontends::dac_to_8bit(open_->dac[3 * i]),
                        frontends::dac_to_8bit(open_->dac[3 * i + 1]),
                        frontends::dac_to_8bit(open_->dac[3 * i + 2])};
  }
  ColorMapObject* small = GifMakeMapObject(1 << bits, entries);
  if (small == nullptr) return nullptr;
  for (GifPixelType& p : image_) p = static_cast<GifPixelType>(slot[p]);
  if (*transparent != NO_TRANSPARENT_COLOR) {
    // When no pixel of the image is transparent, none is said to be.
    *transparent = slot[*transparent] >= 0 ? slot[*transparent] : NO_TRANSPARENT_COLOR;
  }
  return small;
}

bool GifMovie::close(std::string* error) {
  if (gif_ == nullptr) return false;
  if (have_open_) {
    // The last screen stays as long as the session went on after it (at
    // most the longest pause), and at least one frame's time.
    const std::uint64_t end_cs = movie_ms_ / 10;
    const std::uint64_t held =
        paced_
            ? std::clamp<std::uint64_t>(end_cs - open_cs_, kUnpacedFrameMs / 10, kMaxPauseMs / 10)
            : kUnpacedFrameMs / 10;
    write_open(held);
    have_open_ = false;
  }
  const int status = EGifCloseFile(gif_, &error_);
  gif_ = nullptr;
  if (status == GIF_ERROR) fail("closing");
  if (!failed_.empty() && error != nullptr) *error = failed_;
  return failed_.empty();
}

}  // namespace script
