// The save folder of the browser build (emscripten --pre-js). The browser keeps it in IndexedDB:
// it is read back before main starts and written back as soon as anything in it changes, so the
// store's commits survive a reload or a closed tab. Only one tab writes: a newer tab takes the
// folder over, and the older one stops until it is reloaded.
var springlineSave = {
  dir: '/save',
  busy: false,   // a write-back is running
  again: false,  // something changed while it ran
  stopped: false, // another tab has the save now
  pending: false, // a write-back is due after the current task
  flushed: [],   // callbacks waiting for the next finished write-back
};

springlineSave.flush = function () {
  var s = springlineSave;
  if (s.busy) { s.again = true; return; }
  s.busy = true;
  FS.syncfs(false, function (err) {
    s.busy = false;
    if (err) console.error('springline: the save could not be written to the browser storage: ' + err);
    if (s.again) { s.again = false; s.flush(); return; }
    var waiting = s.flushed; s.flushed = [];
    waiting.forEach(function (f) { f(); });
  });
};

// Runs `then` once everything written so far is in IndexedDB.
springlineSave.whenFlushed = function (then) {
  var s = springlineSave;
  if (!s.busy && !s.again) { then(); return; }
  s.flushed.push(then);
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var s = springlineSave;
  FS.mkdir(s.dir);
  FS.mount(IDBFS, {}, s.dir);
  var inside = function (path) { return typeof path === 'string' && path.indexOf(s.dir + '/') === 0; };
  // A change is written back after the current task: one write-back for all of a frame's changes.
  var changed = function () {
    if (s.stopped || s.pending) return;
    s.pending = true;
    setTimeout(function () { s.pending = false; s.flush(); }, 0);
  };
  var watch = function (name, pathOf) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(FS, arguments);
      if (inside(pathOf.apply(null, arguments))) changed();
      return result;
    };
  };
  watch('write', function (stream) { return stream.path; });
  watch('ftruncate', function (fd) { var st = FS.getStream(fd); return st ? st.path : ''; });
  watch('truncate', function (path) { return typeof path === 'string' ? path : ''; });
  watch('rename', function (from) { return from; });
  watch('unlink', function (path) { return path; });

  addRunDependency('springline-save');
  var load = function () {
    FS.syncfs(true, function (err) {
      if (err) console.error('springline: the save could not be read from the browser storage: ' + err);
      removeRunDependency('springline-save');
    });
  };
  // One writer: tell an older tab to stop, and read the folder once it has written its last change.
  if (typeof BroadcastChannel === 'undefined') { load(); return; }
  var channel = new BroadcastChannel('springline-save');
  var id = Date.now() + '-' + Math.random();
  var loaded = false;
  var loadOnce = function () { if (!loaded) { loaded = true; load(); } };
  channel.onmessage = function (e) {
    var m = e.data || {};
    if (m.type === 'opened' && m.id !== id && !s.stopped) {
      s.stopped = true;
      if (Module.springlineStopped) Module.springlineStopped();
      s.whenFlushed(function () { channel.postMessage({ type: 'released', to: m.id }); });
    } else if (m.type === 'released' && m.to === id) {
      loadOnce();
    }
  };
  channel.postMessage({ type: 'opened', id: id });
  // An older tab answers within a few milliseconds; without one there is nobody to wait for.
  setTimeout(loadOnce, 150);
});

// Closing or hiding the page: make sure the last change is on its way.
if (typeof window !== 'undefined') {
  var springlineLeave = function () { if (!springlineSave.stopped) springlineSave.flush(); };
  window.addEventListener('pagehide', springlineLeave);
  document.addEventListener('visibilitychange', function () { if (document.visibilityState === 'hidden') springlineLeave(); });
}
