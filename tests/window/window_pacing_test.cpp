// The window's pacing, step by step with made-up times: which changes are
// presented at once and which wait for their frame slot, how long a poll
// with nothing new sleeps, and what counts as new to a poll.
#include <gtest/gtest.h>

#include <chrono>

#include "frontends/sdl/pacing.h"
#include "platform/frontend.h"
#include "platform/input_queue.h"
#include "platform/machine.h"
#include "support/editor_fixture.h"

namespace pc::window {
namespace {

using namespace std::chrono_literals;
using Present = Pacing::Present;

constexpr auto kFrame = 10ms;  // a display frame, a round figure for reading
const Pacing::Clock::time_point t0 = Pacing::Clock::time_point{} + 1h;

class PacingTest : public ::testing::Test {
 protected:
  Pacing pacing{kFrame};
  // A window that showed its picture at t0, as after start-up or a pointer move.
  void ShownAtT0() {
    ASSERT_EQ(pacing.present(true, true, t0), Present::Now);
    pacing.presented(t0);
  }
};

// --- Presenting ---------------------------------------------------------------

TEST_F(PacingTest, PresentsTheFirstPictureAtOnce) {
  EXPECT_EQ(pacing.present(true, false, t0), Present::Now);
}

TEST_F(PacingTest, PresentsNothingWhenNothingNeedsIt) {
  ShownAtT0();
  pacing.key_or_button();
  EXPECT_EQ(pacing.present(false, true, t0 + 2 * kFrame), Present::Nothing);
}

TEST_F(PacingTest, KeepsAPointerOnlyChangeUntilHalfAFrameHasPassed) {
  ShownAtT0();
  EXPECT_EQ(pacing.present(true, true, t0 + 1ms), Present::Later);
  EXPECT_EQ(pacing.present(true, false, t0 + kFrame / 2 - 1ms), Present::Later);
  // From half a frame on, a poll that the program makes (an event woke it)
  // takes it out...
  EXPECT_EQ(pacing.present(true, false, t0 + kFrame / 2), Present::Now);
  EXPECT_EQ(pacing.present(true, true, t0 + kFrame / 2), Present::Now);
  // ...and its frame slot, a whole frame on, is the time a sleeping program
  // is woken for it.
  EXPECT_EQ(pacing.poll_sleep(true, false, t0 + 1ms).deadline, t0 + kFrame);
  EXPECT_EQ(pacing.present(true, true, t0 + kFrame), Present::Now);
}

TEST_F(PacingTest, PresentsAStreamOfMotionAtMostTwiceAFrame) {
  // A move every millisecond, each a poll that presents when the pacing says so.
  ShownAtT0();
  int presents = 0;
  for (auto t = t0 + 1ms; t <= t0 + 10 * kFrame; t += 1ms) {
    if (pacing.present(true, false, t) == Present::Now) {
      pacing.presented(t);
      ++presents;
    }
  }
  EXPECT_EQ(presents, 2 * 10);
}

TEST_F(PacingTest, ShowsAChangeAfterAKeyOrButtonWhenTheProgramNextWaits) {
  ShownAtT0();  // the pointer's move took the slot
  pacing.key_or_button();
  // While the program is still reading its input, the cap holds...
  EXPECT_EQ(pacing.present(true, false, t0 + 1ms), Present::Later);
  // ...and once it waits, what it drew goes out without waiting for the slot.
  EXPECT_EQ(pacing.present(true, true, t0 + 2ms), Present::Now);
}

TEST_F(PacingTest, GivesAKeyOrButtonOnePresentOutOfTurnOnly) {
  ShownAtT0();
  pacing.key_or_button();
  ASSERT_EQ(pacing.present(true, true, t0 + 2ms), Present::Now);
  pacing.presented(t0 + 2ms);
  EXPECT_EQ(pacing.present(true, true, t0 + 3ms), Present::Later);
}

TEST_F(PacingTest, EndsTheGraceOfAKeyAtAWaitThatHadNothingToShow) {
  ShownAtT0();
  pacing.key_or_button();  // a key that changed nothing on the screen
  ASSERT_EQ(pacing.present(false, true, t0 + 1ms), Present::Nothing);
  // A later pointer move is capped as usual.
  EXPECT_EQ(pacing.present(true, true, t0 + 2ms), Present::Later);
}

TEST_F(PacingTest, CapsChangesAgainWhenTheFrameIntervalChanges) {
  pacing.set_frame_interval(20ms);
  ShownAtT0();
  EXPECT_EQ(pacing.present(true, true, t0 + 9ms), Present::Later);
  EXPECT_EQ(pacing.poll_sleep(true, false, t0 + 9ms).deadline, t0 + 20ms);
  EXPECT_EQ(pacing.present(true, true, t0 + 10ms), Present::Now);
}

// --- Sleeping ------------------------------------------------------------------

TEST_F(PacingTest, SleepsUntilAnEventWhenNothingIsDue) {
  ShownAtT0();
  EXPECT_FALSE(pacing.polled(PollKind::Port60));
  EXPECT_TRUE(pacing.poll_sleep(false, false, t0 + 1ms).until_event);
}

TEST_F(PacingTest, SleepsUntilTheSlotOfAPictureThatWaitsForIt) {
  ShownAtT0();
  const Pacing::Sleep sleep = pacing.poll_sleep(true, false, t0 + 3ms);
  EXPECT_FALSE(sleep.until_event);
  EXPECT_EQ(sleep.deadline, t0 + kFrame);
  // A slot already open: no sleep at all.
  EXPECT_EQ(pacing.poll_sleep(true, false, t0 + 2 * kFrame).deadline, t0 + 2 * kFrame);
}

TEST_F(PacingTest, SleepsAFrameAtMostInAPassAfterADelay) {
  // One pass of the editor's loop with a delay in it (a held button on a
  // timed key-line entry): port, mouse, the delay, keyboard.
  pacing.polled(PollKind::Port60);
  pacing.polled(PollKind::Mouse);
  pacing.delayed();
  EXPECT_TRUE(pacing.polled(PollKind::KeyStatus));
  const Pacing::Sleep sleep = pacing.poll_sleep(false, true, t0);
  EXPECT_FALSE(sleep.until_event);
  EXPECT_EQ(sleep.deadline, t0 + kFrame);
  // In the next pass the port and the mouse still come after the delay...
  EXPECT_TRUE(pacing.polled(PollKind::Port60));
  EXPECT_TRUE(pacing.polled(PollKind::Mouse));
  // ...and with no delay in that pass, the pass after it sleeps until an event.
  EXPECT_FALSE(pacing.polled(PollKind::KeyStatus));
  EXPECT_FALSE(pacing.polled(PollKind::Port60));
  EXPECT_FALSE(pacing.polled(PollKind::Mouse));
}

TEST_F(PacingTest, KeepsEveryPollTimedWhileEachPassDelays) {
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    EXPECT_EQ(pacing.polled(PollKind::Port60), pass > 0);
    EXPECT_EQ(pacing.polled(PollKind::Mouse), pass > 0);
    pacing.delayed();
    EXPECT_TRUE(pacing.polled(PollKind::KeyStatus));
  }
}

// --- What is new to a poll -------------------------------------------------------

class UnreadInputTest : public test_support::EditorFixture {
 protected:
  UnreadInputTest() : EditorFixture({.machine = test_support::EditorSetup::kReset}) {}
  void SetUp() override {
    EditorFixture::SetUp();
    for (const PollKind kind : kKinds) unread.take(kind);
  }
  static constexpr PollKind kKinds[] = {PollKind::Port60, PollKind::Mouse, PollKind::KeyStatus,
                                        PollKind::KeyRead};
  UnreadInput unread;
};

TEST_F(UnreadInputTest, FindsNothingNewOnceTaken) {
  for (const PollKind kind : kKinds) EXPECT_FALSE(unread.fresh(kind));
}

TEST_F(UnreadInputTest, CountsAnEventAsNewToEachKindUntilThatKindTakesIt) {
  push_key(0x1E61);
  unread.take(PollKind::KeyStatus);
  EXPECT_FALSE(unread.fresh(PollKind::KeyStatus));
  EXPECT_TRUE(unread.fresh(PollKind::Port60));
  EXPECT_TRUE(unread.fresh(PollKind::Mouse));
  EXPECT_TRUE(unread.fresh(PollKind::KeyRead));
}

TEST_F(UnreadInputTest, CountsAKeyTakenByTheProgramAsNew) {
  // Two keys came at once; the program reads one per pass, so after its
  // read the next one is news even though no event came.
  push_key(0x1E61);
  push_key(0x3062);
  for (const PollKind kind : kKinds) unread.take(kind);
  ASSERT_EQ(pop_key(), 0x1E61);
  EXPECT_TRUE(unread.fresh(PollKind::KeyStatus));
  EXPECT_TRUE(unread.fresh(PollKind::Port60));
}

TEST_F(UnreadInputTest, CountsAReleaseLetThroughByTheProgramsReadAsNew) {
  // A click quicker than a poll: the release waits until the press is read.
  queue_input(InputEvent::button_change(MouseButton::Left, true));
  queue_input(InputEvent::button_change(MouseButton::Left, false));
  unread.take(PollKind::Mouse);
  ASSERT_EQ(machine().buttons, 1);
  // The program reads the press; its next read lets the release through.
  begin_read(PollKind::Mouse);
  finish_read(PollKind::Mouse);
  begin_read(PollKind::Mouse);
  ASSERT_EQ(machine().buttons, 0);
  EXPECT_TRUE(unread.fresh(PollKind::Mouse));
  unread.take(PollKind::Mouse);
  EXPECT_FALSE(unread.fresh(PollKind::Mouse));
}

TEST_F(UnreadInputTest, CountsABreakCodeLetThroughByTheProgramsReadAsNew) {
  scan_code(0x1F);
  scan_code(0x9F);
  unread.take(PollKind::Port60);
  ASSERT_EQ(machine().port60, 0x1F);
  begin_read(PollKind::Port60);
  finish_read(PollKind::Port60);
  ASSERT_EQ(machine().port60, 0x9F);
  EXPECT_TRUE(unread.fresh(PollKind::Port60));
}

}  // namespace
}  // namespace pc::window
