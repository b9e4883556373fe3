// The page's session kept for recovery, in the browser's IndexedDB: the
// session's course as the editor writes it (frontends/web/page_session.h,
// the format of frontends/common/session_log.h), kept as it goes (after a
// rest, at most once a second, and when the page is hidden or left), and
// removed when the editor ends, or the page is left, with nothing unsaved.
//
// The database paint13-sessions, of its own (the page's files folder is
// another), holds each session's record in `sessions` ({ id, updated,
// unsaved }: when it was last written, and whether the picture was
// unsaved then; written anew whenever that changes) and
// its bytes in `chunks`, under [id, n] in the order they were written. A
// page holds the Web Lock named after its own session while it runs, as
// the window locks its session file: a session whose lock no page holds
// did not end cleanly. Once the editor's first frame is up, the page looks
// for the newest of those, holds its lock while it offers it (so that no
// other page offers it too), and shows the Restore button and a line in
// the status; the button (or Ctrl+R) restores it by replay to its last
// rest, and it is removed, its course being this page's own now. A new
// step lapses the offer, leaving the session stored. A session left with
// nothing unsaved ended cleanly, as far as the page can tell (a page that
// is closed may go before its removal is stored): the next page removes
// it instead of offering it. Without Web Locks no
// page can tell a session held from one left: nothing is offered then.
'use strict';

