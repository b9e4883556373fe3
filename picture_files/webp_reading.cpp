// WebP pictures read with libwebp: still pictures and the first frame of
// an animation, through its animation decoder.
#include <webp/decode.h>
#include <webp/demux.h>

#include "picture_files/rgba_rows.h"

namespace picture_files {

namespace {

// Owns the libwebp decoder for one scope, so each early return of DecodeWebp frees it. Copying is
// deleted because two owners would delete the same decoder. The pointer is null when creation
// failed, so get() must be checked before use.
class AnimationDecoder {
 public:
  AnimationDecoder(const WebPData& data, const WebPAnimDecoderOptions& options)
      : decoder_(WebPAnimDecoderNew(&data, &options)) {}
  ~AnimationDecoder() {
    if (decoder_ != nullptr) WebPAnimDecoderDelete(decoder_);
  }
  AnimationDecoder(const AnimationDecoder&) = delete;
  AnimationDecoder& operator=(const AnimationDecoder&) = delete;
  WebPAnimDecoder* get() const { return decoder_; }

 private:
  WebPAnimDecoder* decoder_;
};

}  // namespace

std::string DecodeWebp(const std::uint8_t* data, std::size_t size, RgbaRows& rows) {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK) {
    return "a damaged WebP: its header cannot be read";
  }
  // The rows accept or refuse the header's size before a decoder is created for it.
  if (std::string why = rows.Size(static_cast<std::uint32_t>(features.width),
                                  static_cast<std::uint32_t>(features.height));
      !why.empty()) {
    return why;
  }
  WebPAnimDecoderOptions options;
  if (WebPAnimDecoderOptionsInit(&options) == 0) return "the WebP reader cannot start";
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  // Only points at the caller's bytes, which must stay valid while the decoder lives.
  const WebPData bytes{data, size};
  const AnimationDecoder decoder(bytes, options);
  if (decoder.get() == nullptr) return "a damaged WebP: it cannot be read";
  WebPAnimInfo info;
  // The rows were sized from the header but the loop below runs to the canvas size, so both must
  // agree.
  if (WebPAnimDecoderGetInfo(decoder.get(), &info) == 0 ||
      info.canvas_width != static_cast<std::uint32_t>(features.width) ||
      info.canvas_height != static_cast<std::uint32_t>(features.height)) {
    return "a damaged WebP: its sizes disagree";
  }
  std::uint8_t* frame = nullptr;
  int timestamp = 0;
  if (WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp) == 0 || frame == nullptr) {
    return "a damaged WebP: its first frame cannot be read";
  }
  const std::size_t stride = std::size_t{info.canvas_width} * 4;
  // The frame belongs to the decoder and goes with it on return, so its rows are handed over here.
  for (std::uint32_t y = 0; y < info.canvas_height; ++y) rows.Row(y, frame + stride * y);
  return {};
}

}  // namespace picture_files
