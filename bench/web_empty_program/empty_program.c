/* The floor the web page's first frame is set beside: a program that does
   nothing but show one frame of 320 x 200 pixels, built with the page's
   toolchain and its runtime (the file system with its IndexedDB part,
   Asyncify, memory that grows). bench/web_first_frame.sh builds it. */
#include <emscripten.h>
#include <stdint.h>

static uint8_t frame[320 * 200 * 4];

int main(void) {
  for (int i = 0; i < 320 * 200; ++i) {
    frame[4 * i] = (uint8_t)(i % 320 * 4);
    frame[4 * i + 1] = (uint8_t)(i / 320 * 4);
    frame[4 * i + 2] = (uint8_t)((i % 320 ^ i / 320) * 8);
    frame[4 * i + 3] = 255;
  }
  /* Milliseconds since the page began to load, noted as the editor's page
     notes its first frame. */
  EM_ASM(
      {
        var context = document.getElementById('screen').getContext('2d', {alpha : false});
        var pixels = new Uint8ClampedArray(HEAPU8.buffer, $0, 320 * 200 * 4);
        context.putImageData(new ImageData(pixels, 320, 200), 0, 0);
        window.paint13FirstFrameMs = performance.now();
      },
      frame);
  /* Waits once, as the editor waits for its frames. */
  emscripten_sleep(1);
  return 0;
}
