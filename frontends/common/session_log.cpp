#include "frontends/common/session_log.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace frontends {

namespace {

constexpr std::string_view kFormat = "paint13 session 1 ";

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
    case 'C':
      return 8;
    case 'I':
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

SessionLogFile::SessionLogFile(int fd, const std::string& version) : fd_(fd) {
  const std::string head = std::string(kFormat) + version + "\n";
  record('\0', head);
}

void SessionLogFile::record(char tag, const std::string& fields) {
  if (failed_) return;
  std::string out;
  if (tag != '\0') {
    out += tag;
    out += fields;
    out += static_cast<char>(check_of(tag, fields));
  } else {
    out = fields;
  }
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::write(fd_, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

void SessionLogFile::cut(std::uint32_t rests, std::uint32_t inputs, std::uint32_t files) {
  std::string f;
  put(f, rests, 4);
  put(f, inputs, 4);
  put(f, files, 4);
  record('T', f);
}

void SessionLogFile::input(const SessionSteps::SeenInput& input) {
  std::string f;
  put(f, input.raw(), 8);
  record('I', f);
}

void SessionLogFile::file(const pc::FileOperation& op) {
  std::string f;
  put(f, static_cast<std::uint8_t>(op.kind), 1);
  put(f, static_cast<std::uint8_t>(op.result), 1);
  put(f, op.content, 4);
  put(f, static_cast<std::uint64_t>(op.size), 8);
  record('F', f);
}

void SessionLogFile::content(std::uint32_t index, const std::string& bytes) {
  std::string f;
  put(f, index, 4);
  put(f, bytes.size(), 4);
  f += bytes;
  record('C', f);
}

void SessionLogFile::rest(const SessionSteps::Rest& r) {
  std::string f;
  put(f, r.poll, 8);
  put(f, r.input_poll, 8);
  put(f, r.inputs, 4);
  put(f, r.files, 4);
  put(f, r.state, 8);
  put(f, r.canvas, 8);
  put(f, r.unsaved ? 1 : 0, 1);
  record('R', f);
  // A step is on the disk once it has ended.
  if (!failed_) ::fdatasync(fd_);
}

std::optional<ReadSession> read_session_log(const std::string& bytes, const std::string& version) {
  ReadSession out;
  const std::size_t line_end = bytes.find('\n');
  if (line_end == std::string::npos ||
      !std::string_view(bytes).substr(0, line_end).starts_with(kFormat)) {
    return std::nullopt;
  }
  out.other_version = bytes.substr(kFormat.size(), line_end - kFormat.size()) != version;
  std::deque<SessionSteps::SeenInput> inputs;
  std::vector<pc::FileOperation> files;
  std::vector<std::string> contents;
  std::vector<SessionSteps::Rest> rests;
  std::size_t at = line_end + 1;
  while (at < bytes.size()) {
    const char tag = bytes[at];
    const int length = fields_of(tag);
    if (length < 0 || at + 1 + static_cast<std::size_t>(length) + 1 > bytes.size()) {
      out.damaged = true;
      break;
    }
    Reader r(std::string_view(bytes).substr(at + 1));
    std::size_t extra = 0;
    if (tag == 'C') {
      r.take(4);
      extra = r.take(4);
      r.at_ = 0;
      if (at + 1 + static_cast<std::size_t>(length) + extra + 1 > bytes.size()) {
        out.damaged = true;
        break;
      }
    }
    const std::size_t size = static_cast<std::size_t>(length) + extra;
    const std::string_view fields = std::string_view(bytes).substr(at + 1, size);
    if (static_cast<std::uint8_t>(bytes[at + 1 + size]) != check_of(tag, fields)) {
      out.damaged = true;
      break;
    }
    switch (tag) {
      case 'C': {
        const auto index = static_cast<std::uint32_t>(r.take(4));
        r.take(4);
        if (index > contents.size()) {
          out.damaged = true;
          at = bytes.size();
          continue;
        }
        std::string content(fields.substr(8));
        if (index == contents.size()) {
          contents.push_back(std::move(content));
        } else {
          contents[index] = std::move(content);
        }
        break;
      }
      case 'I': {
        inputs.push_back(SessionSteps::SeenInput::from_raw(r.take(8)));
        break;
      }
      case 'F': {
        pc::FileOperation op;
        op.kind = static_cast<pc::FileOperation::Kind>(r.take(1));
        op.result = static_cast<std::int8_t>(r.take(1));
        op.content = static_cast<std::uint32_t>(r.take(4));
        op.size = static_cast<std::int64_t>(r.take(8));
        files.push_back(op);
        break;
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
        break;
      }
      case 'T': {
        const auto n_rests = static_cast<std::uint32_t>(r.take(4));
        const auto n_inputs = static_cast<std::uint32_t>(r.take(4));
        const auto n_files = static_cast<std::uint32_t>(r.take(4));
        if (n_rests < rests.size()) rests.resize(n_rests);
        if (n_inputs < inputs.size()) {
          inputs.erase(inputs.begin() + static_cast<std::ptrdiff_t>(n_inputs), inputs.end());
        }
        if (n_files < files.size()) files.resize(n_files);
        break;
      }
      default:
        break;
    }
    at += 1 + size + 1;
  }
  // The last rest that what was read reaches, its files' contents all there.
  while (!rests.empty()) {
    const SessionSteps::Rest& last = rests.back();
    bool whole = last.inputs <= inputs.size() && last.files <= files.size();
    for (std::uint32_t i = 0; whole && i < last.files; ++i) {
      if (files[i].kind == pc::FileOperation::Kind::Read && files[i].result == 1 &&
          files[i].content >= contents.size()) {
        whole = false;
      }
    }
    if (whole) break;
    rests.pop_back();
    out.damaged = true;
  }
  if (rests.empty()) return std::nullopt;
  const SessionSteps::Rest& last = rests.back();
  inputs.erase(inputs.begin() + static_cast<std::ptrdiff_t>(last.inputs), inputs.end());
  files.resize(last.files);
  out.kept = {std::move(inputs), std::move(files), std::move(contents), std::move(rests)};
  return out;
}

}  // namespace frontends
