// The editor's globals kept as the process found them when it started,
// and put back so at every start of the program again.
#include "frontends/program/editor_process.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "GMODE_13/GMODE_13.h"
#include "editor/editor_main.h"
#include "editor/editor_screen.h"
#include "editor/file_type.h"
#include "editor/paint_class.h"

namespace frontends {

namespace {

struct Global {
  void* where;
  std::size_t size;
};

// Every global of the editor and its graphics library that the program
// writes.
std::vector<Global> editor_globals() {
  return {
      // The pointer itself is the global (the canvas is on the heap).
      // NOLINTNEXTLINE(bugprone-sizeof-expression)
      {static_cast<void*>(&Paint), sizeof Paint},
      {&FileType, sizeof FileType},
      {FileTypeName, sizeof FileTypeName},
      {Keys, sizeof Keys},
      {PaintClass::Palette, sizeof PaintClass::Palette},
      {&PaintClass::MinimizedTop, sizeof PaintClass::MinimizedTop},
      {&PaintClass::MinimizedLeft, sizeof PaintClass::MinimizedLeft},
      {&PaintClass::CurrentColor, sizeof PaintClass::CurrentColor},
      {DefinedColor, sizeof DefinedColor},
      {&CurrentColor, sizeof CurrentColor},
      {CHARSET, sizeof CHARSET},
      {&mx, sizeof mx},
      {&my, sizeof my},
      {&but, sizeof but},
  };
}

// Their bytes before the program first ran: every one of them is set
// before any code runs, so this copy, made as the process starts, is what
// a start of the process gives them.
struct StartingImage {
  std::vector<Global> globals = editor_globals();
  std::vector<std::vector<unsigned char>> bytes;
  StartingImage() {
    for (const Global& g : globals) {
      const auto* from = static_cast<const unsigned char*>(g.where);
      bytes.emplace_back(from, from + g.size);
    }
  }
  void put_back() const {
    for (std::size_t i = 0; i < globals.size(); ++i) {
      std::memcpy(globals[i].where, bytes[i].data(), globals[i].size);
    }
  }
};

const StartingImage& starting_image() {
  static const StartingImage image;
  return image;
}
// Taken as the process starts, before editor::main runs.
const StartingImage& taken_at_start = starting_image();

std::uint64_t mix(std::uint64_t seed, std::uint64_t value) {
  return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

std::uint64_t canvas_hash() {
  if (Paint == nullptr) return 0;
  std::uint64_t seed = static_cast<std::uint64_t>(static_cast<std::uint16_t>(Paint->x)) << 16 |
                       static_cast<std::uint16_t>(Paint->y);
  const std::size_t rows = Paint->y > 0 ? static_cast<std::size_t>(Paint->y) : 0;
  for (std::int16_t cx = 0; cx < Paint->x; ++cx) {
    seed = mix(seed, std::hash<std::string_view>{}(
                         std::string_view(reinterpret_cast<const char*>(Paint->Cell[cx]), rows)));
  }
  return seed;
}

std::uint64_t shown_state(std::uint64_t seed, std::uint64_t canvas) {
  seed = mix(seed, static_cast<std::uint64_t>(FileType));
  seed = mix(seed, static_cast<std::uint64_t>(PaintClass::CurrentColor));
  return mix(seed, canvas);
}

}  // namespace

SessionSteps::Program editor_process() {
  return {
      [] { return editor::main(); },
      [] { taken_at_start.put_back(); },
      shown_state,
      canvas_hash,
  };
}

}  // namespace frontends
