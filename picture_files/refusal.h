// Why a decoder turned a file down: the message the editor shows for it,
// word for word. A stage that accepts returns an empty refusal.
#pragma once

namespace picture_files {

struct Refusal {
  const char* message = nullptr;  // null: accepted

  explicit operator bool() const { return message != nullptr; }
};

}  // namespace picture_files
