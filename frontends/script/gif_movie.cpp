#include "frontends/script/gif_movie.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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
  return std::memcmp(open_.pixels.data(), m.vram.data(), pc::kScreenBytes) == 0 &&
         open_.dac == m.dac;
}

void GifMovie::take(const pc::Machine& m) {
  std::memcpy(open_.pixels.data(), m.vram.data(), pc::kScreenBytes);
  open_.dac = m.dac;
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
  // The rectangle that differs from what the frames so far show.
  int left = 0;
  int top = 0;
  int right = kWidth - 1;
  int bottom = kHeight - 1;
  if (have_written_) {
    left = kWidth;
    top = kHeight;
    right = -1;
    bottom = -1;
    for (int y = 0; y < kHeight; ++y) {
      const std::uint8_t* now = open_.pixels.data() + y * kWidth;
      const std::uint8_t* before = written_.pixels.data() + y * kWidth;
      if (std::memcmp(now, before, kWidth) == 0) continue;
      int x0 = 0;
      while (now[x0] == before[x0]) ++x0;
      int x1 = kWidth - 1;
      while (now[x1] == before[x1]) --x1;
      left = std::min(left, x0);
      right = std::max(right, x1);
      top = std::min(top, y);
      bottom = y;
    }
    if (right < 0) {
      // Only the DAC changed back, or the screen came back within the
      // frame: one pixel, as it is, carries the delay.
      left = right = top = bottom = 0;
    }
  }
  const bool new_palette = have_written_ && open_.dac != written_.dac;
  if (new_palette) {
    // Every pixel shows through the new colours.
    left = top = 0;
    right = kWidth - 1;
    bottom = kHeight - 1;
  }

  if (!have_written_) {
    ColorMapObject* map = colour_map(open_.dac);
    const bool ok =
        map != nullptr && EGifPutScreenDesc(gif_, kWidth, kHeight, 8, 0, map) != GIF_ERROR;
    GifFreeMapObject(map);
    if (!ok) return fail("screen");
  }
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  gcb.DelayTime = static_cast<int>(std::min(delay_cs, kMaxDelayCs));
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&gcb, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
      GIF_ERROR) {
    return fail("frame delay");
  }
  ColorMapObject* local = new_palette ? colour_map(open_.dac) : nullptr;
  const int w = right - left + 1;
  const int h = bottom - top + 1;
  bool ok = EGifPutImageDesc(gif_, left, top, w, h, false, local) != GIF_ERROR;
  for (int y = top; ok && y <= bottom; ++y) {
    ok = EGifPutLine(gif_, open_.pixels.data() + y * kWidth + left, w) != GIF_ERROR;
  }
  GifFreeMapObject(local);
  if (!ok) return fail("frame");
  written_ = open_;
  have_written_ = true;
  ++frames_;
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
