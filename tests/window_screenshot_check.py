#!/usr/bin/env python3
"""Checks colours in a screenshot of the paint13 window.

The screenshot is an XWD file (as `xwd -id WINDOW` writes it): a ZPixmap
of 24 or 32 bits per pixel. The 320 x 200 frame is found in it as the
window places it: the largest whole-number scale that fits, centred, black
bars around (320 x 240 per scale step with --aspect).

  window_screenshot_check.py SHOT [--aspect] [--bars RRGGBB] --expect X,Y,W,H=RRGGBB ...
  window_screenshot_check.py SHOT [--aspect] --show X,Y

--expect: every window pixel showing the frame pixels of the rectangle
(X, Y, W, H), in frame pixels, has the colour RRGGBB (hex).
--bars: every window pixel outside the frame has the colour RRGGBB.
Exits 0 when all expectations hold, 1 when one fails (saying what was
found), 2 when the file cannot be read.
--show: prints the colours found at frame pixel (X, Y).
"""

import argparse
import collections
import re
import struct
import sys

FRAME_W, FRAME_H, ASPECT_H = 320, 200, 240
ZPIXMAP = 2


class XwdError(Exception):
    pass


class Image:
    """An XWD screenshot; pixel(x, y) gives (r, g, b), 8 bits each."""

    def __init__(self, data):
        if len(data) < 100:
            raise XwdError("too short for an XWD header")
        # The header is 25 big-endian 32-bit fields, whatever the host's order.
        fields = struct.unpack(">25I", data[:100])
        (header_size, version, fmt, _depth, width, height, _xoffset, byte_order, _unit,
         _bit_order, _pad, bpp, bytes_per_line, _visual, red_mask, green_mask, blue_mask,
         _bits_per_rgb, _cmap_entries, ncolors) = fields[:20]
        if version != 7:
            raise XwdError(f"XWD version {version}, expected 7")
        if fmt != ZPIXMAP:
            raise XwdError(f"pixmap format {fmt}, expected ZPixmap (2)")
        if bpp not in (24, 32):
            raise XwdError(f"{bpp} bits per pixel, expected 24 or 32")
        if bytes_per_line < width * bpp // 8:
            raise XwdError("bytes_per_line shorter than a row")
        self.width, self.height = width, height
        self.bytes_per_pixel = bpp // 8
        self.bytes_per_line = bytes_per_line
        self.little = byte_order == 0  # LSBFirst
        self.masks = (red_mask, green_mask, blue_mask)
        if 0 in self.masks:
            raise XwdError("no colour masks (not a true-colour visual)")
        offset = header_size + 12 * ncolors  # window name, then the colour map
        self.pixels = data[offset:]
        if len(self.pixels) < bytes_per_line * (height - 1) + width * self.bytes_per_pixel:
            raise XwdError("image data cut short")

    @staticmethod
    def _channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        bits = (mask >> shift).bit_length()
        level = (value & mask) >> shift
        return level * 255 // ((1 << bits) - 1)

    def row_bytes(self, y, x0, x1):
        start = y * self.bytes_per_line
        return self.pixels[start + x0 * self.bytes_per_pixel:start + x1 * self.bytes_per_pixel]

    def pixel(self, x, y):
        start = y * self.bytes_per_line + x * self.bytes_per_pixel
        raw = self.pixels[start:start + self.bytes_per_pixel]
        value = int.from_bytes(raw, "little" if self.little else "big")
        return tuple(self._channel(value, m) for m in self.masks)


