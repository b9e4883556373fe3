// The page around the editor: places its canvas as the program lays it
// out (a whole number of device pixels per frame pixel, whatever the zoom),
// hands the pointer (mouse, touch, pen), the keyboard and pasted text to it, offers the
// keys a touch keyboard lacks and a text field for the on-screen keyboard
// while a prompt of the editor is open (its Enter, and the keyboard's done
// key, end the prompt as the page's Enter does), magnifies what a finger
// touches on the screen, shows the picture's status beside the screen, lists
// the files of its working
// folder with a download link and a delete button each, and puts files that
// are dropped on the page (or picked with the file button) into that folder
// under their own names. Names are kept as they are (UTF-8 in the folder,
// as the editor's names are on disk); a name that the editor's keyboard
// cannot type is listed with a note. When the editor ends, the page shows
// the text screen it ended on; when it ends with the picture unsaved, the
// page first waits on its last screen for Ctrl+Z or Undo (back into the
// editor), Enter or Esc (the end). The session kept for recovery, and the
// Restore key, are page_session.js's; the page starts it after the first
// frame, and hands it Ctrl+R while a session is offered. A service worker keeps the page for use
// without a network. Loaded before paint13.js, which picks up the Module
// object set up here; the code of the file list's pictures
// (page_pictures.js) comes once the editor's first frame is there.
//
// The keys: while the screen (or the prompt's text field) has the focus,
// every key goes to the editor, Tab included, except Shift+Tab (which the
// editor gives no character): it leaves the screen for the page's controls
// before it, the file list last. Esc there, or any use of them, gives the
// keys back to the editor.
'use strict';

