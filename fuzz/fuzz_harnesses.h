// The bodies of the fuzz targets, shared with the tests that replay every
// input that ever crashed or hung a reader.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// The editor as start-up leaves it: the screen, the palette, the pointer
// and a new 20 x 20 canvas in Paint (the one there before is deleted).
void ResetEditor();

// Loads `data` as a BMP file, as a PIC file, or parses it as a script of
// the headless runner. Each runs the real reader on the headless machine
// and checks that a rejected file leaves the canvas as it was.
int BmpReader(const std::uint8_t* data, std::size_t size);
int PicReader(const std::uint8_t* data, std::size_t size);
int ScriptParser(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
