// Any picture the program opens, decoded from its bytes into a canvas's
// cells: PIC and the 8-bit BMPs that the editor reads, exactly as the
// editor reads them (its decoders, the colour table mapped onto the
// screen's palette, cells the file does not reach left 15), and the
// pictures with colours of their own (PNG, GIF, JPEG, WebP, TGA, the
// netpbm formats, the other BMPs) through the colour rule
// (colour_rule.h). A picture is judged by its size before any memory is
// taken for its pixels: one that no canvas can hold is refused, with the
// reason.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture_files/canvas_picture.h"
#include "picture_files/colour_rule.h"

namespace picture_files {

// The format the bytes are in, by their first bytes; a TGA (which has no
// mark of its own) is what stays when no other format fits and its
// header can be read.
PictureFormat SniffPicture(const std::uint8_t* data, std::size_t size);

// True for the formats the editor opens itself, as they are.
inline bool EditorReads(PictureFormat format) {
  return format == PictureFormat::kPic || format == PictureFormat::kEditorBmp;
}

// Decodes the picture in `data`; `rule` maps the colours of the pictures
// that have their own (and keeps what it found for the next picture).
CanvasPicture DecodePicture(const std::uint8_t* data, std::size_t size, ColourRule& rule,
                            const CanvasLimits& limits = {});

}  // namespace picture_files
