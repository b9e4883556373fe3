/*
 * Turns SDL key presses into PC make codes and BIOS key words; both lookups go through one
 * keyboard table, and a key missing there gives 0.
 */
#include "frontends/sdl/key_codes.h"

#include "frontends/common/pc_keyboard_table.h"

namespace pc::window {

namespace {

namespace kb = frontends;

const kb::PcKey* pc_key(SDL_Scancode key) {
  const int usage = static_cast<int>(key);
  // SDL numbers scancodes by USB usage, so a value in range fits 16 bits and needs no translation.
  if (usage <= 0 || usage >= SDL_NUM_SCANCODES) return nullptr;
  return kb::key_by_usb_usage(static_cast<std::uint16_t>(usage));
}

}  // namespace

std::uint8_t make_code(SDL_Scancode key) {
  const kb::PcKey* k = pc_key(key);
  return k != nullptr ? k->make : 0;
}

std::uint16_t key_word(SDL_Scancode key, SDL_Keycode sym, std::uint16_t mods) {
  const kb::PcKey* k = pc_key(key);
  if (k == nullptr) return 0;
  const kb::Held held{(mods & KMOD_SHIFT) != 0, (mods & KMOD_CTRL) != 0, (mods & KMOD_ALT) != 0,
                      (mods & KMOD_NUM) != 0};
  switch (k->kind) {
    case kb::KeyKind::Command:
    case kb::KeyKind::Keypad: {
      const std::uint16_t word = kb::key_word(*k, held);
      // A keypad digit comes as text.
      return kb::carries_text(word) ? 0 : word;
    }
    case kb::KeyKind::Text:
    case kb::KeyKind::Modifier:
      // The letter comes from the layout: on a French one, Ctrl with the key at US Q has sym 'a'
      // and gives Ctrl+A. With Alt held too, the result is 0.
      if (held.ctrl && !held.alt && sym >= SDLK_a && sym <= SDLK_z) {
        return kb::ctrl_letter_word(k->make, static_cast<char32_t>(sym));
      }
      return 0;
  }
  return 0;
}

}  // namespace pc::window