window.paint13Session = (function () {
  var DB_NAME = 'paint13-sessions';
  var DB_VERSION = 1;
  var WRITE_EVERY_MS = 1000;
  var LOCK_PREFIX = 'paint13-session:';

  var Module = null;
  var page = null; // the page's side: note(text), standing(text), focusEditor()
  var db = null; // the connection, once the first frame is up
  var ownId = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2, 10);
  var ownChunks = 0; // chunks of the own session written so far
  var ownGone = false; // removed: nothing more is written
  var writeFailed = false;
  var lastWrite = -Infinity;
  var writeTimer = 0;
  var stepped = false; // a step was taken: nothing is offered any more
  var unsavedWritten = null; // whether the picture was unsaved at the last write
  var offer = null; // { id, bytes, release }
  var restoreButton = document.getElementById('restore');

  function lockName(id) {
    return LOCK_PREFIX + id;
  }

  function openDb() {
    return new Promise(function (resolve, reject) {
      var request = indexedDB.open(DB_NAME, DB_VERSION);
      request.onupgradeneeded = function () {
        var d = request.result;
        if (!d.objectStoreNames.contains('sessions'))
          d.createObjectStore('sessions', { keyPath: 'id' });
        if (!d.objectStoreNames.contains('chunks')) d.createObjectStore('chunks');
      };
      request.onsuccess = function () {
        var d = request.result;
        d.onversionchange = function () {
          d.close();
        };
        resolve(d);
      };
      request.onerror = function () {
        reject(request.error);
      };
      request.onblocked = function () {
        reject(new Error('the session storage is blocked'));
      };
    });
  }

  // The lock of `id`, held until release() is called; ifAvailable: null
  // when another page holds it.
  function hold(id, ifAvailable) {
    return new Promise(function (resolve) {
      navigator.locks
        .request(lockName(id), { ifAvailable: ifAvailable }, function (lock) {
          if (!lock) {
            resolve(null);
            return null;
          }
          return new Promise(function (release) {
            resolve(release);
          });
        })
        .catch(function () {
          resolve(null);
        });
    });
  }

  function chunkRange(id) {
    return IDBKeyRange.bound([id, 0], [id, Infinity]);
  }

  // The bytes the editor wrote since they were last taken.
  function take() {
    var size = Module._paint13_session_size();
    if (size === 0) return null;
    var at = Module._paint13_session_bytes();
    var bytes = Module.HEAPU8.slice(at, at + size);
    Module._paint13_session_taken();
    return bytes;
  }

  // Appends what the editor wrote to the own session; with `touch`, marks
  // it as in use now even when there is nothing new (the page is hidden
  // or left: the session left last is the newest).
  function write(touch) {
    clearTimeout(writeTimer);
    writeTimer = 0;
    if (!db || ownGone || writeFailed) return;
    var bytes = take();
    if (!bytes && !touch) return;
    lastWrite = performance.now();
    unsavedWritten = Module._paint13_unsaved() !== 0;
    try {
      var t = db.transaction(['sessions', 'chunks'], 'readwrite');
      if (bytes) t.objectStore('chunks').put(bytes, [ownId, ownChunks++]);
      t.objectStore('sessions').put({ id: ownId, updated: Date.now(), unsaved: unsavedWritten });
      t.onabort = function () {
        writeFailed = true;
        console.warn('paint13: the session is no longer kept in this browser: ' + t.error);
      };
    } catch (e) {
      writeFailed = true;
      console.warn('paint13: the session is not kept in this browser: ' + e);
    }
  }

  function remove(id) {
    if (!db) return;
    try {
      var t = db.transaction(['sessions', 'chunks'], 'readwrite');
      t.objectStore('chunks').delete(chunkRange(id));
      t.objectStore('sessions').delete(id);
    } catch (e) {
      console.warn('paint13: cannot remove a session kept in this browser: ' + e);
    }
  }

  function removeOwn() {
    if (ownGone) return;
    ownGone = true;
    clearTimeout(writeTimer);
    if (Module) take();
    remove(ownId);
  }

  function request(r) {
    return new Promise(function (resolve, reject) {
      r.onsuccess = function () {
        resolve(r.result);
      };
      r.onerror = function () {
        reject(r.error);
      };
    });
  }

  // The stored sessions other than the own, newest first.
  function storedSessions() {
    var t = db.transaction('sessions', 'readonly');
    return request(t.objectStore('sessions').getAll()).then(function (all) {
      return all
        .filter(function (s) {
          return s.id !== ownId;
        })
        .sort(function (a, b) {
          return b.updated - a.updated;
        });
    });
  }

  function storedBytes(id) {
    var t = db.transaction('chunks', 'readonly');
    return request(t.objectStore('chunks').getAll(chunkRange(id))).then(function (chunks) {
      var size = 0;
      chunks.forEach(function (c) {
        size += c.byteLength;
      });
      var bytes = new Uint8Array(size);
      var at = 0;
      chunks.forEach(function (c) {
        bytes.set(new Uint8Array(c.buffer || c, c.byteOffset || 0, c.byteLength), at);
        at += c.byteLength;
      });
      return bytes;
    });
  }

  // Removes the sessions left with nothing unsaved that no page holds.
  function removeClean(sessions) {
    var clean = sessions.filter(function (s) {
      return s.unsaved === false;
    });
    return Promise.all(
      clean.map(function (s) {
        return hold(s.id, true).then(function (release) {
          if (!release) return;
          remove(s.id);
          release();
        });
      }),
    ).then(function () {
      return sessions.filter(function (s) {
        return s.unsaved !== false;
      });
    });
  }

  // The newest session that no page holds, held now; or null.
  function findLeft(sessions) {
    if (stepped || sessions.length === 0) return Promise.resolve(null);
    var s = sessions[0];
    return hold(s.id, true).then(function (release) {
      if (!release) return findLeft(sessions.slice(1));
      return storedBytes(s.id).then(
        function (bytes) {
          return { id: s.id, bytes: bytes, release: release };
        },
        function (err) {
          release();
          throw err;
        },
      );
    });
  }

  function showOffer(shown) {
    if (restoreButton) restoreButton.hidden = !shown;
    document.body.classList.toggle('session-offered', shown);
    page.standing(shown ? 'A session did not end cleanly: Restore' : '');
  }

  function lapse() {
    if (!offer) return;
    var o = offer;
    offer = null;
    o.release();
    showOffer(false);
  }

  // Restores the session offered: true when there was one.
  function restore() {
    if (!offer) return false;
    var o = offer;
    offer = null;
    showOffer(false);
    var at = Module._paint13_session_restore_buffer(o.bytes.length);
    Module.HEAPU8.set(o.bytes, at);
    var read = Module._paint13_session_restore();
    if (read === 0) {
      page.note('The session could not be restored (its stored copy is unreadable)');
    } else {
      // Its course is this page's own session now.
      remove(o.id);
      if (read & 2)
        page.note('Session restored up to its last good part (its stored copy is damaged)');
      else if (read & 4) page.note('Session of another version restored');
      else page.note('Session restored');
    }
    o.release();
    page.focusEditor();
    return true;
  }

  if (restoreButton) {
    restoreButton.addEventListener('pointerdown', function (e) {
      e.preventDefault();
    });
    restoreButton.addEventListener('click', function () {
      restore();
    });
  }

  var self = {
    // The sessions kept have been looked at (and one offered, if any).
    looked: false,
    // Once the editor's first frame is up: the own session is held and
    // written from now on, and a session left by another page is offered.
    start: function (module, pageSide) {
      Module = module;
      page = pageSide;
      if (typeof indexedDB !== 'object' || !navigator.locks) {
        self.looked = true;
        return;
      }
      hold(ownId, false)
        .then(function () {
          return openDb();
        })
        .then(function (d) {
          db = d;
          if (ownGone) {
            remove(ownId);
            return null;
          }
          write(true);
          return storedSessions().then(removeClean).then(findLeft);
        })
        .then(function (found) {
          if (!found) return;
          if (stepped || ownGone) {
            found.release();
            return;
          }
          offer = found;
          showOffer(true);
        })
        .catch(function (err) {
          console.warn('paint13: the session cannot be kept in this browser: ' + err);
        })
        .then(function () {
          self.looked = true;
        });
    },

    // Told by the editor: a rest was written (kept within a second).
    rested: function () {
      if (!db || writeTimer) return;
      var since = performance.now() - lastWrite;
      if (since >= WRITE_EVERY_MS) write(false);
      else
        writeTimer = setTimeout(function () {
          write(false);
        }, WRITE_EVERY_MS - since);
    },
    // The picture's status changed: whether it is unsaved is kept at once.
    unsavedNow: function () {
      if (!db || unsavedWritten === null) return;
      if ((Module._paint13_unsaved() !== 0) !== unsavedWritten) write(true);
    },
    // A new step: the offer lapses.
    stepped: function () {
      stepped = true;
      lapse();
    },
    // The session restored went another way than it had.
    failed: function () {
      if (page) page.note('The session could not be restored (its stored copy is changed)');
    },
    // The editor has ended: with nothing unsaved its session goes,
    // otherwise it stays for a restore.
    ended: function (clean) {
      lapse();
      if (clean) removeOwn();
      else write(true);
    },
    // The page is hidden (leaving: it goes, `unsaved` or not).
    hidden: function (leaving, unsaved) {
      if (leaving && !unsaved) removeOwn();
      else write(true);
    },
    // Ctrl+R while a session is offered restores it (the key is the page's
    // then); true when it did.
    restoreKey: function (e) {
      if (!offer || !(e.ctrlKey || e.metaKey) || e.altKey || e.shiftKey) return false;
      if ((e.key || '').toLowerCase() !== 'r') return false;
      if (!e.repeat) restore();
      return true;
    },
    offered: function () {
      return offer !== null;
    },
  };
  return self;
})();
