// Where the program waits, told from the order of its polls: the event
// loop reads port 60h, the mouse and the key buffer on every pass; a
// prompt or a message asks the key buffer alone until a key comes.
#include "frontends/common/program_wait.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using pc::PollKind;
using Place = pc::ProgramWait::Place;

constexpr PollKind kPort = PollKind::Port60;
constexpr PollKind kMouse = PollKind::Mouse;
constexpr PollKind kAsk = PollKind::KeyStatus;
constexpr PollKind kRead = PollKind::KeyRead;

struct PollCase {
  std::string name;
  std::vector<PollKind> polls;
  Place place;  // after the last of them
};

std::ostream& operator<<(std::ostream& out, const PollCase& c) { return out << c.name; }

class PollOrder : public ::testing::TestWithParam<PollCase> {};

TEST_P(PollOrder, TellsWhereTheProgramWaits) {
  pc::ProgramWait wait;
  for (const PollKind kind : GetParam().polls) wait.saw(kind);
  EXPECT_EQ(wait.place(), GetParam().place);
}

INSTANTIATE_TEST_SUITE_P(
    ProgramWait, PollOrder,
    ::testing::Values(
        PollCase{"NothingYet", {}, Place::Unknown},
        PollCase{"FirstPassBegins", {kPort}, Place::EventLoop},
        PollCase{"NextPassBegins", {kPort, kMouse, kAsk, kPort}, Place::EventLoop},
        PollCase{"PassAfterAKey", {kPort, kMouse, kAsk, kRead, kPort}, Place::EventLoop},
        PollCase{"InsideAPass", {kPort, kMouse}, Place::Unknown},
        PollCase{"LoopAsksForAKey", {kPort, kMouse, kAsk}, Place::Unknown},
        // A click on Save opens the prompt between the mouse and the key buffer.
        PollCase{"PromptOpenedByAClick", {kPort, kMouse, kAsk, kAsk}, Place::KeyBuffer},
        PollCase{"PromptOpenedByAKey", {kPort, kMouse, kAsk, kRead, kAsk, kAsk}, Place::KeyBuffer},
        PollCase{"PromptReadsAKey", {kAsk, kAsk, kAsk, kRead}, Place::Unknown},
        PollCase{"PromptWaitsAgain", {kAsk, kAsk, kRead, kAsk, kAsk}, Place::KeyBuffer},
        PollCase{"MessageWaits", {kAsk, kRead, kAsk, kAsk, kAsk}, Place::KeyBuffer},
        PollCase{"LoopAfterAPrompt", {kAsk, kAsk, kRead, kPort}, Place::EventLoop}),
    [](const auto& param_info) { return param_info.param.name; });

}  // namespace
