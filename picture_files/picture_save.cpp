/*
 * Hands finished bytes to the whole-file writer and reports a false result in two places.
 * ReportSaveFailure also serves alone, for a caller that has no bytes to write.
 */
#include "picture_files/picture_save.h"

#include <cstdio>

#include "editor/prompt.h"
#include "picture_files/safe_save.h"
#include "platform/console.h"

namespace picture_files {

namespace {

constexpr char kCannotCreate[] = "Can not create file: %s";

}  // namespace

void SavePictureBytes(const std::uint8_t* SaveFileName, const std::uint8_t* bytes,
                      std::size_t size) {
  if (!WriteWholeFile(reinterpret_cast<const char*>(SaveFileName), bytes, size)) {
    ReportSaveFailure(SaveFileName);
  }
}

void ReportSaveFailure(const std::uint8_t* SaveFileName) {
  const char* name = reinterpret_cast<const char*>(SaveFileName);
  pc::console_printf(kCannotCreate, name);
  // The message and a name of up to 255 characters.
  char text[sizeof kCannotCreate + 256];
  // A name too long for the buffer is cut, and the text still ends in a null.
  std::snprintf(text, sizeof text, kCannotCreate, name);
  ErrorMsg(text);
}

}  // namespace picture_files
