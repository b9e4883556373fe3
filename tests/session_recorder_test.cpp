// The session recorder: a session whose events come at the host's pace,
// through the input queue, recorded as a script; the runner replays the
// script, and the program reads exactly the same values at exactly the
// same reads, draws the same screen and writes the same screenshots.
#include "frontends/common/session_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/script/script_parser.h"
#include "frontends/script/script_runner.h"
#include "frontends/sdl/screenshot_files.h"
#include "platform/frontend.h"
#include "platform/input_queue.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "support/editor_fixture.h"

namespace {

namespace fs = std::filesystem;
using pc::InputEvent;
using pc::MouseButton;

// One read of the program: at which poll, of which kind, and what it found.
struct Read {
  std::uint64_t poll;
  pc::PollKind kind;
  long value;
  bool operator==(const Read&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Read& r) {
  return os << "poll " << r.poll << " kind " << static_cast<int>(r.kind) << " value " << r.value;
}

// A small program shaped like the editor: a loop that reads port 60h, the
// mouse and the key buffer; S opens a prompt that reads only the keyboard
// until Enter, Esc held or E ends it. What it reads leaves marks in display
// memory, so the screen depends on when it read what.
class Program {
 public:
  std::vector<Read> run(int max_passes) {
    for (int pass = 0; pass < max_passes; ++pass) {
      const std::uint8_t port = pc::inportb(0x60);
      note(pc::PollKind::Port60, port);
      if (port == 1) return reads_;
      std::int16_t x = 0;
      std::int16_t y = 0;
      std::uint16_t b = 0;
      pc::mouse_status(x, y, b);
      note(pc::PollKind::Mouse, (x << 16) | (y << 4) | b);
      if (b & 1) pc::machine().vram[static_cast<std::size_t>(y * 320 + x / 2)] = colour_;
      const int waiting = pc::bioskey(1);
      note(pc::PollKind::KeyStatus, waiting);
      if (waiting == 0) continue;
      const int key = pc::bioskey(0);
      note(pc::PollKind::KeyRead, key);
      colour_ = static_cast<std::uint8_t>(key);
      if ((key & 0xFF) == 'e') return reads_;
      if ((key & 0xFF) == 's') prompt();
    }
    return reads_;
  }

 private:
  void note(pc::PollKind kind, long value) {
    reads_.push_back({pc::machine().input_polls, kind, value});
  }

  void prompt() {
    for (int column = 0;; ++column) {
      while (pc::bioskey(1) == 0) {
      }
      const int key = pc::bioskey(0);
      note(pc::PollKind::KeyRead, key);
      pc::machine().vram[static_cast<std::size_t>(100 * 320 + column)] =
          static_cast<std::uint8_t>(key);
      if ((key & 0xFF) == '\r') return;
    }
  }

  std::uint8_t colour_ = 1;
  std::vector<Read> reads_;
};

// The host of the recording: at the polls a schedule names, it hands its
// events to the queue (or sends a scan code, or takes a screenshot), as the
// window does with what came during a frame; its clock ticks a millisecond
// a poll.
class ScheduledHost final : public pc::Frontend {
 public:
  struct Action {
    Action() = default;
    Action(std::vector<InputEvent> e, std::vector<std::uint8_t> s = {}, bool shot = false)
        : events(std::move(e)), scan_codes(std::move(s)), screenshot(shot) {}
    std::vector<InputEvent> events;
    std::vector<std::uint8_t> scan_codes;
    bool screenshot = false;
  };
  std::map<std::uint64_t, Action> schedule;
  frontends::SessionRecorder* recorder = nullptr;
  fs::path folder;
  std::chrono::steady_clock::time_point now{};

