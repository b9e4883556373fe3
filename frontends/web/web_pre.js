// Runs inside paint13.js before the program starts. The editor's working
// folder is /paint13, kept in the browser's IndexedDB (a database of that
// name): its files are loaded from there while the program starts (its
// first frame needs none; its first poll waits for them, so it reads no
// input and no file before they are there), and copied back whenever the
// front end sees the folder change (after a save) or the page adds or
// deletes a file. Until they are loaded, nothing is copied back (the copy
// would take the files not loaded yet for deleted ones): the page waits
// for them (whenLoaded) before it lists or adds files.
// A file the storage refuses is marked (notKept) for the page to show.
// Module.onFilesChanged(), when the page sets it, is called once the
// folder is loaded and after each copy. Module.paint13Storage, when the
// page sets it, is a promise of what the page found of the database (once
// the first frame is shown): { db, absent } (index.html).
Module.paint13Files = {
  folder: '/paint13',
  syncing: false,
  again: false,
  // Whether the folder holds what IndexedDB kept, and what waits for that.
  loaded: false,
  waiting: [],
  // The files the browser's storage refused (its quota, say), by name,
  // each with the reason: they are in the folder now, and gone at the
  // next visit. A later copy that the storage takes clears the mark.
  notKept: {},
  // The names that the last copy found refused and were not so before.
  newlyNotKept: [],

  // Copies the folder to IndexedDB; a copy asked for while one runs
  // follows it.
  sync: function () {
    var files = Module.paint13Files;
    if (files.syncing || !files.loaded) {
      files.again = true;
      return;
    }
    files.syncing = true;
    files.keep(function (err, refused) {
      files.syncing = false;
      if (err) console.warn('paint13: cannot keep the pictures in this browser: ' + err);
      files.newlyNotKept = Object.keys(refused).filter(function (name) {
        return !files.notKept[name];
      });
      files.notKept = refused;
      if (files.again) {
        files.again = false;
        files.sync();
        return;
      }
      files.changed();
    });
  },

  // Copies to IndexedDB what changed in the folder since the last copy,
  // each file in a transaction of its own, so that one the storage refuses
  // leaves the others kept; done(err, refused) with the refused files by
  // name (err when the copy could not be made at all).
  keep: function (done) {
    var folder = Module.paint13Files.folder;
    var mount = FS.lookupPath(folder).node.mount;
    IDBFS.getLocalSet(mount, function (err, local) {
      if (err) return done(err, {});
      IDBFS.getRemoteSet(mount, function (err, remote) {
        if (err || !remote) return done(err || new Error('no database'), {});
        var changes = [];
        Object.keys(local.entries).forEach(function (path) {
          var there = remote.entries[path];
          var here = local.entries[path];
          if (!there || there.timestamp.getTime() !== here.timestamp.getTime()) {
            changes.push({ path: path, put: true });
          }
        });
        Object.keys(remote.entries).forEach(function (path) {
          if (!local.entries[path]) changes.push({ path: path, put: false });
        });
        var refused = {};
        var left = changes.length;
        if (left === 0) return done(null, refused);
        function finished(change, error) {
          if (error && change.put) {
            refused[change.path.slice(folder.length + 1)] = String(error.message || error);
          }
          if (--left === 0) done(null, refused);
        }
        changes.forEach(function (change) {
          var transaction;
          try {
            transaction = remote.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
          } catch (e) {
            finished(change, e);
            return;
          }
          // A request that fails aborts its transaction, with the reason.
          transaction.oncomplete = function () {
            finished(change, null);
          };
          var failure = null;
          transaction.onabort = function () {
            finished(change, transaction.error || failure || new Error('not stored'));
          };
          var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
          try {
            if (!change.put) {
              store.delete(change.path);
              return;
            }
            IDBFS.loadLocalEntry(change.path, function (err, entry) {
              if (err) throw err;
              store.put(entry, change.path);
            });
          } catch (e) {
            failure = e;
            try {
              transaction.abort();
            } catch (ignored) {
              finished(change, e);
            }
          }
        });
      });
    });
  },

  // Calls `fn` once the folder is loaded (at once if it is).
  whenLoaded: function (fn) {
    var files = Module.paint13Files;
    if (files.loaded) fn();
    else files.waiting.push(fn);
  },

  // The folder is loaded: what waited for it runs, and a copy asked for
  // meanwhile follows.
  finishLoading: function () {
    var files = Module.paint13Files;
    files.loaded = true;
    var waiting = files.waiting;
    files.waiting = [];
    waiting.forEach(function (fn) {
      fn();
    });
    files.changed();
    if (files.again) {
      files.again = false;
      files.sync();
    }
  },

  changed: function () {
    if (Module['onFilesChanged']) Module['onFilesChanged']();
  },

  // The ordinary files of the folder (not the hidden ones, whose names
  // begin with a dot), by name, with their sizes in bytes.
  list: function () {
    var folder = Module.paint13Files.folder;
    var out = [];
    FS.readdir(folder).forEach(function (name) {
      if (name.charAt(0) === '.') return;
      var st = FS.stat(folder + '/' + name);
      if (FS.isFile(st.mode)) out.push({ name: name, size: st.size });
    });
    out.sort(function (a, b) {
      return a.name < b.name ? -1 : a.name > b.name ? 1 : 0;
    });
    return out;
  },

  read: function (name) {
    return FS.readFile(Module.paint13Files.folder + '/' + name);
  },

  // Puts `bytes` into the folder as `name` and keeps it (once the folder
  // is loaded, when it is not yet). The name must be a file's in the
  // folder: no folders, not hidden. It is kept as it is, in UTF-8, whether
  // or not the editor's keyboard can type it.
  write: function (name, bytes) {
    var files = Module.paint13Files;
    if (!files.goodName(name)) throw new Error('not a usable file name: ' + name);
    if (!files.loaded) {
      files.whenLoaded(function () {
        files.write(name, bytes);
      });
      return;
    }
    FS.writeFile(Module.paint13Files.folder + '/' + name, bytes);
    Module.paint13Files.sync();
  },

  // Deletes `name` from the folder, and so from IndexedDB.
  remove: function (name) {
    if (!Module.paint13Files.goodName(name)) throw new Error('not a usable file name: ' + name);
    FS.unlink(Module.paint13Files.folder + '/' + name);
    Module.paint13Files.sync();
  },

  goodName: function (name) {
    return (
      typeof name === 'string' &&
      name.length > 0 &&
      name.length <= 255 &&
      name.charAt(0) !== '.' &&
      name.indexOf('/') < 0 &&
      name.indexOf('\0') < 0
    );
  },
};

