// Any picture opened from the desktop (the FILE argument, a file dropped
// on the window in the event loop), made into what the editor's Load
// opens: a PIC or an 8-bit BMP that the editor reads itself is opened as
// it is; any other picture (PNG, GIF, JPEG, WebP, TGA, netpbm, the other
// BMPs) is mapped by the colour rule (picture_files/colour_rule.h) into an
// 8-bit BMP with the screen's own colour table, kept in the session
// folder (session_folder.h). A file that is no picture, is damaged, or is
// larger than a canvas can be is refused with the reason before anything
// is typed. The picture's own folder becomes the working folder, so that
// a save lands beside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pc::window {

struct PictureToOpen {
  std::filesystem::path folder;     // the picture's folder: the working folder to be
  std::filesystem::path load_path;  // what Load opens: the picture, or its BMP copy
};

// Reads and judges the picture at `host_path` (converting it when the
// editor does not read it); nothing, with `why`, when it is refused.
std::optional<PictureToOpen> prepare_picture(const std::string& host_path, std::string& why);

// Makes the picture's folder the working folder and gives the name to
// type at Load; nothing, with `why`, when either cannot be done.
std::optional<std::string> enter_picture_folder(const PictureToOpen& picture, std::string& why);

}  // namespace pc::window
