// The web layer's side in the page's script, run before the game's main: the
// game's folder, the saves on IndexedDB, the music's audio output and the hooks
// that src/web/platform.cpp calls.
(function () {
  var HOME = '/fizzwick';            // the working folder; data/ is preloaded below it
  var SAVES = '/fizzwick-saves';     // on IndexedDB
  var SAVED_FILES = ['fizzwick.dat', 'highscore.dat'];

  function copyFile(from, to) {
    var info = FS.analyzePath(from);
    if (!info.exists || info.object.isFolder) return;
    FS.writeFile(to, FS.readFile(from));
  }

  // A save waits in localStorage, which is written at once, until IndexedDB has
  // it: a page closed or reloaded right after a save loses nothing.
  var PENDING = 'fizzwick-pending:';
  function pendingSaves() {
    var found = {};
    try {
      SAVED_FILES.forEach(function (name) {
        var text = localStorage.getItem(PENDING + name);
        if (text !== null) found[name] = text;
      });
    } catch (e) { /* no localStorage: IndexedDB alone */ }
    return found;
  }
  function keepPending(name) {
    try {
      var bytes = FS.readFile(HOME + '/' + name), text = '';
      for (var i = 0; i < bytes.length; i++) text += String.fromCharCode(bytes[i]);
      localStorage.setItem(PENDING + name, text);
    } catch (e) { /* no file, or no localStorage */ }
  }
  function dropPending(found) {
    try {
      Object.keys(found).forEach(function (name) {
        if (localStorage.getItem(PENDING + name) === found[name]) localStorage.removeItem(PENDING + name);
      });
    } catch (e) { /* no localStorage */ }
  }
  function syncSaves() {
    var pending = pendingSaves();
    FS.syncfs(false, function (error) {
      if (error) {
        err('Warning: the settings or the best score could not be kept: ' + error);
      } else {
        dropPending(pending);
        Module['savesSynced']++;
      }
    });
  }

  Module['savesSynced'] = 0;
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdirTree(HOME);
    FS.mkdir(SAVES);
    FS.mount(IDBFS, {}, SAVES);
    FS.chdir(HOME);
    addRunDependency('fizzwick-saves');
    // The game reads and writes its files in its own folder, on the same rules as
    // on the desktop; they are copied in from IndexedDB before it starts ...
    FS.syncfs(true, function (error) {
      if (error) err('Warning: the saved settings and best score could not be read: ' + error);
      var pending = pendingSaves();
      SAVED_FILES.forEach(function (name) {
        if (pending[name] !== undefined) {
          var text = pending[name], bytes = new Uint8Array(text.length);
          for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
          FS.writeFile(SAVES + '/' + name, bytes);
        }
        copyFile(SAVES + '/' + name, HOME + '/' + name);
      });
      if (Object.keys(pending).length) syncSaves();
      removeRunDependency('fizzwick-saves');
    });
  });

  // ... and copied out to IndexedDB after every save.
  Module['onSavesWritten'] = function () {
    SAVED_FILES.forEach(function (name) {
      copyFile(HOME + '/' + name, SAVES + '/' + name);
      keepPending(name);
    });
    syncSaves();
  };

  // Closing or reloading the page ends the run as closing the window does on the
  // desktop: the settings are written.
  window.addEventListener('pagehide', function () {
    if (Module['calledRun'] && Module['_web_page_closing']) Module['_web_page_closing']();
  });

  // The music: libxmp renders into a script processor on the mixer's audio context.
  var music = null;
  Module['startMusicOutput'] = function (context) {
    if (music || !context) return;
    Module['audioContext'] = context;
    if (Module['onAudioReady']) Module['onAudioReady'](context);
    var frames = 4096;
    var rate = context.sampleRate;
    var step = rate > 48000 ? 2 : 1;     // libxmp renders at most 48000 a second
    var left = _malloc(frames * 4), right = _malloc(frames * 4);
    var node = context.createScriptProcessor(frames, 0, 2);
    var analyser = context.createAnalyser();
    analyser.fftSize = 2048;
    Module['_web_music_open'](rate / step);
    out('Music: libxmp ' + UTF8ToString(Module['_web_music_version']()) + ' at ' + rate / step + ' Hz');
    node.onaudioprocess = function (event) {
      var out = event.outputBuffer;
      var n = out.length / step;
      Module['_web_music_render'](left, right, n);
      var l = HEAPF32.subarray(left >> 2, (left >> 2) + n);
      var r = HEAPF32.subarray(right >> 2, (right >> 2) + n);
      var outL = out.getChannelData(0), outR = out.getChannelData(1);
      for (var i = 0; i < out.length; i++) {
        outL[i] = l[(i / step) | 0];
        outR[i] = r[(i / step) | 0];
      }
    };
    node.connect(analyser);
    analyser.connect(context.destination);
    music = { node: node, analyser: analyser, samples: new Float32Array(analyser.fftSize) };
  };
  // The loudest music sample of the last moment that went to the audio output, 0..1.
  Module['musicLevel'] = function () {
    if (!music) return 0;
    music.analyser.getFloatTimeDomainData(music.samples);
    var peak = 0;
    for (var i = 0; i < music.samples.length; i++) peak = Math.max(peak, Math.abs(music.samples[i]));
    return peak;
  };
})();
