#include "frontends/script/gif_movie.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>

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

// A rectangle of the screen, its corners included.
struct Box {
  int left, top, right, bottom;
};

// The screen is compared a word of 8 pixels at a time.
constexpr int kWord = 8;
static_assert(kWidth % kWord == 0);

// The first and last bytes of a word that differ, in memory order (the
// word not 0).
struct WordDiff {
  int first, last;
};

WordDiff word_diff(std::uint64_t x) {
  const int lowest = std::countr_zero(x) / 8;
  const int highest = 7 - std::countl_zero(x) / 8;
  if constexpr (std::endian::native == std::endian::little) {
    return {lowest, highest};
  } else {
    return {7 - highest, 7 - lowest};
  }
}

// The rectangle around every pixel where `now` differs from `before`,
// looking only at the `rows` that may differ; empty when nothing changed.
// What changed goes into `changes`. One rectangle a frame, however far
// apart its changes: a frame split into several images gives all but the
// last a delay of 0, and web browsers, the viewers most movies meet, show
// such an image for a tenth of a second, so the movie would play slower
// than the session did.
std::optional<Box> changed_box(const std::uint8_t* now, const std::uint8_t* before,
                               const std::array<bool, pc::kScreenHeight>& rows,
                               FrameChanges& changes) {
  Box box{kWidth, kHeight, -1, -1};
  changes.taken.fill(false);
  changes.first.fill(-1);
  changes.last.fill(-1);
  for (int y = 0; y < kHeight; ++y) {
    if (!rows[static_cast<std::size_t>(y)]) continue;
    const std::uint8_t* const a = now + y * kWidth;
    const std::uint8_t* const b = before + y * kWidth;
    if (std::memcmp(a, b, kWidth) == 0) continue;
    int first = kWidth;
    int last = -1;
    for (int x = 0; x < kWidth; x += kWord) {
      std::uint64_t wa = 0;
      std::uint64_t wb = 0;
      std::memcpy(&wa, a + x, kWord);
      std::memcpy(&wb, b + x, kWord);
      if (wa == wb) continue;
      const WordDiff d = word_diff(wa ^ wb);
      first = std::min(first, x + d.first);
      last = x + d.last;
      for (int k = d.first; k <= d.last; ++k) {
        if (a[x + k] != b[x + k]) changes.taken[a[x + k]] = true;
      }
    }
    changes.first[static_cast<std::size_t>(y)] = static_cast<std::int16_t>(first);
    changes.last[static_cast<std::size_t>(y)] = static_cast<std::int16_t>(last);
    box.left = std::min(box.left, first);
    box.right = std::max(box.right, last);
    box.top = std::min(box.top, y);
    box.bottom = y;
  }
  if (box.bottom < 0) return std::nullopt;
  return box;
}

// An image may take a palette of just the colours it uses: its LZW codes
// then start narrower than the 9 bits of 256 colours, which pays for the
// palette (3 bytes a colour, 2, 4, 8 or 16 of them) from about this many
// pixels on. More colours keep the global palette.
constexpr std::array<long, 5> kSmallMapMinPixels = {16, 16, 256, 512, 1024};  // by bits
constexpr int kSmallMapMaxColours = 1 << (kSmallMapMinPixels.size() - 1);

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
  const int reason = errno;
  const int code = gif_ != nullptr ? gif_->Error : error_;
  failed_ = std::string(what) + ": " + GifErrorString(code);
  // A failed write has the system's reason too (a full disk, a pipe whose
  // reader has gone).
  if ((code == E_GIF_ERR_WRITE_FAILED || code == E_GIF_ERR_DISK_IS_FULL ||
       code == E_GIF_ERR_CLOSE_FAILED) &&
      reason != 0) {
    failed_ += std::string(" (") + std::strerror(reason) + ")";
  }
}

bool GifMovie::rows_differ(const pc::Machine& m, std::array<bool, pc::kScreenHeight>& rows) const {
  bool any = false;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const std::size_t at = y * pc::kScreenWidth;
    rows[y] = std::memcmp(open_.pixels.data() + at, m.vram.data() + at, pc::kScreenWidth) != 0;
    any = any || rows[y];
  }
  return any;
}

void GifMovie::take(const pc::Machine& m, const std::array<bool, pc::kScreenHeight>& rows) {
  for (std::size_t y = 0; y < rows.size(); ++y) {
    if (!rows[y]) continue;
    const std::size_t at = y * pc::kScreenWidth;
    std::memcpy(open_.pixels.data() + at, m.vram.data() + at, pc::kScreenWidth);
    open_rows_[y] = true;
  }
  open_.dac = m.dac;
  looked_at_ = m.display_generation;
}

