// The pictures of the page's file bar and its screenshots, through the
// program's own code (frontends/web/page_pictures.cpp):
//
// - a file added to the page is kept as it is when the editor reads it
//   itself (a PIC, an 8-bit BMP); any other picture the browser decodes
//   (PNG, GIF, JPEG, WebP, the BMPs the editor does not read, ...) is
//   mapped by the program's colour rule into the BMP the editor writes,
//   with the screen's palette, kept under the picture's name with .bmp;
//   a file that is no picture, or a picture larger than the editor's
//   canvas (a PIC or a BMP too: the editor would end on it), is refused
//   with the reason;
// - each file the editor reads is made into an indexed PNG, for its small
//   picture in the file bar and its PNG download;
// - a PNG's image data (a screenshot's too) is compressed with the
//   browser's own deflate (CompressionStream), or stored where it has none.
//
// Loaded by paint13_page.js once the editor's first frame is there, and
// called through window.paint13Pictures.
'use strict';

window.paint13Pictures = (function () {
  var decoder = new TextDecoder();

  // The program's answer: its result's bytes, copied.
  function result() {
    var at = Module._paint13_picture_result();
    return Module.HEAPU8.slice(at, at + Module._paint13_picture_result_size());
  }
  function reason() {
    var at = Module._paint13_picture_reason();
    var end = at;
    while (Module.HEAPU8[end] !== 0) end += 1;
    return decoder.decode(Module.HEAPU8.subarray(at, end));
  }
  function give(bytes) {
    var at = Module._paint13_picture_buffer(bytes.length);
    Module.HEAPU8.set(bytes, at);
  }

  // A zlib stream of `bytes` (the format PNG's image data takes).
  function deflate(bytes) {
    if (typeof CompressionStream !== 'function') {
      give(bytes);
      Module._paint13_picture_stored_zlib(bytes.length);
      return Promise.resolve(result());
    }
    var stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
    return new Response(stream).arrayBuffer().then(function (buffer) {
      return new Uint8Array(buffer);
    });
  }

  // The PNG of `head` (its chunks before the image data) and `scanlines`.
  function png(head, scanlines) {
    return deflate(scanlines).then(function (zlib) {
      give(zlib);
      Module._paint13_picture_png_tail(zlib.length);
      var tail = result();
      var out = new Uint8Array(head.length + tail.length);
      out.set(head, 0);
      out.set(tail, head.length);
      return out;
    });
  }

  // The PNG of a file that the editor reads; null for any other file.
  function filePng(bytes) {
    give(bytes);
    if (Module._paint13_picture_png(bytes.length) === 0) return Promise.resolve(null);
    var head = result();
    Module._paint13_picture_png_scanlines();
    return png(head, result());
  }

  // The rows of red, green, blue and alpha handed over at a time: the
  // browser's canvas and the program's memory never hold the whole picture.
  var STRIP_BYTES = 1 << 22;

  // The BMP of a picture the browser decoded, or throws the reason.
  function mapPicture(bitmap) {
    var w = bitmap.width;
    var h = bitmap.height;
    if (Module._paint13_picture_begin(w, h) === 0) throw new Error(reason());
    var rows = Math.max(1, Math.min(h, Math.floor(STRIP_BYTES / (4 * w))));
    var strip = document.createElement('canvas');
    strip.width = w;
    strip.height = rows;
    var c = strip.getContext('2d', { willReadFrequently: true });
    c.imageSmoothingEnabled = false;
    for (var y = 0; y < h; y += rows) {
      var n = Math.min(rows, h - y);
      c.clearRect(0, 0, w, rows);
      c.drawImage(bitmap, 0, y, w, n, 0, 0, w, n);
      give(c.getImageData(0, 0, w, n).data);
      Module._paint13_picture_rows(n);
    }
    bitmap.close();
    if (Module._paint13_picture_finish() === 0) throw new Error(reason());
    return result();
  }

  // The name of the BMP copy of `name`: its own with .bmp for its
  // extension, numbered when a file has that name already.
  function copyName(name, taken) {
    var dot = name.lastIndexOf('.');
    var stem = dot > 0 ? name.slice(0, dot) : name;
    var candidate = stem + '.bmp';
    for (var n = 2; taken(candidate); n++) candidate = stem + '-' + n + '.bmp';
    return candidate;
  }

  var NO_PICTURE =
    'it is no picture that the page reads (PIC, BMP, PNG, GIF, JPEG, WebP, or another ' +
    'that the browser shows)';

  // What to keep of a file added to the page: a promise of { name, bytes,
  // converted }, or of an Error with the reason it is refused. `taken`
  // tells whether a name is in use.
  function prepare(file, taken) {
    return file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      if (bytes.length === 0) throw new Error('the file is empty');
      give(bytes);
      if (Module._paint13_picture_editor_reads(bytes.length) !== 0) {
        if (Module._paint13_picture_editor_size(bytes.length) === 0) throw new Error(reason());
        return { name: file.name, bytes: bytes, converted: false };
      }
      return createImageBitmap(new Blob([bytes]), {
        premultiplyAlpha: 'none',
        colorSpaceConversion: 'none',
      }).then(
        function (bitmap) {
          return { name: copyName(file.name, taken), bytes: mapPicture(bitmap), converted: true };
        },
        function () {
          throw new Error(NO_PICTURE);
        },
      );
    });
  }

  // --- The file bar's pictures ------------------------------------------------

  // Each file's PNG, made once for its bytes: name -> { bytes, png (a promise) }.
  var made = new Map();
  var urls = [];

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  function pngOf(name, bytes) {
    var known = made.get(name);
    if (known && sameBytes(known.bytes, bytes)) return known.png;
    var madePng = filePng(bytes).catch(function () {
      return null;
    });
    made.set(name, { bytes: bytes.slice(), png: madePng });
    return madePng;
  }

  function pngName(name) {
    var dot = name.lastIndexOf('.');
    return (dot > 0 ? name.slice(0, dot) : name) + '.png';
  }

  // A new listing begins: the last one's pictures go, and those of files
  // no longer there.
  function listing(names) {
    urls.forEach(function (url) {
      URL.revokeObjectURL(url);
    });
    urls = [];
    made.forEach(function (_, name) {
      if (names.indexOf(name) < 0) made.delete(name);
    });
  }

  // Gives a file's line its small picture (first) and its PNG download
  // (after `after`), once they are made; a file that the editor does not
  // read has neither.
  function decorate(item, name, bytes, after) {
    var thumb = document.createElement('span');
    thumb.className = 'thumb';
    item.insertBefore(thumb, item.firstChild);
    return pngOf(name, bytes).then(function (pngBytes) {
      if (!pngBytes || !item.isConnected) return;
      var url = URL.createObjectURL(new Blob([pngBytes], { type: 'image/png' }));
      urls.push(url);
      var img = document.createElement('img');
      img.src = url;
      img.alt = '';
      thumb.appendChild(img);
      var link = document.createElement('a');
      link.className = 'png';
      link.textContent = 'PNG';
      link.href = url;
      link.download = pngName(name);
      link.title = 'Download ' + name + ' as ' + pngName(name);
      after.insertAdjacentElement('afterend', link);
    });
  }

  return { prepare: prepare, png: png, listing: listing, decorate: decorate };
})();
