// paint13-convert: pictures in any format the program reads made into
// canvases of the screen's colours and written as PIC, BMP, PNG or GIF,
// one or many at a time; thumbnails for file managers; the screen's
// palette for other programs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/version.h"
#include "frontends/convert/convert_help.h"
#include "frontends/convert/palette_files.h"
#include "frontends/convert/picture_exports.h"
#include "picture_files/colour_rule.h"
#include "picture_files/foreign_picture.h"
#include "picture_files/safe_save.h"
#include "picture_files/screen_palette.h"

namespace {

namespace pf = picture_files;
using convert::OutputFormat;

// The messages in parse_options and the texts in convert_help.cpp spell out this limit and the
// next in words, so they change together.
constexpr int kMaxScale = 64;
constexpr int kMaxThumbnail = 2048;
constexpr int kBarWidth = 30;
// An input is read whole, but no more than this (a device that never
// ends, say).
constexpr std::size_t kMostInputBytes = std::size_t{1} << 30;

// An empty string or a thumbnail of 0 means that the option was not given. parse_options keeps
// this unambiguous by refusing empty names and sizes below 1. An option given twice keeps its last
// value.
struct Options {
  std::vector<std::string> inputs;
  std::string output;  // -o
  std::string folder;  // -d
  std::optional<OutputFormat> to;
  bool dither = false;
  int scale = 1;
  bool aspect = false;
  std::string palette;
  int thumbnail = 0;
  bool quiet = false;
};

// It never returns, so callers go on as if the tested condition held; option_value relies on this
// before it reads the next argument.
[[noreturn]] void usage_error(const std::string& message) {
  std::fprintf(stderr,
               "paint13-convert: %s\n%sTry 'paint13-convert --help' for more information.\n",
               message.c_str(), convert::kUsageLine);
  std::exit(2);
}

bool parse_number(std::string_view text, int most, int& value) {
  // Five digits at most keep the sum at 99999 or less, so `n` cannot overflow. Signs and spaces
  // are refused, leading zeros are not: "064" is 64. `value` changes only on success.
  if (text.empty() || text.size() > 5) return false;
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > most) return false;
  value = n;
  return true;
}

// The value of "--name VALUE", "--name=VALUE" or "-n VALUE".
std::string_view option_value(int argc, char** argv, int& i, std::string_view name) {
  // For "--scale=4" the name is 7 characters long, the eighth is '=', and the rest is "4". In the
  // separate form `i` moves on, so that the loop in parse_options does not take the value for an
  // INPUT.
  const std::string_view arg = argv[i];
  if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
    return arg.substr(name.size() + 1);
  }
  // The next argument is taken whatever it looks like, which is what lets "-o -" mean standard
  // output.
  if (i + 1 >= argc) usage_error(std::string(arg) + " needs a value");
  return argv[++i];
}

// The '=' must follow the name directly, so "--scaled" is not taken for --scale. The short form
// matches only by itself: "-o=x" and "-ox" end as unknown options.
bool is_option(std::string_view arg, std::string_view name, std::string_view short_name = {}) {
  return arg == name || (!short_name.empty() && arg == short_name) ||
         (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

Options parse_options(int argc, char** argv) {
  Options options;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // This test comes first so that a lone "-" stays an operand, and so that after "--" even
    // "--help" is an INPUT.
    if (options_end || arg == "-" || !arg.starts_with("-")) {
      options.inputs.emplace_back(arg);
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "--help" || arg == "-h") {
      // Help acts as soon as it is reached: an error in an earlier argument is reported instead,
      // and later arguments are not looked at.
      std::fputs(frontends::help_text(convert::kConvertTexts).c_str(), stdout);
      std::exit(0);
    } else if (arg == "--version") {
      std::printf("paint13-convert %s\n", frontends::kVersion);
      std::exit(0);
    } else if (arg == "--dither") {
      options.dither = true;
    } else if (arg == "--aspect") {
      options.aspect = true;
    } else if (arg == "--quiet" || arg == "-q") {
      options.quiet = true;
    } else if (is_option(arg, "--output", "-o")) {
      options.output = std::string(option_value(argc, argv, i, "--output"));
      // "--output=" gives an empty value, which plan would take for no -o at all.
      if (options.output.empty()) usage_error("-o needs a file name");
    } else if (is_option(arg, "--folder", "-d")) {
      options.folder = std::string(option_value(argc, argv, i, "--folder"));
      if (options.folder.empty()) usage_error("-d needs a folder");
    } else if (is_option(arg, "--to", "-t")) {
      const std::string_view value = option_value(argc, argv, i, "--to");
      options.to = convert::format_named(value);
      if (!options.to)
        usage_error("--to takes pic, bmp, png or gif, not '" + std::string(value) + "'");
    } else if (is_option(arg, "--scale")) {
      const std::string_view value = option_value(argc, argv, i, "--scale");
      if (!parse_number(value, kMaxScale, options.scale)) {
        usage_error("--scale needs a whole number from 1 to 64, not '" + std::string(value) + "'");
      }
    } else if (is_option(arg, "--thumbnail")) {
      const std::string_view value = option_value(argc, argv, i, "--thumbnail");
      if (!parse_number(value, kMaxThumbnail, options.thumbnail)) {
        usage_error("--thumbnail needs a size from 1 to 2048, not '" + std::string(value) + "'");
      }
    } else if (is_option(arg, "--palette")) {
      options.palette = std::string(option_value(argc, argv, i, "--palette"));
      if (options.palette.empty()) usage_error("--palette needs a file name");
    } else {
      usage_error("unknown option '" + std::string(arg) + "'");
    }
  }
  return options;
}

// Every byte of the file `path` ("-": standard input).
bool read_all(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
  const bool standard_input = path == "-";
  // Descriptor 0 belongs to the process, so each way out closes only a descriptor opened here.
  const int fd = standard_input ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Opening a folder for reading succeeds, so it has to be told apart here to get a plain reason.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    why = "it is a folder";
    if (!standard_input) ::close(fd);
    return false;
  }
  bytes.clear();
  // The size is only a hint that saves regrowing; the loop reads until the end whatever it says. A
  // pipe or a failed fstat reserves nothing.
  if (S_ISREG(st.st_mode)) bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any byte came, so it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      if (!standard_input) ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
    // Tested after each block of 64 KiB, so memory holds at most one block beyond the limit;
    // exactly 1 GiB is still accepted.
    if (bytes.size() > kMostInputBytes) {
      why = "it is larger than 1 GiB, more than any picture a canvas holds needs";
      if (!standard_input) ::close(fd);
      return false;
    }
  }
  if (!standard_input) ::close(fd);
  return true;
}

