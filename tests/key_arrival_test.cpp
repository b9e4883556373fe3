// Keys arriving at the emulated PC: the make code at port 60h, the key
// word through the keyboard interrupt, which does not run while
// interrupts are off; and a whole key typed, Shift or Alt and the keypad
// around it.
#include "platform/key_arrival.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/keyboard.h"
#include "platform/machine.h"

namespace {

// Port, key buffer and interrupt flag belong to one global machine, so resetting it on both sides
// of a test keeps waiting words or disabled interrupts from reaching the next.
class KeyArrival : public ::testing::Test {
 protected:
  void SetUp() override { pc::reset_machine(); }
  void TearDown() override { pc::reset_machine(); }
};

TEST_F(KeyArrival, PutsTheMakeCodeAtThePortAndTheKeyWordInTheBuffer) {
  EXPECT_TRUE(pc::key_down(0x1E, 0x1E61));
  EXPECT_EQ(pc::inportb(0x60), 0x1E);
  EXPECT_EQ(pc::bioskey(0), 0x1E61);
  // A break code is the make code with bit 7 set: 0x1E | 0x80 = 0x9E.
  pc::key_up(0x1E);
  EXPECT_EQ(pc::inportb(0x60), 0x9E);
}

TEST_F(KeyArrival, LosesTheKeyWordWhileInterruptsAreOff) {
  pc::disable();
  EXPECT_FALSE(pc::key_word_fits());
  EXPECT_FALSE(pc::key_down(0x01, 0x011B));
  EXPECT_FALSE(pc::key_word_arrives(0x1C0D));
  // Interrupts come back on before the count, so a word merely held back would show up in it.
  pc::enable();
  EXPECT_EQ(pc::inportb(0x60), 0x01) << "the scan code still reaches the port";
  EXPECT_EQ(pc::keys_waiting(), 0) << "the key words never come";
  EXPECT_TRUE(pc::key_word_fits());
}

TEST_F(KeyArrival, LosesTheKeyWordThatFindsTheBufferFull) {
  for (int k = 0; k < 15; ++k) {
    ASSERT_TRUE(pc::key_word_fits()) << k;
    ASSERT_TRUE(pc::key_down(0x1E, 0x1E61));
  }
  EXPECT_FALSE(pc::key_word_fits());
  EXPECT_FALSE(pc::key_down(0x30, 0x3062));
  EXPECT_EQ(pc::keys_waiting(), 15);
  // Taking one of the 15 words frees a slot.
  pc::bioskey(0);
  EXPECT_TRUE(pc::key_word_fits());
}

TEST_F(KeyArrival, LeavesThePortAloneForAKeyWordWithoutAMakeCode) {
  // Key word 0 buffers nothing, but 0x12 stays at the port to show that make code 0 below writes
  // nothing there.
  pc::key_down(0x12, 0);
  EXPECT_EQ(pc::keys_waiting(), 0);
  EXPECT_TRUE(pc::key_down(0, 0x1282));
  EXPECT_EQ(pc::inportb(0x60), 0x12);
  EXPECT_EQ(pc::bioskey(0), 0x1282);
}

std::vector<std::uint16_t> Drain() {
  std::vector<std::uint16_t> words;
  while (pc::keys_waiting() > 0) words.push_back(pc::pop_key());
  return words;
}

TEST_F(KeyArrival, TapLeavesTheKeysBreakCodeAtThePort) {
  // 'L': Shift down, L down, Shift up, L up; Shift's break code waits for
  // the make code before it to be read, and L's own replaces it.
  EXPECT_TRUE(pc::tap(pc::Keystroke{0x264C, 0x26, true, false}));
  EXPECT_EQ(pc::inportb(0x60), 0x26);  // the make code is seen first
  EXPECT_EQ(pc::inportb(0x60), 0xA6);
  EXPECT_EQ(Drain(), (std::vector<std::uint16_t>{0x264C}));
}

TEST_F(KeyArrival, TapTypesAnAltKeypadCharacterAsAltGoesUp) {
  EXPECT_TRUE(pc::tap(pc::Keystroke{0x00E1, 0, false, true}));  // ß, 225 on the keypad
  EXPECT_EQ(pc::inportb(0x60), 0x4C);                           // the last keypad digit, 5
  EXPECT_EQ(pc::inportb(0x60), 0xB8);                           // Alt up
  EXPECT_EQ(Drain(), (std::vector<std::uint16_t>{0x00E1}));
}

TEST_F(KeyArrival, TapLosesTheWordWhileInterruptsAreOff) {
  pc::disable();
  EXPECT_FALSE(pc::tap(pc::Keystroke{0x1E61, 0x1E, false, false}));
  pc::enable();
  EXPECT_EQ(pc::keys_waiting(), 0);
  EXPECT_EQ(pc::inportb(0x60), 0x1E) << "the port still saw the key";
}

}  // namespace
