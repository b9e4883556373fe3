// The page's session kept for recovery, the program's side: the course of
// the session as the session log writes it (frontends/common/session_log.h),
// gathered here until the page takes it into the browser's storage, and a
// session the page found there restored. The page's side, which keeps the
// sessions in IndexedDB, marks this page's own as held while it runs and
// offers one that did not end cleanly, is frontends/web/page_session.js.
//
// The page hears of each rest (a step that ended: the bytes should be
// kept soon), of each new step (an offer to restore lapses) and of a
// restore whose replay went another way (the editor started anew).
#pragma once

#include <cstddef>
#include <string>

#include "frontends/common/session_log.h"
#include "frontends/common/session_steps.h"

namespace pc::web {

class PageSession {
 public:
  PageSession();
  PageSession(const PageSession&) = delete;
  PageSession& operator=(const PageSession&) = delete;

  // Keeps the course of `steps` from now on.
  void attach(frontends::SessionSteps& steps);

  // The bytes written since the page last took them; taken(): the page has them.
  const std::string& unsent() const { return unsent_; }
  void taken() { unsent_.clear(); }

  // Room for a stored session of `size` bytes, which the page writes there.
  char* restore_buffer(std::size_t size);
  // Restores the session in the buffer at the editor's first poll where
  // an undo could be carried out (the caller wakes the editor): 0 when it cannot be read at all,
  // else 1, plus 2 when it was damaged (read up to its last good rest) and 4 when it is of another
  // version.
  int restore();

 private:
  frontends::SessionSteps* steps_ = nullptr;
  std::string unsent_;
  frontends::SessionLogWriter log_;
  std::string to_restore_;
};

}  // namespace pc::web
