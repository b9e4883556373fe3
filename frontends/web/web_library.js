// The page's side of the web front end (frontends/web/web_frontend.cpp):
// painting the canvas, waiting for the browser's animation frames, and
// telling the page that the files changed, that a prompt opened or closed,
// or that the editor has ended. The page's own script (paint13_page.js)
// may set Module.canvas, Module.onFirstFrame(ms), Module.onPainted() (after
// each frame painted), Module.onPromptChanged(open), Module.onStatus(status)
// ({ text, colour, rgb, unsaved }: the picture's status), Module.onNote(text)
// (what a save or a load wrote or read) and Module.onEditorEnded(status,
// consoleText).
// The session kept for recovery is the business of Module.paint13Session
// (page_session.js, which the page sets): rested() after each rest,
// stepped() after each new step, failed() when a restore went another
// way, ended(clean) when the editor has ended. Module.onEndWait(waiting)
// says when the editor, ended with the picture unsaved, waits for the
// page's answer on its last screen (and when that is over), and
// Module.onReplay(started) when a run again of the session (an undo, a
// redo, a restore) starts and ends; Module.paint13ReplaySliceMs, when
// set, is how long such a run goes between the browser's turns (30 ms).
// Module.paint13FrameWaits counts the editor's waits for a frame: once it
// has grown by three after an event, the editor has read its every input
// since and is idle again (a test waits for that).
mergeInto(LibraryManager.library, {
  paint13_page_present: function (rgba) {
    var canvas = Module['canvas'];
    if (!canvas) return;
    if (!Module.paint13Context) Module.paint13Context = canvas.getContext('2d', { alpha: false });
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4);
    Module.paint13Context.putImageData(new ImageData(pixels, 320, 200), 0, 0);
    if (Module['onPainted']) Module['onPainted']();
    if (Module.paint13FirstFrameMs === undefined) {
      // Milliseconds since the page began to load.
      Module.paint13FirstFrameMs = performance.now();
      if (Module['onFirstFrame']) Module['onFirstFrame'](Module.paint13FirstFrameMs);
    }
  },

  paint13_page_wait_frame__deps: ['$callUserCallback'],
  paint13_page_wait_frame: function (idle) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.paint13FrameWaits = (Module.paint13FrameWaits || 0) + 1;
      var woken = false;
      var frame = 0;
      var timer = 0;
      function wake() {
        if (woken) return;
        woken = true;
        Module.paint13InputWake = null;
        cancelAnimationFrame(frame);
        clearTimeout(timer);
        callUserCallback(wakeUp);
      }
      if (idle) {
        // Idle for a while: no frames until an input comes (or a second
        // has passed); the wake still comes with an animation frame.
        Module.paint13InputWake = function () {
          Module.paint13InputWake = null;
          if (!woken) frame = requestAnimationFrame(wake);
        };
      } else {
        frame = requestAnimationFrame(wake);
      }
      // A hidden page gets no animation frames; a slow timer keeps the
      // editor going there all the same.
      timer = setTimeout(wake, 1000);
    });
  },

  // The first poll waits here until the working folder is loaded
  // (web_pre.js): no wait when it is (the program is woken at once, and so
  // never leaves its stack). Every call goes through handleSleep, which
  // also ends the program's way back into its stack after a wait.
  paint13_page_wait_files__deps: ['$callUserCallback'],
  paint13_page_wait_files: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      var files = Module.paint13Files;
      if (files.loaded) {
        wakeUp();
        return;
      }
      files.whenLoaded(function () {
        callUserCallback(wakeUp);
      });
    });
  },

  // A turn of the browser's event loop, and back: a message to the page
  // itself (no timer, which a browser slows down when they follow each other).
  paint13_page_yield__deps: ['$callUserCallback'],
  paint13_page_yield: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      if (!Module.paint13YieldChannel) {
        Module.paint13YieldChannel = new MessageChannel();
        Module.paint13YieldChannel.port1.onmessage = function () {
          var wake = Module.paint13YieldWake;
          Module.paint13YieldWake = null;
          if (wake) callUserCallback(wake);
        };
      }
      Module.paint13YieldWake = wakeUp;
      Module.paint13YieldChannel.port2.postMessage(0);
    });
  },

  paint13_page_replay: function (started) {
    Module.paint13Replaying = started !== 0;
    if (Module['onReplay']) Module['onReplay'](started !== 0);
    var slice = Module['paint13ReplaySliceMs'];
    return typeof slice === 'number' && slice >= 0 ? slice : 30;
  },

  paint13_page_end_wait: function (waiting) {
    if (Module['onEndWait']) Module['onEndWait'](waiting !== 0);
  },

  paint13_page_session_rest: function () {
    if (Module.paint13Session) Module.paint13Session.rested();
  },

  paint13_page_step: function () {
    if (Module.paint13Session) Module.paint13Session.stepped();
  },

  paint13_page_session_failed: function () {
    if (Module.paint13Session) Module.paint13Session.failed();
  },

  paint13_page_session_end: function (clean) {
    if (Module.paint13Session) Module.paint13Session.ended(clean !== 0);
  },

  paint13_page_input: function () {
    if (Module.paint13InputWake) Module.paint13InputWake();
  },

  paint13_page_files_changed: function () {
    Module.paint13Files.sync();
  },

  // Hands the page the PNG files of a screenshot, one call each: Module.onScreenshot
  // gets [{name, head, scanlines}, ...] (page_png.h: the page compresses the
  // scanlines and puts the image data after the head).
  paint13_page_screenshot: function (name, head, headSize, scanlines, scanlinesSize, last) {
    var files = Module.paint13Screenshot || (Module.paint13Screenshot = []);
    files.push({
      name: UTF8ToString(name),
      head: HEAPU8.slice(head, head + headSize),
      scanlines: HEAPU8.slice(scanlines, scanlines + scanlinesSize),
    });
    if (!last) return;
    Module.paint13Screenshot = null;
    if (Module['onScreenshot']) Module['onScreenshot'](files);
  },

  paint13_page_status: function (text, colour, rgb, unsaved) {
    if (Module['onStatus'])
      Module['onStatus']({
        text: UTF8ToString(text),
        colour: colour,
        rgb: rgb,
        unsaved: unsaved !== 0,
      });
  },

  paint13_page_note: function (text) {
    if (Module['onNote']) Module['onNote'](UTF8ToString(text));
  },

  paint13_page_prompt: function (open) {
    if (Module['onPromptChanged']) Module['onPromptChanged'](open !== 0);
  },

  // `console`: the text screen the program ended on, in UTF-8.
  paint13_page_ended: function (status, console) {
    Module.paint13Files.sync();
    if (Module['onEditorEnded']) Module['onEditorEnded'](status, UTF8ToString(console));
  },
});
