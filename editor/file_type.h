// The selected picture format: 0 for PIC, 1 for BMP.
#pragma once

#include <cstdint>

extern std::int16_t FileType;
extern const std::int16_t FileTypeNumber;
extern unsigned char FileTypeName[2][4];
