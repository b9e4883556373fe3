// The movie of a session, replayed in process without and with --movie's
// GIF: a recorded-looking session of 10,000 events (clicks on cells and
// both colour bars, drags, moves, New with typed sizes, at a human pace
// with a few long pauses), and a painting session of 1,027 clicks on cells
// with a colour picked before about one in ten (992 frames). The
// difference is the time to write the movie (looking at the screen at
// every poll, and the GIF's frames); its size in bytes, its frames and
// images and the program's polls are reported as counters.
// bench/movie_session.py writes sessions of both kinds as scripts.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "editor/editor_main.h"
#include "editor/paint_class.h"
#include "frontends/script/gif_movie.h"
#include "frontends/script/script_parser.h"
#include "frontends/script/script_runner.h"
#include "platform/frontend.h"
#include "platform/machine.h"

namespace {

constexpr int kEvents = 10000;
constexpr int kPaintingClicks = 1027;

// The painting session, as paint13 --record would write it.
std::string PaintingSession() {
  std::mt19937 rng(7);
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::string s;
  long long t = 0;
  const auto click = [&](int x, int y) {
    s += "# t=" + std::to_string(t) + "\nclick " + std::to_string(x) + " " + std::to_string(y) +
         "\npasses 2\n";
  };
  for (int i = 0; i < kPaintingClicks; ++i) {
    t += 200 + pick(400);
    if (pick(10) == 0) {
      click(255 + pick(64), 135 + pick(64));
      t += 200;
    }
    click(4 * pick(20) + 1, 4 * pick(20) + 1);
  }
  s += "passes 5\nkeyword e\n";
  return s;
}

// The mixed session, as paint13 --record would write it (paced with "# t=").
std::string Session() {
  std::mt19937 rng(13);
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::string s;
  long long t = 0;
  int events = 0;
  // Between events: passes in the event loop, polls in a prompt (which
  // reads only the keyboard).
  const auto line = [&](const std::string& l, const char* wait = "passes 2") {
    t += 30 + pick(370);
    if (pick(50) == 0) t += 3000 + pick(5000);  // a pause
    s += "# t=" + std::to_string(t) + "\n" + wait + "\n" + l + "\n";
    ++events;
  };
  const auto cell = [&] {
    return std::to_string(4 * pick(20) + 1) + " " + std::to_string(4 * pick(20) + 1);
  };
  while (events < kEvents) {
    const int r = pick(100);
    if (r < 40) {
      line("move " + cell());
      line("press");
      line("release");
    } else if (r < 55) {
      line("move " + std::to_string(255 + pick(64)) + " " + std::to_string(135 + pick(64)));
      line("press");
      line("release");
    } else if (r < 60) {
      line("move " + std::to_string(256 + pick(63)) + " " + std::to_string(72 + pick(63)));
      line("press");
      line("release");
    } else if (r < 80) {
      line("move " + cell());
      line("press");
      for (int k = 0; k < 3 + pick(4); ++k) line("move " + cell());
      line("release");
    } else if (r < 97) {
      line("move " + std::to_string(pick(320)) + " " + std::to_string(pick(190)));
    } else {
      line("keyword n");
      for (int k = 0; k < 2; ++k) {
        line("keyword " + std::to_string(1 + pick(9)), "polls 3");
        line("keyword Enter", "polls 3");
      }
    }
  }
  s += "passes 5\nkeyword e\n";
  return s;
}

struct Ended {};

// Replays the session in process; with `movie`, into that GIF.
struct Counts {
  std::size_t frames = 0;
  std::size_t images = 0;
  std::uint64_t polls = 0;
};

void Replay(const std::vector<script::Command>& commands, const std::string& movie,
            Counts* counts) {
  pc::reset_machine();
  script::GifMovie gif(true);
  script::ScriptRunner::Options options;
  options.exit = [](int) { throw Ended{}; };
  if (!movie.empty()) {
    std::string error;
    if (!gif.open(movie, &error)) std::abort();
    options.on_poll = [&gif](std::uint64_t ms) { gif.poll(pc::machine(), ms); };
  }
  script::ScriptRunner runner(commands, options);
  pc::set_frontend(&runner);
  try {
    editor::main();
  } catch (const Ended&) {
    std::abort();  // the session must end by its E
  }
  pc::set_frontend(nullptr);
  counts->polls = pc::machine().input_polls;
  delete Paint;
  Paint = nullptr;
  if (!movie.empty()) {
    std::string error;
    if (!gif.close(&error)) std::abort();
    counts->frames = gif.frames_written();
    counts->images = gif.images_written();
  }
}

void Run(benchmark::State& state, const std::string& session, int events) {
  const bool with_movie = state.range(0) != 0;
  const script::ParseResult parsed = script::parse_script(session);
  if (!parsed.ok()) std::abort();
  const std::string movie =
      with_movie ? "/tmp/paint13_movie_bench_" + std::to_string(::getpid()) + ".gif" : "";
  Counts counts;
  for (auto _ : state) Replay(parsed.commands, movie, &counts);
  state.counters["events"] = events;
  state.counters["polls"] = static_cast<double>(counts.polls);  // the screen is looked at at each
  if (with_movie) {
    state.counters["gif_bytes"] = static_cast<double>(std::filesystem::file_size(movie));
    state.counters["frames"] = static_cast<double>(counts.frames);
    state.counters["images"] = static_cast<double>(counts.images);
    std::filesystem::remove(movie);
  }
}

void BM_SessionReplay(benchmark::State& state) { Run(state, Session(), kEvents); }
BENCHMARK(BM_SessionReplay)->ArgName("movie")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PaintingReplay(benchmark::State& state) { Run(state, PaintingSession(), kPaintingClicks); }
BENCHMARK(BM_PaintingReplay)->ArgName("movie")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