  void poll(pc::PollKind kind) override {
    now += std::chrono::milliseconds(1);
    const auto it = schedule.find(pc::machine().input_polls);
    if (it == schedule.end()) return;
    for (const std::uint8_t code : it->second.scan_codes) pc::scan_code(code);
    for (const InputEvent& e : it->second.events) pc::queue_input(e);
    if (it->second.screenshot) {
      std::string error;
      const auto names = pc::window::save_screenshots(folder, pc::machine(), &error);
      ASSERT_TRUE(names) << error;
      recorder->screenshot(kind, names->frame, names->four_by_three);
    }
  }
  void delay(unsigned) override {}
  void exiting(int) override {}
};

struct Ended {
  int status;
};

class SessionRecorderTest : public test_support::EditorFixture {
 protected:
  SessionRecorderTest()
      : EditorFixture(
            {.machine = test_support::EditorSetup::kReset, .folder = "paint13_recorder"}) {}
  void SetUp() override {
    EditorFixture::SetUp();
    fs::create_directories(folder() / "recorded");
    fs::create_directories(folder() / "replayed");
  }
  // The replay works in the folder `replayed`; the fixture leaves it.
  void TearDown() override {
    pc::set_input_watcher(nullptr);
    EditorFixture::TearDown();
    pc::reset_machine();
  }

  // Runs the program with the host's schedule, recording; the script.
  std::vector<Read> record(ScheduledHost& host, std::string& script) {
    host.folder = folder() / "recorded";
    frontends::SessionRecorder recorder([&script](std::string_view line) { script.append(line); },
                                        "a test session", [&host] { return host.now; });
    host.recorder = &recorder;
    pc::set_frontend(&host);
    pc::set_input_watcher(&recorder);
    std::vector<Read> reads = Program().run(400);
    pc::set_input_watcher(nullptr);
    pc::set_frontend(nullptr);
    recorded_screen_.assign(pc::machine().vram.begin(), pc::machine().vram.begin() + 64000);
    return reads;
  }

  // Replays the script from a fresh machine, in the folder `replayed`.
  std::vector<Read> replay(const std::string& script) {
    pc::reset_machine();
    const script::ParseResult parsed = script::parse_script(script);
    EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error->reason);
    script::ScriptRunner::Options options;
    options.exit = [](int status) { throw Ended{status}; };
    script::ScriptRunner runner(parsed.commands, options);
    pc::set_frontend(&runner);
    fs::current_path(folder() / "replayed");
    std::vector<Read> reads;
    try {
      reads = Program().run(400);
    } catch (const Ended& e) {
      ADD_FAILURE() << "the runner stopped the program with status " << e.status;
    }
    pc::set_frontend(nullptr);
    replayed_screen_.assign(pc::machine().vram.begin(), pc::machine().vram.begin() + 64000);
    return reads;
  }

