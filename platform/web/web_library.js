// The page's side of the web front end (platform/web/web_frontend.cpp):
// painting the canvas, waiting for the browser's animation frames, and
// telling the page that the files changed or that the editor has ended.
// The page's own script (web/paint13_page.js) may set Module.canvas,
// Module.onFirstFrame(ms) and Module.onEditorEnded(status).
mergeInto(LibraryManager.library, {
  paint13_page_present: function (rgba) {
    var canvas = Module['canvas'];
    if (!canvas) return;
    if (!Module.paint13Context) Module.paint13Context = canvas.getContext('2d', { alpha: false });
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4);
    Module.paint13Context.putImageData(new ImageData(pixels, 320, 200), 0, 0);
    if (Module.paint13FirstFrameMs === undefined) {
      // Milliseconds since the page began to load.
      Module.paint13FirstFrameMs = performance.now();
      if (Module['onFirstFrame']) Module['onFirstFrame'](Module.paint13FirstFrameMs);
    }
  },

  paint13_page_wait_frame__deps: ['$callUserCallback'],
  paint13_page_wait_frame: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      var woken = false;
      var frame = 0;
      var timer = 0;
      function wake() {
        if (woken) return;
        woken = true;
        cancelAnimationFrame(frame);
        clearTimeout(timer);
        callUserCallback(wakeUp);
      }
      frame = requestAnimationFrame(wake);
      // A hidden page gets no animation frames; a slow timer keeps the
      // editor going there all the same.
      timer = setTimeout(wake, 1000);
    });
  },

  paint13_page_files_changed: function () {
    Module.paint13Files.sync();
  },

  paint13_page_ended: function (status) {
    Module.paint13Files.sync();
    if (Module['onEditorEnded']) Module['onEditorEnded'](status);
  },
});
