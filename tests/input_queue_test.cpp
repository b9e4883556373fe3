// The ordered input queue: a burst of events queued at once reaches a
// program that reads its inputs the way the editor's loop does (port 60h,
// the mouse, the key buffer) state by state, in the order it was made;
// keys typed for the user are never lost and keep their place.
#include "platform/input_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace {

using pc::InputEvent;
using pc::MouseButton;

constexpr std::uint16_t kKeyN = 0x316E;
constexpr std::uint16_t kKeyA = 0x1E61;

// What one read of the mouse found (x in screen pixels).
struct MouseRead {
  int x = 0;
  int y = 0;
  unsigned buttons = 0;
  bool operator==(const MouseRead&) const = default;
};

void PrintTo(const MouseRead& r, std::ostream* os) {
  *os << "(" << r.x << ", " << r.y << ", buttons " << r.buttons << ")";
}

MouseRead read_mouse() {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t b = 0;
  pc::mouse_status(x, y, b);
  return {x / 2, y, b};
}

// One pass of a loop like the editor's: what its mouse read and its
// keyboard step saw (the key taken, or -1).
struct Pass {
  MouseRead mouse;
  int key = -1;
};

Pass run_pass() {
  Pass p;
  pc::inportb(0x60);
  p.mouse = read_mouse();
  if (pc::bioskey(1) != 0) p.key = pc::bioskey(0);
  return p;
}

class InputQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::set_frontend(nullptr);
    pc::reset_machine();
  }
  void TearDown() override { pc::reset_machine(); }
};

// --- The mouse: one burst, read pass by pass --------------------------------

struct MouseCase {
  const char* name;
  std::vector<InputEvent> burst;
  std::vector<MouseRead> reads;  // the mouse reads of the passes that follow
};

// Named in test output by its name, not by its bytes.
void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

class MouseBurst : public InputQueueTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MouseBurst, IsReadStateByState) {
  for (const InputEvent& e : GetParam().burst) pc::queue_input(e);
  std::vector<MouseRead> reads;
  for (std::size_t i = 0; i < GetParam().reads.size(); ++i) reads.push_back(run_pass().mouse);
  EXPECT_EQ(reads, GetParam().reads);
  EXPECT_EQ(pc::queued_input(), 0u) << "events left over";
}

const InputEvent kLeftDown = InputEvent::button_change(MouseButton::Left, true);
const InputEvent kLeftUp = InputEvent::button_change(MouseButton::Left, false);

std::vector<InputEvent> Drag() {
  std::vector<InputEvent> events = {InputEvent::move(1, 41), kLeftDown};
  for (int i = 1; i < 10; ++i) events.push_back(InputEvent::move(1 + 4 * i, 41));
  events.push_back(kLeftUp);
  return events;
}

