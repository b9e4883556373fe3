/*
 * Stores a session as a heading line followed by tagged records that are only appended, and
 * rebuilds the session from those bytes. The writer packs each event's fields, and record() adds
 * the tag and a check byte and passes them to the write callback. The reader measures each record,
 * verifies its check and applies it to a Course, stopping at the first bad one, then falls back to
 * the last rest whose inputs and files are all present. The writer's put calls, fields_of and
 * Course::take share one layout and must change together.
 */
#include "frontends/common/session_log.h"

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace frontends {

namespace {

constexpr std::string_view kFormat = "paint13 session 1 ";

// Lowest byte first, whatever the host's byte order: 0x1234 in 4 bytes becomes 34 12 00 00.
void put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

std::uint8_t check_of(char tag, std::string_view fields) {
  std::uint8_t c = static_cast<std::uint8_t>(0x5A ^ static_cast<std::uint8_t>(tag));
  for (const char f : fields)
    c = static_cast<std::uint8_t>((c << 1 | c >> 7) ^ static_cast<std::uint8_t>(f));
  return c;
}

// The fields' lengths of each tag; C has its bytes after them.
int fields_of(char tag) {
  switch (tag) {
    case 'C':  // index and length
    case 'I':  // gap and what was seen
      return 8;
    case 'F':
      return 1 + 1 + 4 + 8;
    case 'R':
      return 8 + 8 + 4 + 4 + 8 + 8 + 1;
    case 'T':
      return 12;
    default:
      return -1;
  }
}

// Takes little-endian values one after another, the reverse of put. It does not check the length,
// so callers must make sure the bytes are there.
class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  std::uint64_t take(int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
      v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(s_[at_ + i])) << (8 * i);
    at_ += static_cast<std::size_t>(bytes);
    return v;
  }
  std::size_t at_ = 0;
  std::string_view s_;
};

}  // namespace

SessionLogWriter::SessionLogWriter(std::function<bool(std::string_view)> write,
                                   const std::string& version, std::function<void()> rested)
    : write_(std::move(write)), rested_(std::move(rested)) {
  const std::string head = std::string(kFormat) + version + "\n";
  // The zero tag marks the heading, which goes out without tag or check byte. The write callback
  // therefore runs during construction.
  record('\0', head);
}

void SessionLogWriter::record(char tag, const std::string& fields) {
  // After one failed write nothing more is sent, so no later record can follow a gap.
  if (failed_) return;
  if (tag != '\0') {
    waiting_ += tag;
    waiting_ += fields;
    waiting_ += static_cast<char>(check_of(tag, fields));
  } else {
    waiting_ += fields;
  }
  // An input waits for the next record that is not one: a reader goes back
  // to the last rest it finds, so the inputs after it are of no use until
  // another rest (or a cut) follows them. One write then takes them all.
  if (tag == 'I' && waiting_.size() < kMostWaiting) return;
  // Also reached by an input once kMostWaiting bytes have gathered, which bounds the buffer.
  failed_ = !write_(waiting_);
  waiting_.clear();
}

// Takes back steps without touching what is already written: the reader shortens its lists to
// these counts when it meets the record.
void SessionLogWriter::cut(std::uint32_t rests, std::uint32_t inputs, std::uint32_t files) {
  std::string f;
  put(f, rests, 4);
  put(f, inputs, 4);
  put(f, files, 4);
  record('T', f);
}

void SessionLogWriter::input(const SessionSteps::SeenInput& input) {
  std::string f;
  put(f, input.raw(), 8);
  record('I', f);
}

void SessionLogWriter::file(const pc::FileOperation& op) {
  std::string f;
  put(f, static_cast<std::uint8_t>(op.kind), 1);
  put(f, static_cast<std::uint8_t>(op.result), 1);
  put(f, op.content, 4);
  put(f, static_cast<std::uint64_t>(op.size), 8);
  record('F', f);
}

void SessionLogWriter::content(std::uint32_t index, const std::string& bytes) {
  std::string f;
  put(f, index, 4);
  // The length goes in front of the bytes because record_length needs it to find where the record
  // ends.
  put(f, bytes.size(), 4);
  f += bytes;
  record('C', f);
}

void SessionLogWriter::rest(const SessionSteps::Rest& r) {
  std::string f;
  put(f, r.poll, 8);
  put(f, r.input_poll, 8);
  put(f, r.inputs, 4);
  put(f, r.files, 4);
  put(f, r.state, 8);
  put(f, r.canvas, 8);
  put(f, r.unsaved ? 1 : 0, 1);
  record('R', f);
  // Called after the write callback has accepted this rest together with the inputs that waited
  // before it.
  if (!failed_ && rested_) rested_();
}

namespace {

// The course as the records build it.
struct Course {
  std::deque<SessionSteps::SeenInput> inputs;
  std::vector<pc::FileOperation> files;
  std::vector<std::string> contents;
  std::vector<SessionSteps::Rest> rests;

