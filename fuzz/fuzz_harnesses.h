// The bodies of the fuzz targets, shared with the tests that replay every
// input that ever crashed or hung a reader.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Pictures of more cells than this are judged by their headers alone, as a
// caller of the decoders may: the size is known before any memory is taken,
// and decoding more only makes the run slow without reaching other code.
inline constexpr std::uint64_t kMaxCells = std::uint64_t{1} << 14;

// Decodes `data` as a BMP file or as a PIC file with the decoders of
// picture_files/ alone, no editor behind them, and checks what a decoder
// promises: a refusal with one of the format's messages, or a picture of
// the size its header gave that encodes and decodes back to itself. Each
// returns 0; a broken promise aborts.
int BmpReader(const std::uint8_t* data, std::size_t size);
int PicReader(const std::uint8_t* data, std::size_t size);

// Decodes `data` with one library's decoder of the pictures with colours
// of their own (foreign_pictures), and checks what each promises: its
// size told once before any row, decoding stopped by a size refused, then
// every row once and in order; a picture read has all its rows. For stb,
// the first byte chooses TGA (even) or BMP (odd). AnyPicture decodes as
// the converter and the window do, the first byte choosing dithering, and
// checks the canvas it gives: a size within the limits, every cell.
int PngReader(const std::uint8_t* data, std::size_t size);
int GifReader(const std::uint8_t* data, std::size_t size);
int JpegReader(const std::uint8_t* data, std::size_t size);
int WebpReader(const std::uint8_t* data, std::size_t size);
int NetpbmReader(const std::uint8_t* data, std::size_t size);
int StbReader(const std::uint8_t* data, std::size_t size);
int AnyPicture(const std::uint8_t* data, std::size_t size);

// Parses `data` as a script of the headless runner.
int ScriptParser(const std::uint8_t* data, std::size_t size);

// Reads `data` as a window's session file, kept for recovery, and checks
// what the reader promises: nothing, or a course up to a rest that the
// inputs and file operations it kept reach exactly, every content its
// reads name there.
int SessionLog(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