std::vector<MouseRead> DragReads() {
  std::vector<MouseRead> reads;
  for (int i = 0; i < 10; ++i) reads.push_back({1 + 4 * i, 41, 1});
  reads.push_back({37, 41, 0});
  return reads;
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, MouseBurst,
    ::testing::Values(
        // A pick on the colour bar and a click on a cell within one frame:
        // each press is read where it happened, each release before the
        // next move.
        MouseCase{"PickThenPaint",
                  {InputEvent::move(259, 140), kLeftDown, kLeftUp, InputEvent::move(9, 13),
                   kLeftDown, kLeftUp},
                  {{259, 140, 1}, {259, 140, 0}, {9, 13, 1}, {9, 13, 0}}},
        // A held button: every step of the drag is read with the button down.
        MouseCase{"DragAcrossTenCells", Drag(), DragReads()},
        // With no button held the pointer's way does not matter: only where
        // it ends.
        MouseCase{"MovesWithoutAButtonFold",
                  {InputEvent::move(10, 10), InputEvent::move(20, 20), InputEvent::move(30, 30)},
                  {{30, 30, 0}}},
        // A double click is two presses, each released before the next.
        MouseCase{"DoubleClick",
                  {InputEvent::move(50, 60), kLeftDown, kLeftUp, kLeftDown, kLeftUp},
                  {{50, 60, 1}, {50, 60, 0}, {50, 60, 1}, {50, 60, 0}}},
        // Different buttons do not wait for each other.
        MouseCase{
            "TwoButtonsTogether",
            {InputEvent::move(5, 5), kLeftDown, InputEvent::button_change(MouseButton::Right, true),
             kLeftUp, InputEvent::button_change(MouseButton::Right, false)},
            {{5, 5, 3}, {5, 5, 0}}},
        // A release with no press, a press of a button already down: nothing.
        MouseCase{"ChangesThatChangeNothing",
                  {kLeftUp, InputEvent::move(7, 8), kLeftDown, kLeftDown},
                  {{7, 8, 1}, {7, 8, 1}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// --- Keys and buttons keep their order ----------------------------------------

TEST_F(InputQueueTest, AKeyTypedBeforeAClickIsTakenBeforeThePressIsSeen) {
  pc::queue_input(InputEvent::key_word(kKeyN));
  pc::queue_input(InputEvent::move(100, 100));
  pc::queue_input(kLeftDown);
  pc::queue_input(kLeftUp);
  const Pass first = run_pass();
  EXPECT_EQ(first.key, kKeyN);
  EXPECT_EQ(first.mouse.buttons, 0u) << "the press waits for the key to be taken";
  EXPECT_EQ(first.mouse.x, 100) << "a move with no button held does not wait";
  const Pass second = run_pass();
  EXPECT_EQ(second.mouse, (MouseRead{100, 100, 1}));
}

TEST_F(InputQueueTest, AKeyTypedAfterAClickIsTakenAfterThePressIsSeen) {
  pc::queue_input(InputEvent::move(100, 100));
  pc::queue_input(kLeftDown);
  pc::queue_input(kLeftUp);
  pc::queue_input(InputEvent::key_word(kKeyN));
  std::vector<Pass> passes;
  for (int i = 0; i < 3; ++i) passes.push_back(run_pass());
  EXPECT_EQ(passes[0].mouse.buttons, 1u);
  EXPECT_EQ(passes[0].key, -1) << "the key waits while the click is not read";
  EXPECT_EQ(passes[1].mouse.buttons, 0u);
  EXPECT_EQ(passes[1].key, kKeyN);
}

TEST_F(InputQueueTest, AKeyPassesAClickWhenTheProgramReadsOnlyTheKeyboard) {
  // A prompt: the program reads the keyboard and never the mouse. A click
  // in it stays unread; the keys typed after it still come.
  pc::queue_input(kLeftDown);
  pc::queue_input(kLeftUp);
  pc::queue_input(InputEvent::key_word(kKeyA));
  EXPECT_EQ(pc::bioskey(1), 0) << "the first poll of the keyboard still waits for the mouse";
  EXPECT_TRUE(pc::queued_input_ready(pc::PollKind::KeyStatus));
  EXPECT_EQ(pc::bioskey(1), kKeyA);
  EXPECT_EQ(pc::bioskey(0), kKeyA);
  EXPECT_EQ(read_mouse().buttons, 1u) << "the click is there once the mouse is read";
  EXPECT_EQ(read_mouse().buttons, 0u);
}

TEST_F(InputQueueTest, KeysWaitForRoomInTheBiosBuffer) {
  for (int k = 0; k < 20; ++k) pc::queue_input(InputEvent::key_word(0x1000 + k));
  EXPECT_EQ(pc::keys_waiting(), 15);
  EXPECT_EQ(pc::queued_input(), 5u);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(pc::bioskey(0), 0x1000 + k);
  EXPECT_EQ(pc::queued_input(), 0u);
}

TEST_F(InputQueueTest, AKeyThatComesWhileInterruptsAreOffIsLost) {
  pc::disable();
  pc::queue_input(InputEvent::key_word(kKeyA));
  pc::enable();
  pc::queue_input(InputEvent::key_word(kKeyN));
  EXPECT_EQ(pc::bioskey(0), kKeyN);
  EXPECT_EQ(pc::keys_waiting(), 0);
}

TEST_F(InputQueueTest, ABurstTypedIntoAPromptComesInOrder) {
  const std::vector<std::uint16_t> keys = {0x1E61, 0x342E, 0x1970, 0x1769, 0x2E63, 0x1C0D};
  for (const std::uint16_t k : keys) pc::queue_input(InputEvent::key_word(k));
  for (const std::uint16_t k : keys) EXPECT_EQ(pc::bioskey(0), k);
}

TEST_F(InputQueueTest, NothingWaitsOnceEverythingQueuedIsApplied) {
  EXPECT_FALSE(pc::queued_input_ready(pc::PollKind::Mouse));
  pc::queue_input(InputEvent::move(3, 4));
  EXPECT_EQ(pc::queued_input(), 0u) << "applied as it came";
  EXPECT_FALSE(pc::queued_input_ready(pc::PollKind::Port60));
  pc::queue_input(kLeftDown);
  pc::queue_input(kLeftUp);
  EXPECT_EQ(pc::queued_input(), 1u) << "the release waits for a read of the press";
  EXPECT_FALSE(pc::queued_input_ready(pc::PollKind::KeyStatus));
  read_mouse();
  EXPECT_EQ(pc::queued_input(), 0u);
}

// --- Keys typed for the user ---------------------------------------------------

pc::Keystroke Letter(char c) {
  // The letter keys of the US layout's top row and home row used here.
  const std::uint8_t make = c == 'a' ? 0x1E : c == 'b' ? 0x30 : c == 'c' ? 0x2E : 0x18;  // 'o'
  return pc::Keystroke{static_cast<std::uint16_t>(make << 8 | c), make, false, false};
}

void Type(std::string_view letters) {
  for (const char c : letters) pc::queue_input(InputEvent::keystroke(Letter(c)));
}

// Every key word the program takes while keys wait, as its prompt does.
std::string TakeKeys() {
  std::string taken;
  while (pc::bioskey(1) != 0) taken.push_back(static_cast<char>(pc::bioskey(0) & 0xFF));
  return taken;
}

TEST_F(InputQueueTest, TypedKeysFillTheBufferAndWaitForRoom) {
  Type(std::string(26, 'a'));
  EXPECT_EQ(pc::keys_waiting(), 15);  // what the buffer holds
  EXPECT_EQ(pc::queued_keys(), 11u);
  EXPECT_TRUE(pc::typing());
  EXPECT_EQ(pc::bioskey(0), Letter('a').word);
  EXPECT_EQ(pc::keys_waiting(), 15) << "the room made is filled at once";
  EXPECT_EQ(TakeKeys(), std::string(25, 'a'));
  EXPECT_FALSE(pc::typing());
  EXPECT_EQ(pc::queued_input(), 0u);
}

TEST_F(InputQueueTest, TypedKeysWaitWhileInterruptsAreOff) {
  pc::disable();
  Type("ob");
  EXPECT_EQ(pc::keys_waiting(), 0);
  EXPECT_TRUE(pc::typing());
  pc::enable();
  EXPECT_EQ(TakeKeys(), "ob") << "none lost";
  EXPECT_FALSE(pc::typing());
}

TEST_F(InputQueueTest, TypingLastsUntilTheProgramTakesTheTypedKeys) {
  Type("a");
  EXPECT_EQ(pc::queued_input(), 0u);
  EXPECT_TRUE(pc::typing()) << "in the buffer, not taken";
  pc::queue_input(InputEvent::key_word(kKeyN));
  EXPECT_EQ(pc::bioskey(0), Letter('a').word);
  EXPECT_FALSE(pc::typing()) << "the user's own key still waits; typing is over";
  EXPECT_EQ(pc::bioskey(0), kKeyN);
}

TEST_F(InputQueueTest, TypedKeysComeAfterTheUsersKeysStillQueued) {
  // A press the program has not read yet holds back the key pressed after
  // it; text typed after that key waits for it too.
  pc::queue_input(kLeftDown);
  pc::queue_input(InputEvent::key_word(Letter('b').word));
  Type("c");
  EXPECT_EQ(pc::keys_waiting(), 0);
  EXPECT_TRUE(pc::typing());
  EXPECT_EQ(read_mouse().buttons, 1u) << "the press is read: b, then c, enter the buffer";
  EXPECT_EQ(TakeKeys(), "bc");
}

TEST_F(InputQueueTest, AKeyPressedWhileTextIsTypedComesAfterIt) {
  const std::string text = "aaaaaaaaaabbbbbbbbbb";  // more than the buffer holds
  Type(text);
  pc::queue_input(InputEvent::key_word(kKeyN));  // pressed while the text is typed
  EXPECT_EQ(TakeKeys(), text + "n");

  // With nothing being typed, a key goes into the buffer at once.
  pc::queue_input(InputEvent::key_word(kKeyN));
  EXPECT_EQ(pc::keys_waiting(), 1);
}

TEST_F(InputQueueTest, AClickWhileTextIsTypedIsReadAfterTheTypedKeys) {
  const std::string text = "aaaaaaaaaabbbbbbbbbb";
  Type(text);
  pc::queue_input(InputEvent::move(50, 60));
  pc::queue_input(kLeftDown);
  std::string taken;
  while (taken.size() < text.size()) {
    EXPECT_EQ(read_mouse().buttons, 0u) << "after " << taken.size() << " keys";
    if (pc::bioskey(1) == 0) break;
    taken.push_back(static_cast<char>(pc::bioskey(0) & 0xFF));
  }
  EXPECT_EQ(taken, text);
  EXPECT_EQ(read_mouse(), (MouseRead{50, 60, 1}));
}

TEST_F(InputQueueTest, TypedKeysWaitForAClickBeforeThem) {
  pc::queue_input(kLeftDown);
  Type("ab");
  EXPECT_EQ(pc::bioskey(1), 0) << "the press is not read yet";
  EXPECT_EQ(read_mouse().buttons, 1u);
  EXPECT_EQ(TakeKeys(), "ab");
}

}  // namespace
