#include "frontends/sdl/key_codes.h"

#include <array>

namespace pc::window {

namespace {

struct MakeCode {
  SDL_Scancode key;
  std::uint8_t code;
};

constexpr MakeCode kMakeCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_KP_ENTER, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_RCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_KP_DIVIDE, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_RALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_HOME, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_UP, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_PAGEUP, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_LEFT, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_RIGHT, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_END, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_DOWN, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_PAGEDOWN, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_INSERT, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_DELETE, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
};

constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> make_code_table() {
  std::array<std::uint8_t, SDL_NUM_SCANCODES> table{};
  for (const MakeCode& m : kMakeCodes) table[m.key] = m.code;
  return table;
}

constexpr auto kMakeCodeTable = make_code_table();

// Scan codes of the BIOS key words for shifted, Ctrl and Alt function keys.
constexpr std::uint8_t kShiftF1 = 0x54;
constexpr std::uint8_t kCtrlF1 = 0x5E;
constexpr std::uint8_t kAltF1 = 0x68;

std::uint16_t word(std::uint8_t scan, std::uint8_t ch) {
  return static_cast<std::uint16_t>((scan << 8) | ch);
}

std::uint16_t function_key_word(int n, std::uint16_t mods) {
  if (n >= 11) {  // F11 and F12 (the enhanced keyboard's)
    const int base = (mods & KMOD_ALT)     ? 0x8B
                     : (mods & KMOD_CTRL)  ? 0x89
                     : (mods & KMOD_SHIFT) ? 0x87
                                           : 0x85;
    return word(static_cast<std::uint8_t>(base + n - 11), 0);
  }
  const int base = (mods & KMOD_ALT)     ? kAltF1
                   : (mods & KMOD_CTRL)  ? kCtrlF1
                   : (mods & KMOD_SHIFT) ? kShiftF1
                                         : 0x3B;
  return word(static_cast<std::uint8_t>(base + n - 1), 0);
}

// The cursor block's words; the keypad gives them too while Num Lock is off.
std::uint16_t cursor_word(std::uint8_t scan) {
  switch (scan) {
    case 0x47:  // Home
    case 0x48:  // Up
    case 0x49:  // PgUp
    case 0x4B:  // Left
    case 0x4D:  // Right
    case 0x4F:  // End
    case 0x50:  // Down
    case 0x51:  // PgDn
    case 0x52:  // Ins
    case 0x53:  // Del
      return word(scan, 0);
    default:
      return 0;
  }
}

}  // namespace

std::uint8_t make_code(SDL_Scancode key) {
  const int index = static_cast<int>(key);
  if (index < 0 || index >= SDL_NUM_SCANCODES) return 0;
  return kMakeCodeTable[static_cast<std::size_t>(index)];
}

std::uint16_t key_word(SDL_Scancode key, SDL_Keycode sym, std::uint16_t mods) {
  const std::uint8_t scan = make_code(key);
  switch (key) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return word(0x1C, 0x0D);
    case SDL_SCANCODE_BACKSPACE:
      return word(0x0E, 0x08);
    case SDL_SCANCODE_TAB:
      return (mods & KMOD_SHIFT) ? word(0x0F, 0x00) : word(0x0F, 0x09);
    case SDL_SCANCODE_ESCAPE:
      return word(0x01, 0x1B);
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE:
      return cursor_word(scan);
    case SDL_SCANCODE_KP_0:
    case SDL_SCANCODE_KP_1:
    case SDL_SCANCODE_KP_2:
    case SDL_SCANCODE_KP_3:
    case SDL_SCANCODE_KP_4:
    case SDL_SCANCODE_KP_6:
    case SDL_SCANCODE_KP_7:
    case SDL_SCANCODE_KP_8:
    case SDL_SCANCODE_KP_9:
    case SDL_SCANCODE_KP_PERIOD:
      // With Num Lock on the keypad types digits (they come as text).
      return (mods & KMOD_NUM) ? 0 : cursor_word(scan);
    default:
      break;
  }
  if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) {
    return function_key_word(key - SDL_SCANCODE_F1 + 1, mods);
  }
  if (key == SDL_SCANCODE_F11 || key == SDL_SCANCODE_F12) {
    return function_key_word(key == SDL_SCANCODE_F11 ? 11 : 12, mods);
  }
  // Ctrl+letter: the control character, with the scan code of the key
  // pressed. The letter is the one the host layout puts on the key.
  if ((mods & KMOD_CTRL) && !(mods & KMOD_ALT) && sym >= SDLK_a && sym <= SDLK_z && scan != 0) {
    return word(scan, static_cast<std::uint8_t>(sym - SDLK_a + 1));
  }
  return 0;
}

std::string utf8_to_cp437(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    char32_t ch = 0;
    int extra = 0;
    if (*p < 0x80) {
      ch = *p;
    } else if ((*p & 0xE0) == 0xC0) {
      ch = *p & 0x1F;
      extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      ch = *p & 0x0F;
      extra = 2;
    } else if ((*p & 0xF8) == 0xF0) {
      ch = *p & 0x07;
      extra = 3;
    } else {
      ++p;  // a stray continuation byte or an invalid lead byte
      continue;
    }
    ++p;
    bool ok = true;
    for (int k = 0; k < extra; ++k) {
      if ((*p & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      ch = (ch << 6) | (*p & 0x3F);
      ++p;
    }
    constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok || ch < kLeast[extra]) continue;  // cut short, or an overlong form
    if (const std::uint8_t code = cp437_code(ch); code != 0) out.push_back(static_cast<char>(code));
  }
  return out;
}

}  // namespace pc::window
