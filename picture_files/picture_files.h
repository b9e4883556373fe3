// The two picture formats: PIC, decimal colour indices in a text file, and
// 8-bit BMP written with the screen palette. The writers write the canvas
// of `Paint`; the readers replace it on success and leave it alone on any
// rejection, which they show with ErrorMsg.
#pragma once

#include <cstdint>

void SavePicFile(const std::uint8_t* SaveFileName);
void LoadPicFile(const std::uint8_t* LoadFileName);
void SaveBmpFile(const std::uint8_t* SaveFileName);
void LoadBmpFile(const std::uint8_t* LoadFileName);
