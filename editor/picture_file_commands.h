// The two picture formats as the Save and Load commands use them: PIC,
// decimal colour indices in a text file, and 8-bit BMP written with the
// screen palette. The writers write the canvas of `Paint`; the readers
// replace it on success and leave it alone on any refusal, which they
// show with ErrorMsg. The bytes are made and read by picture_files/.
#pragma once

#include <cstdint>

void SavePicFile(const std::uint8_t* SaveFileName);
void LoadPicFile(const std::uint8_t* LoadFileName);
void SaveBmpFile(const std::uint8_t* SaveFileName);
void LoadBmpFile(const std::uint8_t* LoadFileName);
