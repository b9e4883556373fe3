// The page around the editor: sizes its canvas as the program lays it
// out, hands the mouse, the keyboard and pasted text to it, lists the files of its
// working folder with a download link each, and puts files that are
// dropped on the page (or picked with the file button) into that folder
// under their own names. Names are kept as they are (UTF-8 in the folder,
// as the editor's names are on disk); a name that the editor's keyboard
// cannot type is listed with a note. Loaded before paint13.js, which picks up the
// Module object set up here.
'use strict';

(function () {
  var canvas = document.getElementById('screen');
  var area = document.getElementById('screen-area');
  var notice = document.getElementById('notice');
  var endedBox = document.getElementById('ended');
  var fileList = document.getElementById('file-list');
  var fileButton = document.getElementById('add-file');
  var message = document.getElementById('message');

  var ready = false;  // the program's functions can be called
  var ended = false;
  var heldButtons = 0;  // mouse buttons pressed on the canvas and not yet released
  var encoder = new TextEncoder();
  var downloadUrls = [];

  // --- The canvas's size: the program's scaling rule, as in its window ----

  // The program lays the frame out in the screen area (the largest
  // whole-number scale that fits); the area centres the canvas.
  function layOut() {
    if (!ready) return;
    var at = Module._paint13_fit_frame(area.clientWidth, area.clientHeight, 0) >> 2;
    canvas.style.width = Module.HEAP32[at + 2] + 'px';
    canvas.style.height = Module.HEAP32[at + 3] + 'px';
    canvas.dataset.scale = String(Module.HEAP32[at + 4]);
  }
  window.addEventListener('resize', layOut);

  // --- The mouse ------------------------------------------------------------

  // The program finds the frame pixel under the mouse, from its place on
  // the canvas.
  function movePointer(e) {
    var r = canvas.getBoundingClientRect();
    Module._paint13_pointer_at(e.clientX - r.left, e.clientY - r.top);
  }

  canvas.addEventListener('mousedown', function (e) {
    e.preventDefault();  // no text selection, no drag; the focus is set here
    canvas.focus();
    if (!ready || ended || e.button > 2) return;
    movePointer(e);
    heldButtons |= 1 << e.button;
    Module._paint13_button(e.button, 1);
  });
  // Over the canvas, and anywhere while a button pressed on it is held.
  window.addEventListener('mousemove', function (e) {
    if (!ready || ended) return;
    if (e.target === canvas || heldButtons !== 0) movePointer(e);
  });
  window.addEventListener('mouseup', function (e) {
    if (!ready || ended || e.button > 2 || (heldButtons & (1 << e.button)) === 0) return;
    movePointer(e);
    heldButtons &= ~(1 << e.button);
    Module._paint13_button(e.button, 0);
  });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // --- The keyboard ---------------------------------------------------------

  // Keys the browser keeps for itself: reload, full screen, its tools, and
  // whatever goes with Ctrl or Meta.
  function browserKey(e) {
    return e.ctrlKey || e.metaKey || e.key === 'F5' || e.key === 'F11' || e.key === 'F12';
  }

  // Writes the event's code and key, each ended by a zero byte, where the
  // program reads them.
  function putKeyText(e) {
    var size = Module._paint13_key_text_size();
    var at = Module._paint13_key_text();
    var bytes = encoder.encode(e.code + '\0' + e.key + '\0');
    if (bytes.length > size) bytes = encoder.encode(e.code + '\0\0');
    if (bytes.length > size) return false;
    Module.HEAPU8.set(bytes, at);
    return true;
  }

  // Whether the editor has the focus: a button, a link or the file picker
  // with the focus keeps its keys.
  function editorFocused() {
    var focus = document.activeElement;
    return !focus || focus === document.body || focus === canvas;
  }

  // The keys that paste: the browser's paste event that follows them types
  // the clipboard's text, and they themselves never reach the editor (nor
  // their release).
  var pasteKeysDown = {};
  function pasteKey(e) {
    return ((e.ctrlKey || e.metaKey) && !e.altKey && e.code === 'KeyV') ||
           (e.shiftKey && !e.ctrlKey && !e.altKey && e.code === 'Insert');
  }

  function key(e, down) {
    if (!ready || ended || e.isComposing) return;
    if (!editorFocused()) return;
    if (down && pasteKey(e)) {
      pasteKeysDown[e.code] = true;
      return;
    }
    if (!down && pasteKeysDown[e.code]) {
      delete pasteKeysDown[e.code];
      return;
    }
    if (!putKeyText(e)) return;
    var mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
    var taken = Module._paint13_key(down ? 1 : 0, mods) !== 0;
    // Tab among them: the focus stays on the editor.
    if (taken && !browserKey(e)) e.preventDefault();
  }
  window.addEventListener('keydown', function (e) { key(e, true); });
  window.addEventListener('keyup', function (e) { key(e, false); });

  // The first line of the text pasted is typed for the user, as in the
  // window; the program takes the code page 437 characters of it.
  document.addEventListener('paste', function (e) {
    if (!ready || ended || !editorFocused() || !e.clipboardData) return;
    e.preventDefault();
    var line = e.clipboardData.getData('text/plain').split(/\r\n|\r|\n/)[0];
    var size = Module._paint13_paste_text_size();
    var bytes = encoder.encode(line);
    if (bytes.length >= size) {
      // Cut at a character's first byte, leaving room for the zero byte.
      var end = size - 1;
      while (end > 0 && (bytes[end] & 0xC0) === 0x80) end -= 1;
      bytes = bytes.subarray(0, end);
    }
    var at = Module._paint13_paste_text();
    Module.HEAPU8.set(bytes, at);
    Module.HEAPU8[at + bytes.length] = 0;
    Module._paint13_paste();
  });

  window.addEventListener('blur', function () {
    heldButtons = 0;
    pasteKeysDown = {};
    if (ready && !ended) Module._paint13_focus_lost();
  });

  // --- Files ----------------------------------------------------------------

  function say(text) {
    message.textContent = text;
  }

  // Whether the editor can be given `name` by typing it: at most 255
  // characters, each of them in code page 437 and no control character,
  // and no backslash (a typed one goes between folders).
  function typeable(name) {
    if (typeof Module._paint13_cp437_code !== 'function') return true;
    var count = 0;
    for (var ch of name) {
      count += 1;
      if (ch === '\\' || Module._paint13_cp437_code(ch.codePointAt(0)) === 0) return false;
    }
    return count <= 255;
  }

  function listFiles() {
    downloadUrls.forEach(function (url) { URL.revokeObjectURL(url); });
    downloadUrls = [];
    fileList.textContent = '';
    var files = Module.paint13Files.list();
    if (files.length === 0) {
      var none = document.createElement('li');
      none.textContent = 'none yet (S saves one)';
      fileList.appendChild(none);
    }
    files.forEach(function (f) {
      var item = document.createElement('li');
      var link = document.createElement('a');
      var url = URL.createObjectURL(new Blob([Module.paint13Files.read(f.name)],
                                             { type: 'application/octet-stream' }));
      downloadUrls.push(url);
      link.href = url;
      link.download = f.name;
      link.textContent = f.name;
      link.title = 'Download ' + f.name;
      var size = document.createElement('span');
      size.className = 'size';
      size.textContent = ' ' + f.size + ' bytes';
      item.appendChild(link);
      item.appendChild(size);
      if (!typeable(f.name)) {
        var note = document.createElement('span');
        note.className = 'note';
        note.textContent = ' (its name cannot be typed in the editor: rename it to load it)';
        item.appendChild(note);
      }
      fileList.appendChild(item);
    });
  }

  function addFiles(fileObjects) {
    Array.prototype.forEach.call(fileObjects, function (file) {
      if (!Module.paint13Files.goodName(file.name)) {
        say('"' + file.name + '" cannot be loaded by that name; rename it first.');
        return;
      }
      file.arrayBuffer().then(function (buffer) {
        Module.paint13Files.write(file.name, new Uint8Array(buffer));
        say(typeable(file.name) ? 'Added ' + file.name + ': L and its name load it.'
                                : 'Added ' + file.name + ', but its name cannot be typed in the editor: ' +
                                      'rename it and add it again to load it.');
      }, function (err) {
        say('Cannot read ' + file.name + ': ' + err);
      });
    });
  }

  fileButton.addEventListener('change', function () {
    addFiles(fileButton.files);
    fileButton.value = '';
    canvas.focus();
  });
  document.addEventListener('dragover', function (e) {
    e.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', function (e) {
    if (e.relatedTarget === null) document.body.classList.remove('dragging');
  });
  document.addEventListener('drop', function (e) {
    e.preventDefault();
    document.body.classList.remove('dragging');
    if (e.dataTransfer && e.dataTransfer.files.length > 0) addFiles(e.dataTransfer.files);
  });
  // Whatever a save left to copy goes to IndexedDB before the page goes.
  window.addEventListener('pagehide', function () {
    if (Module.paint13Files) Module.paint13Files.sync();
  });

  // --- Screenshots and the recording ----------------------------------------

  function download(name, bytes, type) {
    var url = URL.createObjectURL(new Blob([bytes], { type: type }));
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }

  // The editor makes both pictures at its next poll and hands them over
  // (Module.onScreenshot below).
  document.getElementById('screenshot').addEventListener('click', function () {
    canvas.focus();
    if (ready && !ended) Module._paint13_screenshot();
  });
  // The session since the page started, as a script: paint13-script replays it.
  document.getElementById('record').addEventListener('click', function () {
    canvas.focus();
    if (!ready) return;
    var at = Module._paint13_recording_text();
    var size = Module._paint13_recording_size();
    download('paint13-session.script', Module.HEAPU8.slice(at, at + size), 'text/plain');
  });

  // --- The program ----------------------------------------------------------

  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    onRuntimeInitialized: function () {
      ready = true;
      layOut();
      notice.hidden = true;
      canvas.focus();
    },
    onFirstFrame: function (ms) {
      window.paint13FirstFrameMs = ms;
      console.log('paint13: first frame ' + ms.toFixed(1) + ' ms after the page began to load');
    },
    onFilesChanged: listFiles,
    onScreenshot: function (files) {
      files.forEach(function (f) { download(f.name, f.bytes, 'image/png'); });
      say('Screenshot: ' + files.map(function (f) { return f.name; }).join(' and '));
    },
    onEditorEnded: function (status) {
      ended = true;
      endedBox.hidden = false;
      window.paint13ExitStatus = status;
    },
    onAbort: function (what) {
      ended = true;
      notice.hidden = false;
      notice.textContent = 'The editor stopped: ' + what;
    },
  };
  if (typeof WebAssembly !== 'object') notice.textContent = 'This browser cannot run WebAssembly.';
})();
