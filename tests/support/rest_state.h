// What the editor holds at a rest of its event loop, read in process: the
// display memory, the DAC, the canvas, the painting colour and the format;
// and a run of the editor from a process start on a script, in process,
// that ends with that state once the script's inputs are all taken.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct RestState {
  std::vector<std::uint8_t> screen;  // the 64,000 bytes of display memory shown
  std::array<std::uint8_t, 768> dac{};
  std::int16_t width = 0;
  std::int16_t height = 0;
  std::vector<std::uint8_t> cells;  // column by column
  std::int16_t colour = 0;          // PaintClass::CurrentColor
  std::int16_t format = 0;          // FileType
  bool operator==(const RestState&) const = default;
};

// Read from the machine and the editor's globals now.
RestState TakeRestState();

// Where two states differ first, said in words; empty when they are equal.
std::string FirstDifference(const RestState& expected, const RestState& actual);

struct FreshRun {
  int status = -1;  // the runner's: 2 when the script ended with the editor still running
  RestState state;  // when the run ended
};

// Puts the machine, the heap and the editor's globals back as a process
// start leaves them (no watcher of the reads, no journal of the files) and
// runs the editor under the headless runner on
// `script` in the working folder, in this process, until the script has
// ended and the editor has settled (or the editor ends). The runner's
// report that the script ended before the editor is not printed.
FreshRun RunFresh(std::string_view script);

}  // namespace test_support