  static std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::vector<std::uint8_t> recorded_screen_;
  std::vector<std::uint8_t> replayed_screen_;
};

const InputEvent kDown = InputEvent::button_change(MouseButton::Left, true);
const InputEvent kUp = InputEvent::button_change(MouseButton::Left, false);
InputEvent Key(std::uint16_t word) { return InputEvent::key_word(word); }

// The polls: the loop reads port 60h at 1, 4, 7, ... (while no key is
// taken), so 5 is a mouse read and 9 a keyboard read, mid-pass.
TEST_F(SessionRecorderTest, AReplayReadsWhatTheSessionRead) {
  ScheduledHost host;
  // A pick and a paint in one burst, arriving at a mouse read.
  host.schedule[5] = {
      {InputEvent::move(259, 140), kDown, kUp, InputEvent::move(9, 13), kDown, kUp}};
  // A drag, arriving at a keyboard read.
  host.schedule[30] = {{InputEvent::move(1, 41), kDown, InputEvent::move(5, 41),
                        InputEvent::move(9, 41), InputEvent::move(13, 41), kUp}};
  // A key with its scan codes, then S and a name typed into the prompt in
  // two bursts, the second while the prompt waits, then Enter.
  host.schedule[61] = {{Key(0x1E61)}, {0x1E}};
  host.schedule[66] = {{}, {0x9E}};
  host.schedule[80] = {{Key(0x1F73), Key(0x1E61)}, {0x1F, 0x9F}};
  host.schedule[95] = {{Key(0x3062), Key(0x2E63)}};
  host.schedule[120] = {{Key(0x1C0D)}, {0x1C, 0x9C}};
  // A click in the prompt's wake, and keys typed at once after it.
  host.schedule[150] = {{InputEvent::move(200, 150), kDown, kUp, Key(0x2064), Key(0x1265)}};
  std::string script;
  const std::vector<Read> recorded = record(host, script);
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(recorded.back().value & 0xFF, 'e') << "the session ends with its E";

  const std::vector<Read> replayed = replay(script);
  EXPECT_EQ(replayed, recorded) << script;
  EXPECT_EQ(replayed_screen_, recorded_screen_);
}

TEST_F(SessionRecorderTest, TheScriptCountsPassesInTheLoopAndPollsInAPrompt) {
  ScheduledHost host;
  host.schedule[9] = {{InputEvent::move(10, 10), kDown, kUp}};  // mid-pass
  host.schedule[40] = {{Key(0x1F73)}};                          // S: the prompt
  host.schedule[60] = {{Key(0x1E61)}};                          // typed in the prompt
  host.schedule[70] = {{Key(0x1C0D)}};
  host.schedule[100] = {{Key(0x1265)}};
  std::string script;
  record(host, script);
  std::vector<std::string> lines;
  std::istringstream in(script);
  for (std::string l; std::getline(in, l);) {
    if (!l.starts_with("#")) lines.push_back(l);
  }
  // Seen by the mouse read of the pass after poll 9 (which starts at 10):
  // the click falls at that pass's start, 3 passes after the first.
  const std::vector<std::string> expected_start = {"passes 3", "move 10 10", "press left",
                                                   "passes 1", "release left"};
  ASSERT_GE(lines.size(), expected_start.size()) << script;
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), expected_start) << script;
  const auto at = [&lines](const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) - lines.begin();
  };
  // In the prompt, which reads only the keyboard, a key waits for its own poll.
  const auto a = at("keyword a");
  ASSERT_LT(a, static_cast<long>(lines.size())) << script;
  EXPECT_TRUE(lines[static_cast<std::size_t>(a - 1)].starts_with("polls ")) << script;
  EXPECT_NE(script.find("# t="), std::string::npos) << "the pace is kept";
  EXPECT_EQ(lines.back(), "keyword e");
}

TEST_F(SessionRecorderTest, AScreenshotIsTakenAgainAtTheSamePoint) {
  ScheduledHost host;
  host.schedule[5] = {{InputEvent::move(20, 20), kDown}};
  host.schedule[14] = {{InputEvent::move(24, 20)}, {}, true};  // painted, then the shot
  host.schedule[15] = {{kUp}};
  host.schedule[40] = {{Key(0x1F73), Key(0x1E61)}};  // S, a
  host.schedule[70] = {{}, {}, true};                // in the prompt
  host.schedule[80] = {{Key(0x1C0D)}};
  host.schedule[100] = {{Key(0x1265)}};
  std::string script;
  const std::vector<Read> recorded = record(host, script);
  EXPECT_NE(script.find("shot now paint13-0001.png"), std::string::npos) << script;
  EXPECT_NE(script.find("shot now 4x3 paint13-0002-4x3.png"), std::string::npos) << script;
  EXPECT_EQ(replay(script), recorded);
  for (const char* name :
       {"paint13-0001.png", "paint13-0001-4x3.png", "paint13-0002.png", "paint13-0002-4x3.png"}) {
    SCOPED_TRACE(name);
    const std::string written = bytes_of(folder() / "recorded" / name);
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(bytes_of(folder() / "replayed" / name), written);
  }
  EXPECT_NE(bytes_of(folder() / "recorded" / "paint13-0001.png"),
            bytes_of(folder() / "recorded" / "paint13-0002.png"))
      << "the two shots show two screens";
}

}  // namespace