def frame_rect(width, height, aspect):
    frame_h = ASPECT_H if aspect else FRAME_H
    scale = max(1, min(width // FRAME_W, height // frame_h))
    w, h = FRAME_W * scale, frame_h * scale
    return (width - w) // 2, (height - h) // 2, w, h


def shown_at(d, size, frame_size):
    """The frame pixel that window pixel d (from the frame's edge) shows:
    the one under its centre, as nearest-neighbour scaling samples."""
    return (2 * d + 1) * frame_size // (2 * size)


def window_pixels(image, aspect, fx, fy):
    """The window pixels that show frame pixel (fx, fy)."""
    left, top, w, h = frame_rect(image.width, image.height, aspect)
    xs = [left + d for d in range(w) if shown_at(d, w, FRAME_W) == fx]
    ys = [top + d for d in range(h) if shown_at(d, h, FRAME_H) == fy]
    for y in ys:
        if 0 <= y < image.height:
            for x in xs:
                if 0 <= x < image.width:
                    yield x, y


def parse_expect(text):
    try:
        rect, colour = text.split("=")
        x, y, w, h = (int(v) for v in rect.split(","))
        rgb = int(colour, 16)
    except ValueError:
        raise argparse.ArgumentTypeError(f"expected X,Y,W,H=RRGGBB, not {text!r}")
    if len(colour) != 6 or w <= 0 or h <= 0:
        raise argparse.ArgumentTypeError(f"expected X,Y,W,H=RRGGBB, not {text!r}")
    return (x, y, w, h), ((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255)


def parse_colour(text):
    if not re.fullmatch(r"[0-9a-fA-F]{6}", text):
        raise argparse.ArgumentTypeError(f"expected RRGGBB, not {text!r}")
    rgb = int(text, 16)
    return (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255


def bar_runs(image, aspect):
    """The window around the frame as runs (y, x0, x1) of pixels x0 <= x < x1."""
    left, top, w, h = frame_rect(image.width, image.height, aspect)
    left, right = max(left, 0), min(left + w, image.width)
    for y in range(image.height):
        if top <= y < top + h:
            if left > 0:
                yield y, 0, left
            if right < image.width:
                yield y, right, image.width
        else:
            yield y, 0, image.width


def check_bars(image, aspect, want):
    """A Counter of the colours in the bars that are not `want` (empty if all are)."""
    wrong = collections.Counter()
    for y, x0, x1 in bar_runs(image, aspect):
        run = image.row_bytes(y, x0, x1)
        first = run[:image.bytes_per_pixel]
        # A run of one raw value is checked as a whole; others pixel by pixel.
        if image.pixel(x0, y) == want and run == first * (x1 - x0):
            continue
        wrong.update(c for c in (image.pixel(x, y) for x in range(x0, x1)) if c != want)
    return wrong


def parse_point(text):
    try:
        x, y = (int(v) for v in text.split(","))
    except ValueError:
        raise argparse.ArgumentTypeError(f"expected X,Y, not {text!r}")
    return x, y


def hex_colour(rgb):
    return "%02x%02x%02x" % rgb


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("shot")
    parser.add_argument("--aspect", action="store_true")
    parser.add_argument("--expect", type=parse_expect, action="append", default=[])
    parser.add_argument("--show", type=parse_point, action="append", default=[])
    parser.add_argument("--bars", type=parse_colour)
    args = parser.parse_args()
    try:
        with open(args.shot, "rb") as f:
            image = Image(f.read())
    except (OSError, XwdError) as e:
        print(f"{args.shot}: {e}", file=sys.stderr)
        return 2

    for fx, fy in args.show:
        found = collections.Counter(image.pixel(x, y) for x, y in window_pixels(image, args.aspect, fx, fy))
        print(f"({fx},{fy}): " + ", ".join(f"{hex_colour(c)} x{n}" for c, n in found.most_common()))

    failed = False
    for (rx, ry, rw, rh), want in args.expect:
        found = collections.Counter()
        for fy in range(ry, ry + rh):
            for fx in range(rx, rx + rw):
                pixels = list(window_pixels(image, args.aspect, fx, fy))
                if not pixels:
                    print(f"frame pixel ({fx},{fy}) is outside the {image.width}x{image.height} shot",
                          file=sys.stderr)
                    failed = True
                found.update(image.pixel(x, y) for x, y in pixels)
        wrong = {c: n for c, n in found.items() if c != want}
        if wrong:
            failed = True
            print(f"frame rect ({rx},{ry},{rw},{rh}): expected {hex_colour(want)} everywhere, found "
                  + ", ".join(f"{hex_colour(c)} x{n}" for c, n in found.most_common()), file=sys.stderr)
    if args.bars is not None:
        left, top, w, h = frame_rect(image.width, image.height, args.aspect)
        wrong = check_bars(image, args.aspect, args.bars)
        if wrong:
            failed = True
            print(f"bars around the frame at ({left},{top}) {w}x{h} in the {image.width}x{image.height} "
                  f"shot: expected {hex_colour(args.bars)}, found "
                  + ", ".join(f"{hex_colour(c)} x{n}" for c, n in wrong.most_common()), file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