void GifMovie::poll(const pc::Machine& m, std::uint64_t session_ms) {
  if (gif_ == nullptr || m.mode != pc::VideoMode::Vga256) return;
  if (paced_ && session_ms > last_session_ms_) {
    movie_ms_ += std::min(session_ms - last_session_ms_, kMaxPauseMs);
    last_session_ms_ = session_ms;
  }
  std::array<bool, pc::kScreenHeight> rows{};
  if (!have_open_) {
    rows.fill(true);
    take(m, rows);
    have_open_ = true;
    open_cs_ = movie_ms_ / 10;
    return;
  }
  // Display memory is what it was when last looked at, and then it was
  // the open frame's screen.
  if (m.display_generation == looked_at_ && m.dac == open_.dac) return;
  looked_at_ = m.display_generation;
  if (!rows_differ(m, rows) && m.dac == open_.dac) return;
  if (!paced_) movie_ms_ += kUnpacedFrameMs;
  const std::uint64_t now_cs = movie_ms_ / 10;
  if (now_cs > open_cs_) {
    write_open(now_cs - open_cs_);
    open_cs_ = now_cs;
  }
  take(m, rows);  // a change within the same hundredth joins the open frame
}

void GifMovie::write_open(std::uint64_t delay_cs) {
  if (gif_ == nullptr || !failed_.empty()) return;
  if (!have_written_) {
    ColorMapObject* map = colour_map(open_.dac);
    const bool ok =
        map != nullptr && EGifPutScreenDesc(gif_, kWidth, kHeight, 8, 0, map) != GIF_ERROR;
    GifFreeMapObject(map);
    if (!ok) return fail("screen");
    global_dac_ = open_.dac;
  }
  // A palette other than the first one goes with every image it colours.
  ColorMapObject* local = nullptr;
  if (open_.dac != global_dac_) {
    local = colour_map(open_.dac);
    if (local == nullptr) return fail("frame");
  }
  bool ok = true;
  // The rows that the frames written show differently from now.
  int top = 0;
  int bottom = -1;
  if (!have_written_ || open_.dac != written_.dac) {
    // The first frame, or every pixel shows through the new colours.
    ok = write_image(0, 0, kWidth - 1, kHeight - 1, nullptr, delay_cs, local);
    bottom = kHeight - 1;
  } else if (const auto b =
                 changed_box(open_.pixels.data(), written_.pixels.data(), open_rows_, changes_)) {
    ok = write_image(b->left, b->top, b->right, b->bottom, &changes_, delay_cs, local);
    top = b->top;
    bottom = b->bottom;
  } else {
    // The screen came back within the frame: one pixel, as it is,
    // carries the delay.
    ok = write_image(0, 0, 0, 0, nullptr, delay_cs, local);
  }
  GifFreeMapObject(local);
  if (!ok) return;
  // What was open is what the frames show now.
  if (bottom >= top) {
    const std::size_t from = static_cast<std::size_t>(top) * pc::kScreenWidth;
    const std::size_t to = static_cast<std::size_t>(bottom + 1) * pc::kScreenWidth;
    std::memcpy(written_.pixels.data() + from, open_.pixels.data() + from, to - from);
  }
  written_.dac = open_.dac;
  open_rows_.fill(false);
  have_written_ = true;
  ++frames_;
}

void GifMovie::note_colour(std::uint8_t colour, int& colours) {
  if (colours <= kSmallMapMaxColours && colour_slot_[colour] < 0) {
    colour_slot_[colour] = static_cast<std::int16_t>(colours++);
  }
}

void GifMovie::mark_row(const std::uint8_t* row, const std::uint8_t* old, std::uint8_t* out, int w,
                        int first, int last_change, std::uint8_t transparent, int& colours) {
  const std::uint8_t t = transparent;
  if (first < 0) {
    std::memset(out, t, static_cast<std::size_t>(w));
    note_colour(t, colours);
    return;
  }
  if (first > 0) {
    std::memset(out, t, static_cast<std::size_t>(first));
    note_colour(t, colours);
  }
  std::uint8_t last = t;
  int x = first;
  while (x < w) {
    if (last == t && x > last_change) {
      std::memset(out + x, t, static_cast<std::size_t>(w - x));
      note_colour(t, colours);
      return;
    }
    if (last == t && x + kWord <= w && std::memcmp(row + x, old + x, kWord) == 0) {
      std::memset(out + x, t, kWord);
      note_colour(t, colours);
      x += kWord;
      continue;
    }
    last = row[x] != old[x] || row[x] == last ? row[x] : t;
    out[x] = last;
    note_colour(last, colours);
    ++x;
  }
}

