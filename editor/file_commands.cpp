// New, Save, Load and the format switch.
#include "editor/file_commands.h"

#include "GMODE_13/GMODE_13.h"
#include "editor/editor_screen.h"
#include "editor/file_type.h"
#include "editor/paint_class.h"
#include "editor/picture_file_commands.h"
#include "editor/prompt.h"
#include "platform/dos_services.h"

void New() {
  // The old picture is gone from here on, whatever is typed; nothing
  // reads it while the size is asked for.
  delete Paint;
  Paint = nullptr;
  std::int16_t NewX = 0;
  std::int16_t NewY = 0;
  Input("Input X size", &NewX);
  Input("Input Y size", &NewY);
  Paint = new PaintClass(NewX, NewY);
  if (Paint == nullptr) CanvasMemoryFailure(NewX, NewY);
}

int PaintClass::Save() {
  std::uint8_t SaveFileName[256] = {};
  Input("Input save file name", SaveFileName);
  if (FileType == 0) {
    SavePicFile(SaveFileName);
  } else if (FileType == 1) {
    SaveBmpFile(SaveFileName);
  }
  return 1;
}

int PaintClass::Load() {
  std::uint8_t LoadFileName[256] = {};
  Input("Input file name", LoadFileName);
  pc::ffblk MyFfblk{};
  if (pc::findfirst(reinterpret_cast<const char*>(LoadFileName), &MyFfblk, pc::FA_ARCH) != 0) {
    ErrorMsg("Load file not found");
    return 0;
  }
  // The reader may replace the canvas this was called on; nothing of it
  // is used afterwards.
  if (FileType == 0) {
    LoadPicFile(LoadFileName);
  } else if (FileType == 1) {
    LoadBmpFile(LoadFileName);
  }
  return 1;
}

void ChangeFileType() {
  moff();
  if (FileType == FileTypeNumber - 1) {
    FileType = 0;
  } else {
    ++FileType;
  }
  wsetcolor(0);
  wbar(160, static_cast<std::int16_t>(199 - wgettextheight("A")),
       static_cast<std::int16_t>(160 + wgettextwidth(FileTypeName[FileType])), 199);
  DrawKeyLine();
  pc::delay(100);
  mon();
}