// Writes the bytes whole to `path` ("-": standard output) with the
// editor's safe save.
bool write_all(const std::string& path, const std::uint8_t* data, std::size_t size,
               std::string& why) {
  if (path == "-") {
    // Flushing here brings out a write error while it can still be reported as this picture's
    // failure, instead of at exit.
    if (std::fwrite(data, 1, size, stdout) != size || std::fflush(stdout) != 0) {
      why = std::strerror(errno);
      return false;
    }
    return true;
  }
  // Cleared so that a failure which sets no errno gets the general message, not the reason of some
  // earlier call.
  errno = 0;
  if (!pf::WriteWholeHostFile(path.c_str(), data, size)) {
    why = errno != 0 ? std::strerror(errno) : "it cannot be written";
    return false;
  }
  return true;
}

// Draws the bar on standard error and remembers whether it stands there. step divides by the
// total, so a shown bar needs at least one job; main shows it only for more than one.
class Progress {
 public:
  Progress(std::size_t total, bool shown) : total_(total), shown_(shown) {}

  void step(std::size_t done) {
    if (!shown_) return;
    // Multiplying first keeps the fraction: 1 of 4 gives 30 / 4 = 7 marks and 23 dots, and all 30
    // marks appear only when `done` reaches the total.
    const std::size_t filled = done * kBarWidth / total_;
    std::string bar(filled, '#');
    bar.resize(kBarWidth, '.');
    std::fprintf(stderr, "\r[%s] %zu/%zu", bar.c_str(), done, total_);
    std::fflush(stderr);
    drawn_ = true;
  }

  // Clears the bar's line, so that a message starts on its own.
  void clear() {
    if (!drawn_) return;
    // The bar with its brackets and a space takes 33 columns, so the 54 blanks leave 21 for the
    // counts: ten digits on each side of the slash.
    std::fprintf(stderr, "\r%*s\r", kBarWidth + 24, "");
    drawn_ = false;
  }

 private:
  std::size_t total_;
  bool shown_;
  bool drawn_ = false;
};

struct Job {
  std::string input;
  std::string output;
  OutputFormat format;
};

// Turns one job after another from input bytes into an output file, with the palette and the
// colour rule built once for all of them. It keeps a reference to the options, which must outlive
// it. palette_ has to stay declared before rule_, because members are initialized in that order
// and rule_ is built from palette_'s data. bytes_ is a member so that its memory serves again for
// the next picture.
class Converter {
 public:
  explicit Converter(const Options& options)
      : options_(options), palette_(pf::ScreenPalette()), rule_(palette_.data(), options.dither) {}

  // Converts one picture; false with the reason.
  bool run(const Job& job, std::string& why) {
    if (!read_all(job.input, bytes_, why)) return false;
    pf::CanvasPicture picture = pf::DecodePicture(bytes_.data(), bytes_.size(), rule_);
    if (!picture.refusal.empty()) {
      why = picture.refusal;
      return false;
    }
    // A thumbnail size takes precedence, and --scale then has no effect.
    if (options_.thumbnail > 0) {
      picture = convert::thumbnail(picture, options_.thumbnail);
    } else if (options_.scale > 1) {
      picture = convert::scaled(picture, options_.scale);
    }
    const auto bytes = convert::encode(picture, job.format, {.aspect = options_.aspect}, why);
    if (!bytes) return false;
    if (!write_all(job.output, bytes->data(), bytes->size(), why)) {
      // main puts the INPUT's name before the reason, so a failed write adds the output's name to
      // show which of the two files is meant.
      why = (job.output == "-" ? std::string("standard output") : job.output) + ": " + why;
      return false;
    }
    return true;
  }

