// The last step of both writers: the file's bytes, built in memory, go to
// the disk through WriteWholeFile, and a save that fails is told to the
// user.
#pragma once

#include <cstddef>
#include <cstdint>

namespace picture_files {

// Writes `size` bytes from `bytes` as the file `SaveFileName`; reports a
// failure with ReportSaveFailure.
void SavePictureBytes(const std::uint8_t* SaveFileName, const std::uint8_t* bytes,
                      std::size_t size);

// "Can not create file: <name>" on the console, where it shows at once,
// and the same text with ErrorMsg, which waits for a key and redraws the
// editor screen, so that a picture that was not saved never looks saved.
void ReportSaveFailure(const std::uint8_t* SaveFileName);

}  // namespace picture_files