  // Takes the record of `tag` with these fields; false when it cannot be.
  bool take(char tag, std::string_view fields) {
    Reader r(fields);
    switch (tag) {
      case 'C': {
        const auto index = static_cast<std::uint32_t>(r.take(4));
        // Contents must come without gaps: with 2 held, index 2 appends, 0 or 1 replaces, and 3 is
        // refused, which ends the reading.
        if (index > contents.size()) return false;
        std::string content(fields.substr(8));
        if (index == contents.size()) {
          contents.push_back(std::move(content));
        } else {
          contents[index] = std::move(content);
        }
        return true;
      }
      case 'I':
        inputs.push_back(SessionSteps::SeenInput::from_raw(r.take(8)));
        return true;
      case 'F': {
        pc::FileOperation op;
        op.kind = static_cast<pc::FileOperation::Kind>(r.take(1));
        // The signed cast restores negative results: -1 is stored as 0xFF and would otherwise come
        // back as 255.
        op.result = static_cast<std::int8_t>(r.take(1));
        op.content = static_cast<std::uint32_t>(r.take(4));
        op.size = static_cast<std::int64_t>(r.take(8));
        files.push_back(op);
        return true;
      }
      case 'R': {
        SessionSteps::Rest rest;
        rest.poll = r.take(8);
        rest.input_poll = r.take(8);
        rest.inputs = static_cast<std::uint32_t>(r.take(4));
        rest.files = static_cast<std::uint32_t>(r.take(4));
        rest.state = r.take(8);
        rest.canvas = r.take(8);
        rest.unsaved = r.take(1) != 0;
        rests.push_back(rest);
        return true;
      }
      case 'T': {
        // In their order: the call's arguments would be taken in any.
        const auto n_rests = static_cast<std::uint32_t>(r.take(4));
        const auto n_inputs = static_cast<std::uint32_t>(r.take(4));
        const auto n_files = static_cast<std::uint32_t>(r.take(4));
        cut(n_rests, n_inputs, n_files);
        return true;
      }
      default:
        return false;
    }
  }

  // Shortens from the end and never lengthens, so a count above what was read leaves that list as
  // it is. Contents are not cut, as files refer to them by index.
  void cut(std::uint32_t n_rests, std::uint32_t n_inputs, std::uint32_t n_files) {
    if (n_rests < rests.size()) rests.resize(n_rests);
    if (n_inputs < inputs.size()) {
      inputs.erase(inputs.begin() + static_cast<std::ptrdiff_t>(n_inputs), inputs.end());
    }
    if (n_files < files.size()) files.resize(n_files);
  }

  // Whether what was read reaches the last rest, its files' contents all there.
  bool reaches_last_rest() const {
    // Needs at least one rest; the caller tests for that first.
    const SessionSteps::Rest& last = rests.back();
    if (last.inputs > inputs.size() || last.files > files.size()) return false;
    for (std::uint32_t i = 0; i < last.files; ++i) {
      // A read with result 1 is the one case whose content index is checked here; other operations
      // pass without one.
      if (files[i].kind == pc::FileOperation::Kind::Read && files[i].result == 1 &&
          files[i].content >= contents.size()) {
        return false;
      }
    }
    return true;
  }
};

// The length of the record at `at` (tag, fields, check), or 0 when it is
// incomplete or unknown.
std::size_t record_length(const std::string& bytes, std::size_t at) {
  const int length = fields_of(bytes[at]);
  if (length < 0 || at + 1 + static_cast<std::size_t>(length) + 1 > bytes.size()) return 0;
  std::size_t size = static_cast<std::size_t>(length);
  if (bytes[at] == 'C') {
    // The index and length lie within the 8 bytes just found present, so this read stays inside
    // the log. Content of 5 bytes makes a record of 1 + 8 + 5 + 1 = 15.
    Reader r(std::string_view(bytes).substr(at + 1));
    r.take(4);
    size += r.take(4);
    if (at + 1 + size + 1 > bytes.size()) return 0;
  }
  return 1 + size + 1;
}

}  // namespace

std::optional<ReadSession> read_session_log(const std::string& bytes, const std::string& version) {
  ReadSession out;
  const std::size_t line_end = bytes.find('\n');
  if (line_end == std::string::npos ||
      !std::string_view(bytes).substr(0, line_end).starts_with(kFormat)) {
    return std::nullopt;
  }
  // Another version is reported to the caller but does not stop the reading.
  out.other_version = bytes.substr(kFormat.size(), line_end - kFormat.size()) != version;
  Course course;
  for (std::size_t at = line_end + 1; at < bytes.size();) {
    const std::size_t length = record_length(bytes, at);
    const std::string_view fields =
        length > 0 ? std::string_view(bytes).substr(at + 1, length - 2) : std::string_view();
    // The order matters: a length of 0 has no check byte to look at, and fields reach the course
    // only after their check matches.
    if (length == 0 ||
        static_cast<std::uint8_t>(bytes[at + length - 1]) != check_of(bytes[at], fields) ||
        !course.take(bytes[at], fields)) {
      out.damaged = true;
      break;
    }
    at += length;
  }
  // Goes back one rest at a time until everything it counts was read. A rest with 10 inputs is
  // dropped when only 8 are there.
  while (!course.rests.empty() && !course.reaches_last_rest()) {
    course.rests.pop_back();
    out.damaged = true;
  }
  if (course.rests.empty()) return std::nullopt;
  const SessionSteps::Rest& last = course.rests.back();
  // Drops the inputs and files after the last rest. This alone does not count as damage, since a
  // log may end between rests.
  course.cut(static_cast<std::uint32_t>(course.rests.size()), last.inputs, last.files);
  out.kept = {std::move(course.inputs), std::move(course.files), std::move(course.contents),
              std::move(course.rests)};
  return out;
}

}  // namespace frontends
