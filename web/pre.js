// Runs inside rungway.js before the game starts: the save folder in the browser's IndexedDB,
// files a test hands in, and the persistence queue the save store calls after each write.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function rwMountSaves() {
  var dir = Module.rwSaveDir || '/save';
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  // Files a caller places before the game starts (input scripts in the browser tests).
  var files = Module.rwFiles || {};
  Object.keys(files).forEach(function (path) {
    FS.mkdirTree(path.substring(0, path.lastIndexOf('/')) || '/');
    FS.writeFile(path, files[path]);
  });
  addRunDependency('rw-saves');
  FS.syncfs(true, function (err) {
    if (err) console.error('rungway: the saved game could not be read from the browser storage: ' + err);
    removeRunDependency('rw-saves');
  });

  // One copy to IndexedDB at a time; writes during a copy ask for one more after it.
  var busy = false;
  var again = false;
  Module.rwPersist = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('rungway: the game could not be saved to the browser storage: ' + err);
      if (Module.rwPersisted) Module.rwPersisted(!err);
      if (again) { again = false; Module.rwPersist(); }
    });
  };
});