// Runs as soon as the program's JavaScript has loaded, while its
// WebAssembly is still being instantiated: main does not wait for the files.
Module['preInit'] = Module['preInit'] || [];
if (typeof Module['preInit'] === 'function') Module['preInit'] = [Module['preInit']];
Module['preInit'].push(function () {
  var folder = Module.paint13Files.folder;
  FS.mkdir(folder);
  FS.mount(IDBFS, {}, folder);
  FS.chdir(folder);
  // What the page found (index.html): no database yet (nothing to load:
  // the first save makes it), or its connection, which serves when it is
  // to the database that IDBFS would open (its version, with its store).
  Promise.resolve(Module['paint13Storage'])
    .then(
      function (found) {
        var db = found && found.db;
        if (
          db &&
          db.name === folder &&
          db.version === IDBFS.DB_VERSION &&
          db.objectStoreNames.contains(IDBFS.DB_STORE_NAME) &&
          !IDBFS.dbs[folder]
        ) {
          db.onversionchange = function () {
            db.close();
          };
          IDBFS.dbs[folder] = db;
        } else if (db) {
          db.close();
        }
        return found && found.absent;
      },
      function () {
        return false;
      },
    )
    .then(function (absent) {
      if (absent) {
        Module.paint13Files.finishLoading();
        return;
      }
      FS.syncfs(true, function (err) {
        if (err) console.warn('paint13: cannot load the pictures kept in this browser: ' + err);
        Module.paint13Files.finishLoading();
      });
    });
});
