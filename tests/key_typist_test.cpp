// Typing for the user: each code page 437 character as the keys a user
// presses for it, entered as fast as the BIOS key buffer takes them and
// never lost.
#include "frontends/common/key_typist.h"

#include <gtest/gtest.h>

#include <string>

#include "frontends/common/desktop_input.h"
#include "platform/input_queue.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace {

using pc::keyboard::Keystroke;

class KeyTypist : public ::testing::Test {
 protected:
  void SetUp() override { pc::reset_machine(); }

  // Takes every waiting key word out of the buffer.
  static std::vector<std::uint16_t> Drain() {
    std::vector<std::uint16_t> words;
    while (pc::keys_waiting() > 0) words.push_back(pc::pop_key());
    return words;
  }

  pc::keyboard::KeyTypist typist;
};

TEST(Keystrokes, TypeEachCharacterAsTheUsLayoutDoes) {
  // Key words and make codes of the PC keyboard: 'l' on its key, 'L' and
  // '_' with Shift, the upper half with Alt and the keypad (scan code 0).
  EXPECT_EQ(pc::keyboard::character_keystroke('l'), (Keystroke{0x266C, 0x26, false, false}));
  EXPECT_EQ(pc::keyboard::character_keystroke('L'), (Keystroke{0x264C, 0x26, true, false}));
  EXPECT_EQ(pc::keyboard::character_keystroke('_'), (Keystroke{0x0C5F, 0x0C, true, false}));
  EXPECT_EQ(pc::keyboard::character_keystroke(' '), (Keystroke{0x3920, 0x39, false, false}));
  EXPECT_EQ(pc::keyboard::character_keystroke('/'), (Keystroke{0x352F, 0x35, false, false}));
  EXPECT_EQ(pc::keyboard::character_keystroke(0x81), (Keystroke{0x0081, 0, false, true}));
  EXPECT_EQ(pc::keyboard::plain_keystroke(pc::keyboard::enter_key()),
            (Keystroke{0x1C0D, 0x1C, false, false}));
  EXPECT_EQ(pc::keyboard::plain_keystroke(pc::keyboard::tab_key()),
            (Keystroke{0x0F09, 0x0F, false, false}));
}

TEST_F(KeyTypist, LeavesTheKeysBreakCodeAtThePort) {
  pc::keyboard::tap(pc::keyboard::character_keystroke('L'));
  EXPECT_EQ(pc::inportb(0x60), 0x26);  // the make code is seen first
  EXPECT_EQ(pc::inportb(0x60), 0xA6);
  EXPECT_EQ(Drain(), (std::vector<std::uint16_t>{0x264C}));
}

TEST_F(KeyTypist, TypesAnAltKeypadCharacterAsAltGoesUp) {
  pc::keyboard::tap(pc::keyboard::character_keystroke(0xE1));  // ß, 225 on the keypad
  EXPECT_EQ(pc::inportb(0x60), 0x4C);                          // the last keypad digit, 5
  EXPECT_EQ(pc::inportb(0x60), 0xB8);                          // Alt up
  EXPECT_EQ(Drain(), (std::vector<std::uint16_t>{0x00E1}));
}

TEST_F(KeyTypist, FillsTheBufferAndWaitsForRoom) {
  const std::string text = "abcdefghijklmnopqrstuvwxyz";
  typist.type_text(text);
  typist.feed();
  EXPECT_EQ(pc::keys_waiting(), 15);  // what the buffer holds
  EXPECT_TRUE(typist.busy());
  std::string typed;
  for (int i = 0; i < 3; ++i) typed.push_back(static_cast<char>(pc::pop_key() & 0xFF));
  typist.feed();
  EXPECT_EQ(pc::keys_waiting(), 15);
  for (const std::uint16_t word : Drain()) typed.push_back(static_cast<char>(word & 0xFF));
  typist.feed();
  EXPECT_FALSE(typist.busy());
  for (const std::uint16_t word : Drain()) typed.push_back(static_cast<char>(word & 0xFF));
  EXPECT_EQ(typed, text);
}

TEST_F(KeyTypist, WaitsWhileInterruptsAreOff) {
  typist.type_text("ok");
  pc::disable();
  typist.feed();
  EXPECT_EQ(pc::keys_waiting(), 0);
  EXPECT_TRUE(typist.busy());
  pc::enable();
  typist.feed();
  EXPECT_EQ(Drain(), (std::vector<std::uint16_t>{0x186F, 0x256B}));
  EXPECT_FALSE(typist.busy());
}