 private:
  const Options& options_;
  std::array<ARGBQUAD, 256> palette_;
  pf::ColourRule rule_;
  std::vector<std::uint8_t> bytes_;
};

// Checks the whole command line and settles each output name and format before the first picture
// is read, so a usage error leaves no picture half way through a batch.
std::vector<Job> plan(const Options& options) {
  std::vector<Job> jobs;
  // In this form the second operand is the OUTPUT, although parse_options has stored it among the
  // inputs. The format is PNG whatever --to says.
  if (options.thumbnail > 0) {
    if (!options.output.empty() || !options.folder.empty()) {
      usage_error("--thumbnail takes INPUT OUTPUT, without -o or -d");
    }
    if (options.inputs.size() != 2) usage_error("--thumbnail takes one INPUT and one OUTPUT");
    jobs.push_back({options.inputs[0], options.inputs[1], OutputFormat::kPng});
    return jobs;
  }
  if (options.inputs.empty()) usage_error("no INPUT given");
  if (!options.output.empty() && !options.folder.empty()) usage_error("give -o or -d, not both");
  if (!options.output.empty()) {
    if (options.inputs.size() > 1)
      usage_error("-o takes one INPUT; for more, use -d FOLDER --to FORMAT");
    // --to wins over the extension, so "-o x.bmp --to png" writes a PNG named x.bmp.
    const auto format = options.to ? options.to : convert::format_of_file(options.output);
    if (!format) {
      usage_error("cannot tell the format of '" + options.output +
                  "': give --to pic, bmp, png or gif, or an extension that names one");
    }
    jobs.push_back({options.inputs[0], options.output, *format});
    return jobs;
  }
  if (options.folder.empty()) usage_error("give -o OUTPUT, or -d FOLDER --to FORMAT");
  if (!options.to) usage_error("-d needs --to pic, bmp, png or gif");
  for (const std::string& input : options.inputs) {
    if (input == "-") usage_error("standard input (-) needs -o OUTPUT");
    // Only the file name is kept and only its last extension replaced: with -d pics --to pic,
    // in/a.b.png becomes pics/a.b.pic.
    const std::filesystem::path name = std::filesystem::path(input).filename().replace_extension(
        convert::extension_of(*options.to));
    jobs.push_back({input, (std::filesystem::path(options.folder) / name).string(), *options.to});
  }
  return jobs;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse_options(argc, argv);
  if (!options.palette.empty()) {
    // The palette comes before plan because it needs no picture. Given alone it ends the run with
    // 0; with an INPUT or an output the conversion follows, and a failed palette stops everything.
    const std::vector<std::uint8_t> file = convert::palette_file(options.palette);
    std::string why;
    if (!write_all(options.palette, file.data(), file.size(), why)) {
      std::fprintf(stderr, "paint13-convert: %s: %s\n", options.palette.c_str(), why.c_str());
      return 1;
    }
    if (options.inputs.empty() && options.output.empty() && options.folder.empty()) return 0;
  }
  const std::vector<Job> jobs = plan(options);
  if (!options.folder.empty()) {
    // The folder is not created. Testing it once here gives a single message, not a failure for
    // each INPUT.
    struct stat st {};
    if (::stat(options.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      std::fprintf(stderr, "paint13-convert: %s: no such folder\n", options.folder.c_str());
      return 1;
    }
  }
  Converter converter(options);
  // The bar is drawn on descriptor 2, so that is the one tested: a log file gets no carriage
  // returns, and pictures sent to standard output stay unmixed.
  Progress progress(jobs.size(), !options.quiet && jobs.size() > 1 && ::isatty(2) != 0);
  std::size_t failed = 0;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    std::string why;
    // A failed picture is counted and the loop goes on. The bar is wiped first, so that the
    // message has the line to itself, and step draws it again below.
    if (!converter.run(jobs[i], why)) {
      ++failed;
      progress.clear();
      const std::string& input = jobs[i].input;
      std::fprintf(stderr, "paint13-convert: %s: %s\n",
                   input == "-" ? "standard input" : input.c_str(), why.c_str());
    }
    // Failed jobs advance the bar too, so it always ends full.
    progress.step(i + 1);
  }
  progress.clear();
  if (!options.quiet && jobs.size() > 1) {
    // With 5 jobs and 2 failures this says 3 of 5 converted, 2 failed. The line goes to standard
    // error, as the messages do.
    std::fprintf(stderr, "paint13-convert: %zu of %zu pictures converted, %zu failed\n",
                 jobs.size() - failed, jobs.size(), failed);
  }
  return failed == 0 ? 0 : 1;
}