(function () {
  var canvas = document.getElementById('screen');
  var area = document.getElementById('screen-area');
  var notice = document.getElementById('notice');
  var endedBox = document.getElementById('ended');
  var consoleText = document.getElementById('console-text');
  var restartButton = document.getElementById('restart');
  var keysRow = document.getElementById('keys');
  var typeField = document.getElementById('type-field');
  var typeForm = document.getElementById('type-form');
  var magnifier = document.getElementById('magnifier');
  var statusBox = document.getElementById('status');
  var statusSwatch = document.getElementById('status-swatch');
  var statusText = document.getElementById('status-text');
  var statusNote = document.getElementById('status-note');
  var panel = document.getElementById('panel');
  var helpToggle = document.getElementById('help-toggle');
  var fileList = document.getElementById('file-list');
  var fileButton = document.getElementById('add-file');
  var message = document.getElementById('message');

  var ready = false; // the program's functions can be called
  var ended = false;
  // The editor ended with the picture unsaved and waits on its last
  // screen: Ctrl+Z or Undo goes back, Enter or Esc ends; nothing else
  // reaches it.
  var endWaiting = false;
  var session = window.paint13Session;
  var promptOpen = false; // as the program last said
  var encoder = new TextEncoder();
  var downloadUrls = [];

  // What index.html started at once: the WebAssembly being compiled and
  // the database being opened.
  var start = window.paint13Start;

  // --- The canvas's place: the program's scaling rule, in device pixels --------

  // The program lays the frame out in the screen area: the largest whole
  // number of device pixels per frame pixel that fits, centred on whole
  // device pixels. The canvas takes that place in CSS pixels.
  function layOut() {
    if (!ready) return;
    var r = area.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    var at = Module._paint13_fit_frame(r.left, r.top, r.width, r.height, ratio, 0) >> 3;
    var layout = Module.HEAPF64;
    canvas.style.left = layout[at] + 'px';
    canvas.style.top = layout[at + 1] + 'px';
    canvas.style.width = layout[at + 2] + 'px';
    canvas.style.height = layout[at + 3] + 'px';
    canvas.dataset.scale = String(layout[at + 4]);
    canvas.dataset.devicePixels = layout[at + 5] + 'x' + layout[at + 6];
  }
  window.addEventListener('resize', layOut);
  if (typeof ResizeObserver === 'function') new ResizeObserver(layOut).observe(area);
  // A change of zoom or of screen changes the device pixels per CSS pixel.
  function followRatio() {
    if (!window.matchMedia) return;
    var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    var changed = function () {
      layOut();
      followRatio();
    };
    if (query.addEventListener) query.addEventListener('change', changed, { once: true });
    else query.addListener(changed);
  }
  followRatio();

  // --- The pointer: mouse, touch and pen ---------------------------------------

  // Buttons the program was told are down, as PointerEvent.buttons has
  // them, and each one's DOM number (0 left, 1 middle, 2 right).
  var heldButtons = 0;
  var BUTTONS = [
    [1, 0],
    [4, 1],
    [2, 2],
  ];

  // Where every pointer event reaches the program: the pointer's place (the
  // program finds the frame pixel under it), then the buttons that went down
  // or up. A finger or a pen's tip is the left button. Without an event,
  // only the buttons change.
  function forwardPointer(e, buttons) {
    if (!ready || ended || endWaiting) return;
    if (e) {
      var r = canvas.getBoundingClientRect();
      Module._paint13_pointer_at(e.clientX - r.left, e.clientY - r.top);
    }
    BUTTONS.forEach(function (b) {
      if (((buttons ^ heldButtons) & b[0]) !== 0)
        Module._paint13_button(b[1], (buttons & b[0]) !== 0 ? 1 : 0);
    });
    heldButtons = buttons;
  }

  // Whether the last pointer used on the page was a finger or a pen: the
  // page then raises the on-screen keyboard for the editor's prompts.
  var touchUser = !!(window.matchMedia && matchMedia('(pointer: coarse)').matches);
  document.addEventListener(
    'pointerdown',
    function (e) {
      touchUser = e.pointerType === 'touch' || e.pointerType === 'pen';
    },
    true,
  );

  canvas.addEventListener('pointerdown', function (e) {
    if (!e.isPrimary) return; // a second finger
    e.preventDefault(); // no text selection, no drag, no mouse events after a touch
    focusEditor();
    // The canvas keeps the pointer while a button or a finger is down, wherever it goes.
    if (canvas.setPointerCapture) canvas.setPointerCapture(e.pointerId);
    forwardPointer(e, e.buttons & 7);
    if (e.pointerType === 'touch' || e.pointerType === 'pen') magnify(e);
  });
  canvas.addEventListener('pointermove', function (e) {
    if (!e.isPrimary) return;
    forwardPointer(e, e.buttons & 7);
    if (magnified) magnify(e);
  });
  canvas.addEventListener('pointerup', function (e) {
    if (!e.isPrimary) return;
    forwardPointer(e, e.buttons & 7);
    unmagnify();
  });
  canvas.addEventListener('pointercancel', function (e) {
    if (!e.isPrimary) return;
    forwardPointer(null, 0);
    unmagnify();
  });
  canvas.addEventListener('lostpointercapture', function (e) {
    if (!e.isPrimary) return;
    if (heldButtons !== 0) forwardPointer(null, 0);
    unmagnify();
  });

  // --- The magnifier ----------------------------------------------------------

  // While a finger or a pen touches the screen, the frame around it is
  // shown enlarged above it (below it, near the top), so that the smallest
  // cells and swatches can be aimed at: MAGNIFIED_COLUMNS x MAGNIFIED_ROWS
  // frame pixels, each a square of whole device pixels, at least 6 CSS
  // pixels and three times the screen's own; the frame pixel under the
  // finger, the one the program puts its pointer on, in the middle and
  // outlined. It is drawn from the canvas, anew with each frame, and takes
  // no input: the program gets what it gets without it.
  var MAGNIFIED_COLUMNS = 25;
  var MAGNIFIED_ROWS = 15;
  var MAGNIFIER_GAP = 48; // CSS pixels between it and the finger
  var magnified = null; // where the finger is, in the viewport

  function magnify(e) {
    magnified = { x: e.clientX, y: e.clientY };
    drawMagnifier();
  }
  function unmagnify() {
    magnified = null;
    magnifier.hidden = true;
  }

  function drawMagnifier() {
    if (!magnified || !ready || ended) return;
    var r = canvas.getBoundingClientRect();
    if (r.width === 0 || r.height === 0) return;
    var at = Module._paint13_frame_pixel_at(magnified.x - r.left, magnified.y - r.top);
    var fx = at % 320;
    var fy = (at - fx) / 320;
    var ratio = window.devicePixelRatio || 1;
    var zoom = Math.max(1, Math.round(Math.max(6, (3 * r.width) / 320) * ratio));
    var w = MAGNIFIED_COLUMNS * zoom;
    var h = MAGNIFIED_ROWS * zoom;
    if (magnifier.width !== w) magnifier.width = w;
    if (magnifier.height !== h) magnifier.height = h;
    var cssW = w / ratio;
    var cssH = h / ratio;
    magnifier.style.width = cssW + 'px';
    magnifier.style.height = cssH + 'px';

    var c = magnifier.getContext('2d');
    c.imageSmoothingEnabled = false;
    c.fillStyle = '#000';
    c.fillRect(0, 0, w, h);
    var left = fx - (MAGNIFIED_COLUMNS - 1) / 2;
    var top = fy - (MAGNIFIED_ROWS - 1) / 2;
    var x0 = Math.max(0, left);
    var y0 = Math.max(0, top);
    var x1 = Math.min(320, left + MAGNIFIED_COLUMNS);
    var y1 = Math.min(200, top + MAGNIFIED_ROWS);
    c.drawImage(
      canvas,
      x0,
      y0,
      x1 - x0,
      y1 - y0,
      (x0 - left) * zoom,
      (y0 - top) * zoom,
      (x1 - x0) * zoom,
      (y1 - y0) * zoom,
    );
    // The touched pixel: a white frame in a black one, around its square.
    var line = Math.max(1, Math.round(ratio));
    var mx = ((MAGNIFIED_COLUMNS - 1) / 2) * zoom;
    var my = ((MAGNIFIED_ROWS - 1) / 2) * zoom;
    c.lineWidth = line;
    c.strokeStyle = '#000';
    c.strokeRect(mx - 1.5 * line, my - 1.5 * line, zoom + 3 * line, zoom + 3 * line);
    c.strokeStyle = '#fff';
    c.strokeRect(mx - 0.5 * line, my - 0.5 * line, zoom + line, zoom + line);

    // Its place: centred over the finger, clear of it, inside the viewport.
    var border = 2;
    var outerW = cssW + 2 * border;
    var outerH = cssH + 2 * border;
    var x = magnified.x - outerW / 2;
    var y = magnified.y - MAGNIFIER_GAP - outerH;
    if (y < 0) y = magnified.y + MAGNIFIER_GAP;
    x = Math.max(0, Math.min(x, document.documentElement.clientWidth - outerW));
    y = Math.max(0, Math.min(y, document.documentElement.clientHeight - outerH));
    magnifier.style.left = Math.round(x * ratio) / ratio + 'px';
    magnifier.style.top = Math.round(y * ratio) / ratio + 'px';
    magnifier.dataset.x = String(fx);
    magnifier.dataset.y = String(fy);
    magnifier.dataset.zoom = String(zoom);
    magnifier.hidden = false;
  }
  canvas.addEventListener('contextmenu', function (e) {
    e.preventDefault();
  });

  // --- The keyboard ---------------------------------------------------------

  // Keys the browser keeps for itself: reload, full screen, its tools, and
  // whatever goes with Ctrl or Meta.
  function browserKey(e) {
    return e.ctrlKey || e.metaKey || e.key === 'F5' || e.key === 'F11' || e.key === 'F12';
  }

  // Gives the keys back to the editor: to the text field while a prompt is
  // open for a touch user (which raises the on-screen keyboard), else to
  // the screen.
  function focusEditor() {
    var target = promptOpen && touchUser && !ended ? typeField : canvas;
    if (document.activeElement !== target) target.focus({ preventScroll: true });
  }

  // Writes a key's code and key, each ended by a zero byte, where the
  // program reads them.
  function putKeyText(code, key) {
    var size = Module._paint13_key_text_size();
    var at = Module._paint13_key_text();
    var bytes = encoder.encode(code + '\0' + key + '\0');
    if (bytes.length > size) bytes = encoder.encode(code + '\0\0');
    if (bytes.length > size) return false;
    Module.HEAPU8.set(bytes, at);
    return true;
  }

  // Whether the editor has the keys from the keyboard's events: the screen
  // has the focus (or nothing has). A button, a link or the file picker
  // with the focus keeps its keys; the prompt's text field hands the
  // editor what it types as its text changes, and its Enter (below).
  function editorFocused() {
    var focus = document.activeElement;
    return !focus || focus === document.body || focus === canvas;
  }

  // The keys that paste: the browser's paste event that follows them types
  // the clipboard's text, and they themselves never reach the editor (nor
  // their release).
  var pasteKeysDown = {};
  function pasteKey(e) {
    return (
      ((e.ctrlKey || e.metaKey) && !e.altKey && e.code === 'KeyV') ||
      (e.shiftKey && !e.ctrlKey && !e.altKey && e.code === 'Insert')
    );
  }

  // Ctrl+Z (Cmd+Z on a Mac) undoes: 0; Ctrl+Y and Ctrl+Shift+Z (Cmd
  // likewise) redo: 1; any other key: -1. The letter as the layout has it.
  var rewindKeysDown = {};
  function rewindKey(e) {
    if (!(e.ctrlKey || e.metaKey) || e.altKey) return -1;
    var letter = (e.key || '').toLowerCase();
    if (letter === 'z') return e.shiftKey ? 1 : 0;
    if (letter === 'y' && !e.shiftKey) return 1;
    return -1;
  }

  // While the editor waits after an end with the picture unsaved: a fresh
  // press of Ctrl+Z goes back, of Enter or Esc ends (the Esc held to end
  // the editor still repeats); every key is the page's.
  function endWaitKey(e, down) {
    e.preventDefault();
    if (!down) {
      delete rewindKeysDown[e.code];
      return;
    }
    if (e.repeat) return;
    var plain = !e.ctrlKey && !e.metaKey && !e.altKey && !e.shiftKey;
    if (rewindKey(e) === 0) {
      rewindKeysDown[e.code] = true;
      Module._paint13_end_answer(1);
    } else if (plain && (e.key === 'Enter' || e.key === 'Escape')) {
      Module._paint13_end_answer(0);
    }
  }

  function key(e, down) {
    if (!ready || ended || e.isComposing) return;
    if (endWaiting && editorFocused()) {
      endWaitKey(e, down);
      return;
    }
    if (!editorFocused()) {
      // Esc on the page's controls gives the keys back to the editor.
      if (down && e.key === 'Escape' && (panel.contains(e.target) || keysRow.contains(e.target))) {
        e.preventDefault();
        focusEditor();
      }
      return;
    }
    // Ctrl+R while a session is offered restores it (else it is the
    // browser's reload).
    if (down && session && session.restoreKey(e)) {
      rewindKeysDown[e.code] = true;
      e.preventDefault();
      return;
    }
    // Undo and redo are the page's keys: the editor never sees them, nor
    // their release. A held key asks again at each repeat.
    if (down && rewindKey(e) >= 0) {
      rewindKeysDown[e.code] = true;
      e.preventDefault();
      Module._paint13_rewind(rewindKey(e));
      return;
    }
    if (!down && rewindKeysDown[e.code]) {
      delete rewindKeysDown[e.code];
      return;
    }
    if (down && pasteKey(e)) {
      pasteKeysDown[e.code] = true;
      return;
    }
    if (!down && pasteKeysDown[e.code]) {
      delete pasteKeysDown[e.code];
      return;
    }
    // Shift+Tab leaves the screen; the editor gives it no character.
    if (e.key === 'Tab' && e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) return;
    if (!putKeyText(e.code, e.key)) return;
    var mods =
      (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
    var taken = Module._paint13_key(down ? 1 : 0, mods) !== 0;
    // Tab among them: the focus stays on the editor. (A key that an
    // on-screen keyboard sends without a meaning is not taken: its text
    // comes as the field's input.)
    if (taken && !browserKey(e)) e.preventDefault();
  }
  window.addEventListener('keydown', function (e) {
    key(e, true);
  });
  window.addEventListener('keyup', function (e) {
    key(e, false);
  });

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
      while (end > 0 && (bytes[end] & 0xc0) === 0x80) end -= 1;
      bytes = bytes.subarray(0, end);
    }
    var at = Module._paint13_paste_text();
    Module.HEAPU8.set(bytes, at);
    Module.HEAPU8[at + bytes.length] = 0;
    Module._paint13_paste();
  });

  // A key pressed and released for the user: an on-page key, or a
  // character from the on-screen keyboard (`code` empty: no key of the PC).
  function pressKey(code, keyName) {
    if (!ready || ended) return;
    if (endWaiting) {
      if (keyName === 'Enter' || keyName === 'Escape') Module._paint13_end_answer(0);
      return;
    }
    if (!putKeyText(code, keyName)) return;
    Module._paint13_key(1, 0);
    putKeyText(code, keyName);
    Module._paint13_key(0, 0);
  }

  // The row of keys: a press never takes the focus from the editor.
  Array.prototype.forEach.call(keysRow.querySelectorAll('button[data-code]'), function (button) {
    button.addEventListener('pointerdown', function (e) {
      e.preventDefault();
    });
    button.addEventListener('click', function () {
      pressKey(button.dataset.code, button.dataset.key);
      focusEditor();
    });
  });

  // The text field of the on-screen keyboard holds a few characters of its
  // own, so that its Backspace always has one to delete. Whenever its text
  // changes, what was taken from the end of it goes to the editor as
  // Backspaces and what was added as characters (Enter as Enter): so a word
  // that the keyboard is still composing, or corrects, reaches the editor
  // as it changes. Once nothing is being composed the field is set back.
  var FIELD_TEXT = '~~';
  var fieldSeen = FIELD_TEXT; // the field's text as the editor has it
  function resetField() {
    typeField.value = fieldSeen = FIELD_TEXT;
    typeField.setSelectionRange(FIELD_TEXT.length, FIELD_TEXT.length);
  }
  function takeField(composing) {
    var text = typeField.value;
    var same = 0;
    while (same < fieldSeen.length && same < text.length && text[same] === fieldSeen[same])
      same += 1;
    for (var i = same; i < fieldSeen.length; i++) pressKey('Backspace', 'Backspace');
    for (var ch of text.slice(same)) {
      if (ch === '\n' || ch === '\r') pressKey('Enter', 'Enter');
      else pressKey('', ch);
    }
    fieldSeen = text;
    if (!composing) resetField();
  }
  typeField.addEventListener('input', function (e) {
    takeField(e.isComposing);
  });
  // The field's Enter ends the prompt, as the page's Enter does, however
  // the keyboard gives it: a key (an on-screen keyboard's done key, too), a
  // line break it would insert, or the submit of the field's form. One press
  // arrives by one of them, or by several in the same turn: it is one Enter.
  var enterTaken = false;
  function fieldEnter() {
    if (enterTaken) return;
    enterTaken = true;
    setTimeout(function () {
      enterTaken = false;
    }, 0);
    takeField(false); // what was typed before it first
    pressKey('Enter', 'Enter');
  }
  typeField.addEventListener('keydown', function (e) {
    if (e.isComposing || (e.key !== 'Enter' && e.keyCode !== 13)) return;
    e.preventDefault();
    fieldEnter();
  });
  typeField.addEventListener('beforeinput', function (e) {
    if (e.inputType !== 'insertLineBreak' && e.inputType !== 'insertParagraph') return;
    e.preventDefault();
    fieldEnter();
  });
  typeForm.addEventListener('submit', function (e) {
    e.preventDefault();
    fieldEnter();
  });
  typeField.addEventListener('compositionend', function () {
    takeField(false);
  });
  typeField.addEventListener('focus', resetField);
  typeField.addEventListener('blur', function (e) {
    if (e.relatedTarget !== canvas) letGo();
  });

  // The program says when a prompt opens and closes.
  function promptChanged(open) {
    promptOpen = open;
    document.body.classList.toggle('prompt-open', open);
    if (open && touchUser) {
      resetField();
      focusEditor();
    } else if (!open && document.activeElement === typeField) {
      canvas.focus({ preventScroll: true });
    }
  }

  // Keys and buttons held when the focus leaves the editor are let go (a
  // button still held presses again with the pointer's next move).
  function letGo() {
    heldButtons = 0;
    pasteKeysDown = {};
    if (ready && !ended) Module._paint13_focus_lost();
  }
  canvas.addEventListener('blur', function (e) {
    if (e.relatedTarget !== typeField) letGo();
  });
  window.addEventListener('blur', letGo);

  // --- The picture's status ----------------------------------------------------

  // The program tells the status whenever it changes, and after a save or a
  // load what was written or read, which shows in its place for a while.
  var NOTE_MS = 3000;
  var noteTimer = 0;
  function showStatus(status) {
    statusText.textContent = status.text;
    statusSwatch.style.backgroundColor = '#' + (0x1000000 + status.rgb).toString(16).slice(1);
    statusSwatch.title = 'colour ' + status.colour;
    statusBox.dataset.colour = String(status.colour);
    statusBox.dataset.unsaved = String(status.unsaved);
    if (session) session.unsavedNow();
  }
  // A line that stands in the status's place until it is taken back (''):
  // a session offered for restoring, the editor's end with the picture
  // unsaved.
  var statusStanding = document.getElementById('status-standing');
  function showStanding(text) {
    statusStanding.textContent = text;
    statusStanding.title = text;
    statusBox.classList.toggle('standing', text !== '');
  }
  function showNote(text) {
    statusNote.textContent = text;
    statusBox.classList.add('noting');
    clearTimeout(noteTimer);
    noteTimer = setTimeout(function () {
      statusBox.classList.remove('noting');
    }, NOTE_MS);
  }

  // --- The legend -------------------------------------------------------------

  // Shown unless hidden on request, which is remembered (index.html reads
  // the setting before the text is first laid out).
  var HELP_SETTING = 'paint13.help';
  var root = document.documentElement;
  function showHelp(shown) {
    root.classList.toggle('help-hidden', !shown);
    helpToggle.textContent = shown ? 'Hide help' : 'Help';
    helpToggle.setAttribute('aria-expanded', String(shown));
  }
  window.paint13Started = function () {
    showHelp(!root.classList.contains('help-hidden'));
    whenPageLoaded(keepForOffline);
  };
  if (!root.classList.contains('starting')) window.paint13Started();
  helpToggle.addEventListener('pointerdown', function (e) {
    e.preventDefault();
  });
  helpToggle.addEventListener('click', function () {
    var shown = root.classList.contains('help-hidden');
    showHelp(shown);
    try {
      localStorage.setItem(HELP_SETTING, shown ? 'shown' : 'hidden');
    } catch (e) {
      // (kept for this visit only)
    }
    focusEditor();
  });

  // --- The pictures' code ----------------------------------------------------

  // page_pictures.js, which no first frame needs: asked for with the first
  // thing that does (the file list, an added file, a screenshot), which
  // waits for it.
  var picturesWaiting = null;
  function withPictures(fn) {
    if (window.paint13Pictures) {
      fn();
      return;
    }
    if (picturesWaiting) {
      picturesWaiting.push(fn);
      return;
    }
    picturesWaiting = [fn];
    var script = document.createElement('script');
    script.src = 'page_pictures.js';
    script.addEventListener('load', function () {
      var waiting = picturesWaiting;
      picturesWaiting = null;
      waiting.forEach(function (f) {
        f();
      });
    });
    script.addEventListener('error', function () {
      picturesWaiting = null;
      console.warn('paint13: the pictures of the file list cannot be loaded');
    });
    document.head.appendChild(script);
  }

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

  function element(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // A file's line: its download link and size, the note on a name that
  // cannot be typed, and its delete button, which asks first.
  function fileItem(f) {
    var item = element('li');
    var link = element('a', '', f.name);
    var bytes = Module.paint13Files.read(f.name);
    var url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    downloadUrls.push(url);
    link.href = url;
    link.download = f.name;
    link.title = 'Download ' + f.name;
    item.appendChild(link);
    var size = element('span', 'size', f.size + ' bytes');
    item.appendChild(size);
    window.paint13Pictures.decorate(item, f.name, bytes, size);
    if (!typeable(f.name)) {
      item.appendChild(
        element('span', 'note', '(its name cannot be typed in the editor: rename it to load it)'),
      );
    }
    if (Module.paint13Files.notKept[f.name]) {
      item.classList.add('not-kept');
      item.appendChild(
        element(
          'span',
          'note',
          '(not kept: this browser refused to store it; download it to keep it)',
        ),
      );
    }
    var remove = element('button', 'delete', 'Delete');
    remove.type = 'button';
    remove.setAttribute('aria-label', 'Delete ' + f.name);
    remove.addEventListener('click', function () {
      askToDelete(item, f.name, remove);
    });
    item.appendChild(remove);
    return item;
  }

  function askToDelete(item, name, remove) {
    remove.hidden = true;
    var ask = element('span', 'confirm', 'Delete ' + name + ' from this browser? ');
    var yes = element('button', 'confirm-delete', 'Delete');
    var no = element('button', 'keep', 'Keep');
    yes.type = no.type = 'button';
    ask.appendChild(yes);
    ask.appendChild(no);
    item.appendChild(ask);
    yes.addEventListener('click', function () {
      try {
        Module.paint13Files.remove(name);
        say('Deleted ' + name + '.');
      } catch (err) {
        say('Cannot delete ' + name + ': ' + err);
      }
      listFiles();
      focusEditor();
    });
    no.addEventListener('click', function () {
      ask.remove();
      remove.hidden = false;
      focusEditor();
    });
    yes.focus({ preventScroll: true });
  }

  function listFiles() {
    withPictures(drawFileList);
  }
  function drawFileList() {
    downloadUrls.forEach(function (url) {
      URL.revokeObjectURL(url);
    });
    downloadUrls = [];
    fileList.textContent = '';
    var files = Module.paint13Files.list();
    window.paint13Pictures.listing(
      files.map(function (f) {
        return f.name;
      }),
    );
    if (files.length === 0) fileList.appendChild(element('li', '', 'none yet (S saves one)'));
    files.forEach(function (f) {
      fileList.appendChild(fileItem(f));
    });
  }

  // After a download, the keys go back to the editor.
  fileList.addEventListener('click', function (e) {
    if (e.target.closest('a')) setTimeout(focusEditor, 0);
  });

  // (Once the folder is loaded: put in before, they would be lost to it;
  // and with the pictures' code.)
  function addFiles(fileObjects) {
    Module.paint13Files.whenLoaded(function () {
      withPictures(function () {
        addLoadedFiles(fileObjects);
      });
    });
  }
  function addLoadedFiles(fileObjects) {
    Array.prototype.forEach.call(fileObjects, function (file) {
      if (!Module.paint13Files.goodName(file.name)) {
        say('"' + file.name + '" cannot be loaded by that name; rename it first.');
        return;
      }
      // A picture the editor does not read is kept as its BMP copy.
      window.paint13Pictures
        .prepare(file, function (name) {
          return Module.paint13Files.list().some(function (f) {
            return f.name === name;
          });
        })
        .then(
          function (kept) {
            Module.paint13Files.write(kept.name, kept.bytes);
            var added = kept.converted
              ? 'Added ' + file.name + ' as ' + kept.name + ", in the screen's colours"
              : 'Added ' + file.name;
            say(
              typeable(kept.name)
                ? added + ': L and ' + kept.name + ' load it.'
                : added +
                    ', but its name cannot be typed in the editor: ' +
                    'rename it and add it again to load it.',
            );
          },
          function (err) {
            say('Cannot add ' + file.name + ': ' + (err && err.message ? err.message : err) + '.');
          },
        );
    });
  }

  fileButton.addEventListener('change', function () {
    addFiles(fileButton.files);
    fileButton.value = '';
    focusEditor();
  });
  fileButton.addEventListener('cancel', focusEditor);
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
  // Whatever a save left to copy goes to IndexedDB before the page goes
  // (the program looks at its folder a few times a second: a save since it
  // last looked is copied now), and the session is kept; or, left with
  // nothing unsaved, removed.
  window.addEventListener('pagehide', function (e) {
    if (ready && Module._paint13_save_untold() !== 0) Module.paint13Files.sync();
    if (session) session.hidden(!e.persisted, keepSession());
  });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && session) session.hidden(false, true);
  });
  // Whether the session stays when the page goes: the picture is unsaved,
  // or the editor ended with it unsaved (a clean end removed it already).
  function keepSession() {
    return !ready || ended || Module._paint13_unsaved() !== 0;
  }

  // --- Screenshots and the recording ----------------------------------------

  function download(name, bytes, type) {
    var url = URL.createObjectURL(new Blob([bytes], { type: type }));
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () {
      URL.revokeObjectURL(url);
    }, 60000);
  }

  // The editor makes both pictures at its next poll and hands them over
  // (Module.onScreenshot below).
  document.getElementById('screenshot').addEventListener('click', function () {
    canvas.focus();
    if (ready && !ended) Module._paint13_screenshot();
  });
  // Undo and Redo beside the screen: a press never takes the focus from
  // the editor.
  [
    ['undo', 0],
    ['redo', 1],
  ].forEach(function (which) {
    var button = document.getElementById(which[0]);
    button.addEventListener('pointerdown', function (e) {
      e.preventDefault();
    });
    button.addEventListener('click', function () {
      if (ready && !ended && endWaiting) {
        if (which[1] === 0) Module._paint13_end_answer(1);
      } else if (ready && !ended) {
        Module._paint13_rewind(which[1]);
      }
      focusEditor();
    });
  });
  // Leaving the page (closing it, reloading, going elsewhere) while a step
  // changed the picture since it was last saved or loaded asks first. No
  // step changes it before the user's first press of a key or a button
  // or touch (nor does a browser ask before that): until then the page has
  // no such handler, and leaves without running one.
  function askBeforeLeaving(e) {
    if (!ready || ended || Module._paint13_unsaved() === 0) return;
    e.preventDefault();
    e.returnValue = '';
  }
  function watchLeaving() {
    window.addEventListener('beforeunload', askBeforeLeaving);
    ['pointerdown', 'keydown', 'paste'].forEach(function (type) {
      window.removeEventListener(type, watchLeaving, true);
    });
  }
  ['pointerdown', 'keydown', 'paste'].forEach(function (type) {
    window.addEventListener(type, watchLeaving, true);
  });
  // The session since the page started, as a script: paint13-script replays it.
  document.getElementById('record').addEventListener('click', function () {
    canvas.focus();
    if (!ready) return;
    var at = Module._paint13_recording_text();
    var size = Module._paint13_recording_size();
    download('paint13-session.script', Module.HEAPU8.slice(at, at + size), 'text/plain');
  });

  // --- The end, and starting again -----------------------------------------------

  // The editor's screen is there (or it ended before it showed one): the
  // canvas takes its place and the keys, the file list follows the folder
  // (once it is loaded: onFilesChanged).
  var shown = false;
  function editorShown() {
    if (shown) return;
    shown = true;
    layOut();
    if (Module.paint13Files.loaded) listFiles();
    notice.hidden = true;
    focusEditor();
  }

  function editorEnded(status, text) {
    editorShown();
    start.started();
    ended = true;
    promptChanged(false);
    consoleText.textContent = text;
    consoleText.hidden = text === '';
    endedBox.hidden = false;
    window.paint13ExitStatus = status;
    restartButton.focus({ preventScroll: true });
  }
  restartButton.addEventListener('click', function () {
    location.reload();
  });

  // --- Offline and installable ---------------------------------------------------

  // Once the page has loaded and the editor's first frame is shown (or
  // the page has waited for it long enough: index.html), its service
  // worker keeps it (service_worker.js).
  function whenPageLoaded(fn) {
    if (document.readyState === 'complete') fn();
    else window.addEventListener('load', fn, { once: true });
  }
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('service_worker.js').then(
      function (registration) {
        if (!registration) return;
        registration.addEventListener('updatefound', function () {
          var worker = registration.installing;
          if (!worker || !navigator.serviceWorker.controller) return;
          worker.addEventListener('statechange', function () {
            if (worker.state === 'activated')
              say('A new version of the page is ready: it starts with the next visit.');
          });
        });
      },
      function (err) {
        console.warn('paint13: the page cannot be kept for use offline: ' + err);
      },
    );
  }

  // --- The program ----------------------------------------------------------

  window.Module = {
    canvas: canvas,
    print: function (text) {
      console.log(text);
    },
    printErr: function (text) {
      console.warn(text);
    },
    instantiateWasm: function (imports, done) {
      start.compiled
        .then(function (module) {
          // Made at once, as the compiled module comes: the program runs to
          // its first frame in the same task, before the browser turns to
          // the page's layout and its other tasks.
          var instance;
          try {
            instance = new WebAssembly.Instance(module, imports);
          } catch (err) {
            return WebAssembly.instantiate(module, imports).then(function (later) {
              done(later, module);
            });
          }
          done(instance, module);
        })
        .catch(function (err) {
          start.started();
          notice.hidden = false;
          notice.textContent = 'The editor cannot be loaded: ' + err;
        });
      return {};
    },
    paint13Storage: start.storage,
    // The program runs at once, up to its first frame: the page's own
    // parts come after that.
    onRuntimeInitialized: function () {
      ready = true;
    },
    onFirstFrame: function (ms) {
      window.paint13FirstFrameMs = ms;
      editorShown();
      // The text around the screen is laid out once the screen has been
      // painted, in the task after that frame's.
      requestAnimationFrame(function () {
        setTimeout(function () {
          start.started();
          console.log('paint13: first frame ' + ms.toFixed(1) + ' ms after the page began to load');
          // The sessions kept in this browser are read after that.
          if (session)
            session.start(Module, {
              note: showNote,
              standing: showStanding,
              focusEditor: focusEditor,
            });
        }, 0);
      });
    },
    paint13Session: session,
    onEndWait: function (waiting) {
      endWaiting = waiting;
      showStanding(
        waiting
          ? 'The editor ended without saving: Ctrl+Z (or Undo) goes back, Enter or Esc ends'
          : '',
      );
    },
    onFilesChanged: function () {
      if (ready && shown) listFiles();
      var refused = Module.paint13Files.newlyNotKept;
      if (refused.length > 0) {
        say(
          'This browser refused to store ' +
            refused.join(', ') +
            ' (' +
            Module.paint13Files.notKept[refused[0]] +
            '): it is gone when the page is closed. Download it to keep it.',
        );
      }
    },
    // Each picture's image data is compressed here (page_pictures.js).
    onScreenshot: function (files) {
      withPictures(function () {
        files.forEach(function (f) {
          window.paint13Pictures.png(f.head, f.scanlines).then(function (png) {
            download(f.name, png, 'image/png');
          });
        });
      });
      say(
        'Screenshot: ' +
          files
            .map(function (f) {
              return f.name;
            })
            .join(' and '),
      );
    },
    onPainted: drawMagnifier,
    onStatus: showStatus,
    onNote: showNote,
    onPromptChanged: promptChanged,
    onEditorEnded: editorEnded,
    onAbort: function (what) {
      start.started();
      ended = true;
      notice.hidden = false;
      notice.textContent = 'The editor stopped: ' + what;
    },
  };
  if (typeof WebAssembly !== 'object') {
    start.started();
    notice.textContent = 'This browser cannot run WebAssembly.';
  }
})();