TEST_F(KeyTypist, KeepsTheOrderOfWhatItWasGiven) {
  typist.type(pc::keyboard::plain_keystroke(pc::keyboard::tab_key()));
  typist.type_text(std::string("a\0b", 3));  // a zero byte is no character
  typist.type(pc::keyboard::plain_keystroke(pc::keyboard::enter_key()));
  typist.feed();
  EXPECT_EQ(Drain(), (std::vector<std::uint16_t>{0x0F09, 0x1E61, 0x3062, 0x1C0D}));
}

// The keys a user typed and the keys typed for them reach the program in
// the order they came.
TEST_F(KeyTypist, TypesAfterTheUsersKeysStillQueued) {
  // A press the program has not read yet holds back the key typed after
  // it; text pasted after that key waits for it too.
  pc::queue_input(pc::InputEvent::button_change(pc::MouseButton::Left, true));
  pc::queue_input(pc::InputEvent::key_word(0x3062));  // b
  typist.type_text("c");
  typist.feed();
  EXPECT_EQ(pc::keys_waiting(), 0);
  EXPECT_TRUE(typist.busy());
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t buttons = 0;
  pc::mouse_status(x, y, buttons);  // the press is read: b enters the buffer
  EXPECT_EQ(buttons, 1);
  typist.feed();
  EXPECT_EQ(Drain(), (std::vector<std::uint16_t>{0x3062, 0x2E63}));
}

TEST_F(KeyTypist, ADesktopKeyTypedDuringAPasteComesAfterIt) {
  pc::DesktopInput desktop;
  const std::string text = "abcdefghijklmnopqrst";  // more than the buffer holds
  desktop.paste(text);
  desktop.poll(pc::PollKind::KeyStatus);
  desktop.input(pc::InputEvent::key_word(0x2C5A));  // Z, pressed while the paste is typed
  std::string read;
  for (int polls = 0; polls < 10 && read.size() < text.size() + 1; ++polls) {
    for (const std::uint16_t word : Drain()) read.push_back(static_cast<char>(word & 0xFF));
    desktop.poll(pc::PollKind::KeyStatus);
  }
  EXPECT_EQ(read, text + "Z");

  // With nothing being typed, a key goes through the input queue at once.
  desktop.input(pc::InputEvent::key_word(0x2C5A));
  EXPECT_EQ(Drain(), (std::vector<std::uint16_t>{0x2C5A}));
}

// The left button as the program reads it now.
std::uint16_t ButtonsRead() {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t buttons = 0;
  pc::mouse_status(x, y, buttons);
  return buttons;
}

TEST_F(KeyTypist, AClickDuringAPasteIsReadAfterThePastedKeys) {
  pc::DesktopInput desktop;
  const std::string text = "abcdefghijklmnopqrst";
  desktop.paste(text);
  desktop.poll(pc::PollKind::KeyStatus);
  desktop.input(pc::InputEvent::button_change(pc::MouseButton::Left, true));
  std::string read;
  while (read.size() < text.size()) {
    EXPECT_EQ(ButtonsRead(), 0) << "after " << read.size() << " keys";
    const std::vector<std::uint16_t> words = Drain();
    if (words.empty()) break;
    for (const std::uint16_t word : words) read.push_back(static_cast<char>(word & 0xFF));
    desktop.poll(pc::PollKind::KeyStatus);
  }
  EXPECT_EQ(read, text);
  EXPECT_EQ(ButtonsRead(), 1);
}

TEST_F(KeyTypist, PastedKeysWaitForAClickBeforeThem) {
  pc::DesktopInput desktop;
  desktop.input(pc::InputEvent::button_change(pc::MouseButton::Left, true));
  desktop.paste("ab");
  desktop.poll(pc::PollKind::KeyStatus);
  EXPECT_EQ(pc::keys_waiting(), 0);  // the press is not read yet
  EXPECT_EQ(ButtonsRead(), 1);
  desktop.poll(pc::PollKind::KeyStatus);
  EXPECT_EQ(Drain(), (std::vector<std::uint16_t>{0x1E61, 0x3062}));
}

}  // namespace