int GifMovie::make_image(int left, int top, int w, int h, const FrameChanges* changes,
                         int transparent) {
  const std::uint8_t* const now = open_.pixels.data();
  const std::uint8_t* const before = written_.pixels.data();
  colour_slot_.fill(-1);
  int colours = 0;
  image_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  std::uint8_t* out = image_.data();
  for (int y = top; y < top + h; ++y, out += w) {
    const std::uint8_t* const row = now + y * kWidth + left;
    if (transparent == NO_TRANSPARENT_COLOR) {
      std::copy(row, row + w, out);
      if (colours <= kSmallMapMaxColours) {
        for (int x = 0; x < w; ++x) note_colour(row[x], colours);
      }
      continue;
    }
    const auto at = static_cast<std::size_t>(y);
    mark_row(row, before + y * kWidth + left, out, w, changes->first[at] - left,
             changes->last[at] - left, static_cast<std::uint8_t>(transparent), colours);
  }
  return colours;
}

bool GifMovie::write_image(int left, int top, int right, int bottom, const FrameChanges* changes,
                           std::uint64_t delay_cs, const ColorMapObject* local_map) {
  const int w = right - left + 1;
  const int h = bottom - top + 1;
  // The transparent index: a colour no changed pixel of the rectangle
  // takes. An unchanged pixel of that colour may be written either way.
  int transparent = NO_TRANSPARENT_COLOR;
  if (changes != nullptr) {
    const auto* const unused = std::find(changes->taken.begin(), changes->taken.end(), false);
    if (unused != changes->taken.end()) {
      transparent = static_cast<int>(unused - changes->taken.begin());
    }
  }
  const int colours = make_image(left, top, w, h, changes, transparent);
  ColorMapObject* small = small_map(w, h, colours, &transparent);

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
  // The reason of a failed write, before the frees below can change it.
  int reason = errno;
  GifFreeMapObject(small);
  if (ok) {
    // The LZW data made here, the bytes giflib's EGifPutLine would make,
    // in the code width of the image's palette (its own, or the screen's).
    const ColorMapObject* map =
        gif_->Image.ColorMap != nullptr ? gif_->Image.ColorMap : gif_->SColorMap;
    lzw_.encode(image_.data(), image_.size(), map->BitsPerPixel, lzw_blocks_,
                small != nullptr ? &small_indices_ : nullptr);
    for (std::size_t at = 0; ok && at < lzw_blocks_.size(); at += lzw_blocks_[at] + 1u) {
      errno = 0;
      ok = EGifPutCodeNext(gif_, lzw_blocks_.data() + at) != GIF_ERROR;
      reason = errno;
    }
    if (ok) {
      errno = 0;
      ok = EGifPutCodeNext(gif_, nullptr) != GIF_ERROR;
      reason = errno;
    }
  }
  // giflib keeps its copy of an image's palette until the next image
  // that has one; nothing reads it after the image's last line.
  if (gif_->Image.ColorMap != nullptr) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  if (!ok) {
    errno = reason;
    fail("frame");
    return false;
  }
  ++images_;
  return true;
}

ColorMapObject* GifMovie::small_map(int w, int h, int colours, int* transparent) {
  const long pixels = static_cast<long>(w) * h;
  if (pixels < kSmallMapMinPixels.front()) return nullptr;
  if (colours > kSmallMapMaxColours) return nullptr;
  const int bits = GifBitSize(colours);
  if (pixels < kSmallMapMinPixels[static_cast<std::size_t>(bits)]) return nullptr;
  GifColorType entries[256]{};
  for (int i = 0; i < 256; ++i) {
    const int slot = colour_slot_[static_cast<std::size_t>(i)];
    if (slot < 0) continue;
    entries[slot] = {frontends::dac_to_8bit(open_.dac[3 * i]),
                     frontends::dac_to_8bit(open_.dac[3 * i + 1]),
                     frontends::dac_to_8bit(open_.dac[3 * i + 2])};
    small_indices_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(slot);
  }
  ColorMapObject* small = GifMakeMapObject(1 << bits, entries);
  if (small == nullptr) return nullptr;
  if (*transparent != NO_TRANSPARENT_COLOR) {
    // When no pixel of the image is transparent, none is said to be.
    const int slot = colour_slot_[static_cast<std::size_t>(*transparent)];
    *transparent = slot >= 0 ? slot : NO_TRANSPARENT_COLOR;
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
  errno = 0;
  const int status = EGifCloseFile(gif_, &error_);
  gif_ = nullptr;
  if (status == GIF_ERROR) fail("closing");
  if (!failed_.empty() && error != nullptr) *error = failed_;
  return failed_.empty();
}

}  // namespace script
