// The web layer's side in the page's script, run before the game's main: the
// game's folder, the saves on IndexedDB, the music's audio output and the hooks
// that src/web/platform.cpp calls.
(function () {
  var HOME = '/fizzwick';            // the working folder; data/ is preloaded below it
  var SAVES = '/fizzwick-saves';     // on IndexedDB
  var SAVED_FILES = ['fizzwick.dat', 'highscore.dat', 'last-game.fwr', 'best-game.fwr'];
  var SHARED = '/tmp/shared.fwr';     // the game a link holds

  // A file the game removed (a best game that no longer fits the best score) goes
  // from the store too.
  function copyFile(from, to) {
    var info = FS.analyzePath(from);
    if (!info.exists) {
      if (FS.analyzePath(to).exists) FS.unlink(to);
      return;
    }
    if (info.object.isFolder) return;
    FS.writeFile(to, FS.readFile(from));
  }

  // Where the saves are kept: IndexedDB; without it (some privacy modes)
  // localStorage alone; without both, memory for as long as the page is open.
  var store = 'indexeddb';
  try {
    if (!window.indexedDB) store = 'localstorage';
  } catch (e) { store = 'localstorage'; }
  if (store === 'localstorage') {
    try {
      localStorage.setItem('fizzwick-probe', '1');
      localStorage.removeItem('fizzwick-probe');
    } catch (e) { store = 'memory'; }
  }
  function tellStore() {
    var text = store === 'localstorage' ?
      'This browser offers no IndexedDB here: your settings and best score are kept in its local storage.' :
      store === 'memory' ? 'This browser keeps nothing for this page: your settings and best score are lost when the page closes.' : '';
    if (text && Module['onStorage']) Module['onStorage'](text, store === 'memory');
  }
  function refused(what) {
    err('Warning: the settings or the best score could not be kept: ' + what);
    if (Module['onStorage'])
      Module['onStorage']('The browser refused to keep your settings or best score (its storage for this page is full or blocked).', true);
  }

  // A save waits in localStorage, which is written at once, until IndexedDB has
  // it: a page closed or reloaded right after a save loses nothing. Without
  // IndexedDB it stays there.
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
  // 1 when the file is in localStorage (or there is no such file).
  function keepPending(name) {
    var bytes;
    try {
      bytes = FS.readFile(HOME + '/' + name);
    } catch (e) {
      try { localStorage.removeItem(PENDING + name); } catch (e2) { /* no localStorage */ }
      return 1;
    }
    var text = '';
    for (var i = 0; i < bytes.length; i++) text += String.fromCharCode(bytes[i]);
    try {
      localStorage.setItem(PENDING + name, text);
      return 1;
    } catch (e) { return 0; }
  }
  function dropPending(found) {
    try {
      Object.keys(found).forEach(function (name) {
        if (localStorage.getItem(PENDING + name) === found[name]) localStorage.removeItem(PENDING + name);
      });
    } catch (e) { /* no localStorage */ }
  }
  function syncSaves(pendingKept) {
    var pending = pendingSaves();
    FS.syncfs(false, function (error) {
      if (error) {
        if (pendingKept) err('Warning: IndexedDB refused the saves, which stay in localStorage: ' + error);
        else refused(error);
      } else {
        dropPending(pending);
        Module['savesSynced']++;
      }
    });
  }

  // A link's fragment may hold a game (#replay= and the file in URL-safe base64)
  // or name a kept one (#watch=last, #watch=best); with "verify" it is only
  // checked (the browser test). The game plays it before its title.
  function fromBase64Url(text) {
    var plain = text.replace(/-/g, '+').replace(/_/g, '/');
    while (plain.length % 4) plain += '=';
    var bytes;
    try {
      var binary = atob(plain);
      bytes = new Uint8Array(binary.length);
      for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    } catch (e) {
      bytes = new Uint8Array(0);  // not base64 at all: the game says it is no replay
    }
    return bytes;
  }
  Module['toBase64Url'] = function (bytes) {
    var binary = '';
    for (var i = 0; i < bytes.length; i++) binary += String.fromCharCode(bytes[i]);
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  };
  var fragment = {};
  location.hash.replace(/^#/, '').split('&').forEach(function (part) {
    var at = part.indexOf('=');
    if (part) fragment[at < 0 ? part : part.slice(0, at)] = at < 0 ? '' : part.slice(at + 1);
  });
  Module['replayVerify'] = 'verify' in fragment;
  if (fragment.replay !== undefined || fragment.watch !== undefined) {
    // Played once: a reload after it is the page itself again.
    try { history.replaceState(null, '', location.pathname + location.search); } catch (e) { }
  }

  Module['savesSynced'] = 0;
  Module['saveStore'] = store;
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdirTree(HOME);
    FS.mkdir(SAVES);
    if (store === 'indexeddb') FS.mount(IDBFS, {}, SAVES);
    FS.chdir(HOME);
    if (fragment.replay !== undefined) {
      FS.mkdirTree('/tmp');
      FS.writeFile(SHARED, fromBase64Url(fragment.replay));
      Module['replayToPlay'] = SHARED;
    } else if (fragment.watch === 'last' || fragment.watch === 'best') {
      Module['replayToPlay'] = HOME + '/' + fragment.watch + '-game.fwr';
    }
    addRunDependency('fizzwick-saves');
    // The game reads and writes its files in its own folder, on the same rules as
    // on the desktop; they are copied in from the store before it starts ...
    function copyIn(error) {
      if (error) {
        // IndexedDB there but refusing (a privacy mode): localStorage alone.
        err('Warning: the saved settings and best score could not be read: ' + error);
        store = Module['saveStore'] = 'localstorage';
        try { localStorage.getItem(PENDING); } catch (e) { store = Module['saveStore'] = 'memory'; }
      }
      var pending = pendingSaves();
      SAVED_FILES.forEach(function (name) {
        if (pending[name] !== undefined) {
          var text = pending[name], bytes = new Uint8Array(text.length);
          for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
          FS.writeFile(SAVES + '/' + name, bytes);
        }
        copyFile(SAVES + '/' + name, HOME + '/' + name);
      });
      if (store === 'indexeddb' && Object.keys(pending).length) syncSaves(true);
      tellStore();
      removeRunDependency('fizzwick-saves');
    }
    if (store === 'indexeddb') FS.syncfs(true, copyIn);
    else copyIn(null);
  });

  // ... and copied out after every save.
  Module['onSavesWritten'] = function () {
    var kept = 1;
    SAVED_FILES.forEach(function (name) {
      copyFile(HOME + '/' + name, SAVES + '/' + name);
      if (store !== 'memory') kept &= keepPending(name);
    });
    if (store === 'indexeddb') {
      syncSaves(kept);
    } else if (store === 'localstorage' && !kept) {
      refused('localStorage is full');
    } else {
      Module['savesSynced']++;
    }
    if (Module['onReplaysChanged']) Module['onReplaysChanged']();
  };
  Module['readKept'] = function (name) {
    try { return FS.readFile(HOME + '/' + name); } catch (e) { return null; }
  };

  // Closing or reloading the page ends the run as closing the window does on the
  // desktop: the settings are written.
  window.addEventListener('pagehide', function () {
    if (Module['calledRun'] && Module['_web_page_closing']) Module['_web_page_closing']();
  });

  // The page's audio output: everything emscripten's mixer and the music send
  // to the speakers goes through one gain, which mutes it, and an analyser,
  // which tells what left the page.
  var outputs = [];
  var connect = typeof AudioNode !== 'undefined' ? AudioNode.prototype.connect : null;
  var muted = !!Module['startMuted'];
  function outputOf(context) {
    for (var i = 0; i < outputs.length; i++) if (outputs[i].context === context) return outputs[i];
    var gain = context.createGain(), analyser = context.createAnalyser();
    gain.gain.value = muted ? 0 : 1;
    analyser.fftSize = 2048;
    connect.call(gain, analyser);
    connect.call(analyser, context.destination);
    var output = {context: context, gain: gain, analyser: analyser, samples: new Float32Array(2048)};
    outputs.push(output);
    return output;
  }
  if (connect) {
    AudioNode.prototype.connect = function (target) {
      if (typeof AudioDestinationNode !== 'undefined' && target instanceof AudioDestinationNode) {
        var output = outputOf(target.context);
        if (this !== output.analyser) {
          var rest = Array.prototype.slice.call(arguments, 1);
          return connect.apply(this, [output.gain].concat(rest));
        }
      }
      return connect.apply(this, arguments);
    };
  }
  Module['muted'] = function () { return muted; };
  Module['setMuted'] = function (on) {
    muted = !!on;
    outputs.forEach(function (output) { output.gain.gain.value = muted ? 0 : 1; });
  };
  // The loudest sample of the last moment that left the page, 0..1.
  Module['outputLevel'] = function () {
    var peak = 0;
    outputs.forEach(function (output) {
      output.analyser.getFloatTimeDomainData(output.samples);
      for (var i = 0; i < output.samples.length; i++) peak = Math.max(peak, Math.abs(output.samples[i]));
    });
    return peak;
  };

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
