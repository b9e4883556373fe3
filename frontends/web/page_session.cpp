#include "frontends/web/page_session.h"

#include <optional>
#include <string_view>
#include <utility>

#include "frontends/common/version.h"

// The page's side (frontends/web/web_library.js).
extern "C" {
// A rest was written: the page keeps the bytes soon (at most once a second).
void paint13_page_session_rest();
// A step ended: an offer to restore a session lapses.
void paint13_page_step();
// The session restored went another way than it had: the editor started anew.
void paint13_page_session_failed();
}

namespace pc::web {

PageSession::PageSession()
    : log_(
          [this](std::string_view bytes) {
            unsent_.append(bytes);
            return true;
          },
          frontends::kVersion, [] { paint13_page_session_rest(); }) {}

void PageSession::attach(frontends::SessionSteps& steps) {
  steps_ = &steps;
  steps.set_log(&log_);
  steps.on_step = [](std::size_t rest) {
    if (rest > 0) paint13_page_step();
  };
  steps.on_restore_failed = [] { paint13_page_session_failed(); };
}

char* PageSession::restore_buffer(std::size_t size) {
  to_restore_.assign(size, '\0');
  return to_restore_.data();
}

int PageSession::restore() {
  std::optional<frontends::ReadSession> read =
      frontends::read_session_log(to_restore_, frontends::kVersion);
  to_restore_.clear();
  to_restore_.shrink_to_fit();
  if (!read || steps_ == nullptr) return 0;
  const int read_as = 1 | (read->damaged ? 2 : 0) | (read->other_version ? 4 : 0);
  steps_->restore(std::move(read->kept));
  return read_as;
}

}  // namespace pc::web
