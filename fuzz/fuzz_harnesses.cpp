#include "fuzz/fuzz_harnesses.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "GMODE_13/GMODE_13.h"
#include "editor/paint_class.h"
#include "frontends/script/script_parser.h"
#include "picture_files/picture_files.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace fuzz {

namespace {

// Canvases past this many cells, or wider than the column table allows,
// are not loaded: the first end the program by design (it cannot hold
// them), and the second only make the run slow without reaching new code.
constexpr long kMaxCells = 1L << 22;
constexpr long kMaxColumns = 65535 / 4;

// One scratch file for the inputs, and the editor set up once when no one
// has done so.
const std::string& Setup() {
  if (Paint == nullptr) ResetEditor();
  static const std::string path = [] {
    static char name[] = "/tmp/paint13-fuzz-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) std::abort();
    ::close(fd);
    std::atexit([] { ::unlink(name); });
    return std::string(name);
  }();
  return path;
}

void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

// Queues a key so that a message ends its wait at once, and empties the
// buffer afterwards.
void QueueDismissKey() {
  while (pc::keys_waiting() > 0) pc::bioskey(0);
  pc::push_key(0x1C0D);
}

long Le16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }

// Runs `load` on the input; a load that rejects the file must leave the
// canvas object and its cells untouched.
template <typename Load>
int RunReader(const std::uint8_t* data, std::size_t size, Load load) {
  const std::string& path = Setup();
  WriteInput(path, data, size);
  QueueDismissKey();
  PaintClass* before = Paint;
  const std::int16_t x = Paint->x;
  const std::int16_t y = Paint->y;
  const std::uint8_t corner = x > 0 && y > 0 ? Paint->Cell[0][0] : 0;
  const std::uint64_t key_polls = pc::machine().key_polls;
  load(reinterpret_cast<const std::uint8_t*>(path.c_str()));
  // Only a rejection asks for a key (its message waits for one). A canvas
  // that replaced the old one may have its address, so that says nothing.
  const bool rejected = pc::machine().key_polls != key_polls;
  if (rejected && (Paint != before || Paint->x != x || Paint->y != y ||
                   (x > 0 && y > 0 && Paint->Cell[0][0] != corner))) {
    std::abort();  // a rejected file changed the canvas
  }
  // Keep the runs small: go back to a small canvas after a large load.
  if (static_cast<long>(Paint->x) * Paint->y > 4096) {
    delete Paint;
    Paint = new PaintClass(20, 20);
  }
  return 0;
}

}  // namespace

void ResetEditor() {
  pc::reset_machine();
  vga256();
  wgetpalette(PaintClass::Palette);
  minit();
  delete Paint;
  Paint = new PaintClass(20, 20);
}

int BmpReader(const std::uint8_t* data, std::size_t size) {
  if (size >= 26) {
    const long width = Le16(data + 18);
    const long height = Le16(data + 22);
    if (width > kMaxColumns || width * height > kMaxCells) return 0;
  }
  return RunReader(data, size, [](const std::uint8_t* name) { LoadBmpFile(name); });
}

int PicReader(const std::uint8_t* data, std::size_t size) {
  // The header's two numbers, read the way the reader reads them.
  long header[2] = {0, 0};
  std::size_t i = 0;
  for (long& value : header) {
    while (i < size && std::strchr(" \t\r\n\v\f", data[i]) != nullptr && data[i] != 0) ++i;
    long v = 0;
    while (i < size && data[i] >= '0' && data[i] <= '9' && v < 100000)
      v = v * 10 + (data[i++] - '0');
    value = v;
  }
  if (header[0] > kMaxColumns || header[0] * header[1] > kMaxCells) return 0;
  return RunReader(data, size, [](const std::uint8_t* name) { LoadPicFile(name); });
}

int ScriptParser(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const script::ParseResult result = script::parse_script(text);
  if (result.ok() == result.error.has_value()) std::abort();
  for (const script::Command& command : result.commands) {
    if (command.line < 1) std::abort();
    if ((command.op == script::Op::Move || command.op == script::Op::Click) &&
        (command.x < 0 || command.x > 319 || command.y < 0 || command.y > 199)) {
      std::abort();  // the parser let an off-screen position through
    }
  }
  return 0;
}

}  // namespace fuzz
