/*
 * Holds the selected picture format and the labels ChangeFileType cycles through.
 */
#include "editor/file_type.h"

std::int16_t FileType = 0;
const std::int16_t FileTypeNumber = 2;
unsigned char FileTypeName[2][4] = {"PIC", "BMP"};
