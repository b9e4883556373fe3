/* The movie's frames written again as paint13-script wrote them before a
 * frame was split into parts: each frame one image, the rectangle that
 * holds every changed pixel, no transparent index, its delay; a frame that
 * changes nothing one pixel as it is. It is what bench/side_by_side.sh
 * hands gifsicle -O3, whose time and size the movie's are set beside.
 *
 *   bounding_rect_movie IN.gif OUT.gif
 *
 * The frames are composited as a viewer does (the movie's images keep
 * what is under them and are drawn through their transparent index); a
 * pixel of an image with its own palette is written as the first index of
 * the global palette that has its colour. Built with giflib by
 * bench/side_by_side.sh. */
#include <gif_lib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int fail(const char* what, int error) {
  fprintf(stderr, "bounding_rect_movie: %s: %s\n", what, GifErrorString(error));
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: bounding_rect_movie IN.gif OUT.gif\n");
    return 2;
  }
  int error = 0;
  GifFileType* in = DGifOpenFileName(argv[1], &error);
  if (in == NULL) return fail(argv[1], error);
  if (DGifSlurp(in) == GIF_ERROR || in->SColorMap == NULL) return fail(argv[1], in->Error);
  const int w = in->SWidth;
  const int h = in->SHeight;
  const ColorMapObject* global = in->SColorMap;

  /* Each colour's first index in the global palette. */
  static int index_of[1 << 24];
  memset(index_of, -1, sizeof index_of);
  for (int i = global->ColorCount - 1; i >= 0; --i) {
    const GifColorType c = global->Colors[i];
    index_of[c.Red << 16 | c.Green << 8 | c.Blue] = i;
  }

  GifByteType* shown = calloc((size_t)w * h, 1);   /* the frame being composited */
  GifByteType* before = calloc((size_t)w * h, 1);  /* the frame written last */
  GifFileType* out = EGifOpenFileName(argv[2], false, &error);
  if (shown == NULL || before == NULL) return 1;
  if (out == NULL) return fail(argv[2], error);
  EGifSetGifVersion(out, true);
  if (EGifPutScreenDesc(out, w, h, 8, 0, global) == GIF_ERROR) return fail(argv[2], out->Error);

  int frames = 0;
  for (int i = 0; i < in->ImageCount; ++i) {
    const SavedImage* image = &in->SavedImages[i];
    const GifImageDesc* d = &image->ImageDesc;
    const ColorMapObject* map = d->ColorMap != NULL ? d->ColorMap : global;
    GraphicsControlBlock gcb = {0, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(in, i, &gcb);
    for (int y = 0; y < d->Height && d->Top + y < h; ++y) {
      for (int x = 0; x < d->Width && d->Left + x < w; ++x) {
        const int p = image->RasterBits[y * d->Width + x];
        if (p == gcb.TransparentColor || p >= map->ColorCount) continue;
        int index = p;
        if (map != global) {
          const GifColorType c = map->Colors[p];
          index = index_of[c.Red << 16 | c.Green << 8 | c.Blue];
        }
        shown[(d->Top + y) * w + d->Left + x] = (GifByteType)(index < 0 ? 0 : index);
      }
    }
    if (gcb.DelayTime == 0 && i + 1 < in->ImageCount) continue;

    int left = 0, top = 0, right = w - 1, bottom = h - 1;
    if (frames > 0) {
      left = w;
      top = h;
      right = -1;
      bottom = -1;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          if (shown[y * w + x] == before[y * w + x]) continue;
          if (x < left) left = x;
          if (x > right) right = x;
          if (y < top) top = y;
          bottom = y;
        }
      }
      if (right < 0) left = right = top = bottom = 0;
    }
    GraphicsControlBlock out_gcb = {DISPOSE_DO_NOT, false, gcb.DelayTime, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&out_gcb, extension);
    if (EGifPutExtension(out, GRAPHICS_EXT_FUNC_CODE, (int)length, extension) == GIF_ERROR ||
        EGifPutImageDesc(out, left, top, right - left + 1, bottom - top + 1, false, NULL) ==
            GIF_ERROR) {
      return fail(argv[2], out->Error);
    }
    for (int y = top; y <= bottom; ++y) {
      if (EGifPutLine(out, shown + y * w + left, right - left + 1) == GIF_ERROR) {
        return fail(argv[2], out->Error);
      }
    }
    memcpy(before, shown, (size_t)w * h);
    ++frames;
  }
  if (EGifCloseFile(out, &error) == GIF_ERROR) return fail(argv[2], error);
  DGifCloseFile(in, &error);
  free(shown);
  free(before);
  printf("%d frames\n", frames);
  return 0;
}
