// Page side of the browser backend (WebPlatform.cpp): the world's mix played through Web Audio,
// the data folder kept in IndexedDB, the browser's back button as the back key, vibration, new
// tabs, the device language and the page's metrics (pixel ratio, safe areas).
//
// The data folder (/data) is an IndexedDB-backed file system: files are written in memory (whole,
// to a temporary name, then renamed, as on disk) and every change is then stored as one IndexedDB
// transaction, so the stored copy of a file is always a whole version of it.

mergeInto(LibraryManager.library, {
  $CDWeb__deps: ['$FS', '$IDBFS'],
  $CDWeb__postset: 'addOnPreRun(function () { CDWeb.mountData(); });',
  $CDWeb: {
    dataFolder: '/data',
    mounted: false,
    syncing: false,
    syncAgain: false,
    lastStamp: 0,
    storeProblem: '',  // why the data folder is not kept, when it is not
    storeError: '',    // the last failed store, until the game reports it
    backs: 0,
    trapArmed: false,
    audio: null,
    probe: null,

    // Before main: the stored data folder is read back into memory.
    // Without IndexedDB (blocked storage, some private windows) the folder stays in memory only.
    mountData: function () {
      try {
        FS.mkdir(CDWeb.dataFolder);
        if (new URLSearchParams(location.search).has('autoplay')) {
          // the bot's games never touch the player's progress
          CDWeb.storeProblem = 'the autoplay keeps its data in memory';
          return;
        }
        if (typeof indexedDB === 'undefined' || !indexedDB) {
          CDWeb.storeProblem = 'IndexedDB is not available';
          return;
        }
        FS.mount(IDBFS, {}, CDWeb.dataFolder);
      } catch (e) {
        CDWeb.storeProblem = 'the data folder cannot be mounted: ' + e;
        return;
      }
      addRunDependency('cd-data');
      try {
        FS.syncfs(true, function (err) {
          if (err) CDWeb.storeProblem = 'the stored data cannot be read: ' + (err && err.message || err);
          else CDWeb.mounted = true;
          removeRunDependency('cd-data');
        });
      } catch (e) {
        CDWeb.storeProblem = 'the stored data cannot be read: ' + e;
        removeRunDependency('cd-data');
      }
      Module['cdPersist'] = CDWeb.persist;
    },

    // A file of the data folder changed (written, renamed aside or removed).
    persist: function (path) {
      if (!CDWeb.mounted) return;
      // the store compares modification times in milliseconds: two writes within one would look
      // unchanged, so each change gets a time of its own
      var stamp = Math.max(Date.now(), CDWeb.lastStamp + 1);
      CDWeb.lastStamp = stamp;
      try {
        if (FS.analyzePath(path).exists) FS.utime(path, stamp, stamp);
      } catch (e) {}
      CDWeb.sync();
    },

    sync: function () {
      if (!CDWeb.mounted) return;
      if (CDWeb.syncing) {
        CDWeb.syncAgain = true;
        return;
      }
      CDWeb.syncing = true;
      FS.syncfs(false, function (err) {
        CDWeb.syncing = false;
        if (err) CDWeb.storeError = String(err && err.message || err);
        if (CDWeb.syncAgain) {
          CDWeb.syncAgain = false;
          CDWeb.sync();
        }
      });
    },

    // The browser's back button: one history entry of the page's own is put on top, after a user
    // gesture (browsers skip entries made without one), and each return to the entry below it is
    // a press of the back key.
    armTrap: function () {
      if (CDWeb.trapArmed || !window.history || !history.pushState) return;
      history.pushState({ cdBack: true }, '');
      CDWeb.trapArmed = true;
    },

    onGesture: function () {
      CDWeb.armTrap();
      CDWeb.startAudio();
    },

    // The world's mix: 44.1 kHz stereo blocks, one per frame, queued in a small ring that the
    // audio thread reads (resampled when the device runs at another rate). This function is also
    // the source of the audio worklet's copy, so it uses nothing from outside itself.
    mixRing: function (outRate) {
      var SOURCE_RATE = 44100;
      var step = SOURCE_RATE / outRate;
      var maxQueued = SOURCE_RATE * 0.2;  // more than this behind: the oldest blocks are dropped
      var prime = SOURCE_RATE * 0.04;     // after running dry, wait for this much before playing
      var chunks = [], head = 0, queued = 0, primed = false;
      var cl = 0, cr = 0, nl = 0, nr = 0, frac = 1;
      function take() {
        if (!chunks.length) return false;
        var c = chunks[0];
        nl = c[head * 2];
        nr = c[head * 2 + 1];
        head++;
        queued--;
        if (head * 2 >= c.length) {
          chunks.shift();
          head = 0;
        }
        return true;
      }
      return {
        push: function (block) {
          chunks.push(block);
          queued += block.length / 2;
          while (queued > maxQueued && chunks.length > 1) {
            queued -= chunks[0].length / 2 - head;
            chunks.shift();
            head = 0;
          }
        },
        read: function (left, right) {
          var n = left.length, i = 0;
          if (!primed && queued < prime) {
            left.fill(0);
            right.fill(0);
            return;
          }
          primed = true;
          for (; i < n; i++) {
            while (frac >= 1) {
              cl = nl;
              cr = nr;
              if (!take()) {
                primed = false;
                left.fill(0, i);
                right.fill(0, i);
                return;
              }
              frac -= 1;
            }
            left[i] = cl + (nl - cl) * frac;
            right[i] = cr + (nr - cr) * frac;
            frac += step;
          }
        },
      };
    },

    // Browsers start audio only from a user gesture: the first touch (or click, or key) does it.
    startAudio: function () {
      var a = CDWeb.audio;
      if (a) {
        if (a.ctx.state === 'suspended' && !a.paused) a.ctx.resume();
        return;
      }
      var AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      var ctx;
      try {
        ctx = new AC({ sampleRate: 44100, latencyHint: 'interactive' });
      } catch (e) {
        ctx = new AC();
      }
      a = CDWeb.audio = { ctx: ctx, post: null, kind: 'starting', paused: false };
      function scriptNode() {
        var ring = CDWeb.mixRing(ctx.sampleRate);
        var node = ctx.createScriptProcessor(1024, 0, 2);
        node.onaudioprocess = function (e) {
          ring.read(e.outputBuffer.getChannelData(0), e.outputBuffer.getChannelData(1));
        };
        node.connect(ctx.destination);
        a.post = function (block) { ring.push(block); };
        a.kind = 'script';
      }
      // the worklet runs off the page's thread; it exists only on secure pages (https, 127.0.0.1)
      if (ctx.audioWorklet && typeof AudioWorkletNode !== 'undefined') {
        var source = 'var mixRing = ' + CDWeb.mixRing.toString() + ';\n' +
          'registerProcessor("cd-mix", class extends AudioWorkletProcessor {\n' +
          '  constructor() { super(); this.ring = mixRing(sampleRate);\n' +
          '    this.port.onmessage = (e) => this.ring.push(e.data); }\n' +
          '  process(inputs, outputs) { const o = outputs[0];\n' +
          '    this.ring.read(o[0], o[1] || o[0]); return true; }\n' +
          '});\n';
        var url = URL.createObjectURL(new Blob([source], { type: 'application/javascript' }));
        ctx.audioWorklet.addModule(url).then(function () {
          var node = new AudioWorkletNode(ctx, 'cd-mix', { numberOfInputs: 0, outputChannelCount: [2] });
          node.connect(ctx.destination);
          a.post = function (block) { node.port.postMessage(block, [block.buffer]); };
          a.kind = 'worklet';
        }, scriptNode);
      } else {
        scriptNode();
      }
      ctx.resume();
    },

    audioInfo: function () {
      var a = CDWeb.audio;
      if (!a) return { state: 'none' };
      return { state: a.ctx.state, kind: a.kind, rate: a.ctx.sampleRate, time: a.ctx.currentTime };
    },

    showLink: function (url) {
      var box = document.getElementById('cd-link');
      if (!box) {
        box = document.createElement('div');
        box.id = 'cd-link';
        box.className = 'cd-overlay';
        document.body.appendChild(box);
      }
      box.textContent = '';
      var link = document.createElement('a');
      link.href = url;
      link.target = '_blank';
      link.rel = 'noopener noreferrer';
      link.textContent = 'Open ' + new URL(url).host;
      link.onclick = function () { box.remove(); };
      var close = document.createElement('button');
      close.textContent = 'Close';
      close.onclick = function () { box.remove(); };
      box.appendChild(link);
      box.appendChild(close);
    },
  },

  cd_web_init__deps: ['$CDWeb'],
  cd_web_init: function () {
    ['touchstart', 'touchend', 'mousedown', 'pointerup', 'keydown'].forEach(function (type) {
      window.addEventListener(type, CDWeb.onGesture, { capture: true, passive: true });
    });
    window.addEventListener('popstate', function () {
      if (!CDWeb.trapArmed) return;
      CDWeb.trapArmed = false;  // armed again by the next gesture
      CDWeb.backs++;
    });
    // leaving or hiding the page: what is in memory is stored now
    window.addEventListener('pagehide', function () { CDWeb.sync(); });
    var probe = CDWeb.probe = document.createElement('div');
    probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
      'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
    document.body.appendChild(probe);
    Module['cdAudioInfo'] = CDWeb.audioInfo;
  },

  cd_web_poll_back__deps: ['$CDWeb'],
  cd_web_poll_back: function () {
    var n = CDWeb.backs;
    CDWeb.backs = 0;
    return n;
  },

  cd_web_take_store_error__deps: ['$CDWeb'],
  cd_web_take_store_error: function (buffer, size) {
    if (!CDWeb.storeError) return 0;
    stringToUTF8(CDWeb.storeError, buffer, size);
    CDWeb.storeError = '';
    return 1;
  },

  cd_web_storage_available__deps: ['$CDWeb'],
  cd_web_storage_available: function () { return CDWeb.mounted ? 1 : 0; },

  cd_web_storage_problem__deps: ['$CDWeb'],
  cd_web_storage_problem: function (buffer, size) {
    return stringToUTF8(CDWeb.storeProblem || 'IndexedDB is not available', buffer, size);
  },

  cd_web_is_mobile: function () {
    var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    return coarse || navigator.maxTouchPoints > 0 ? 1 : 0;
  },

  cd_web_language: function (buffer, size) {
    var lang = (navigator.languages && navigator.languages[0]) || navigator.language || '';
    return stringToUTF8(String(lang), buffer, size);
  },

  cd_web_open_url__deps: ['$CDWeb'],
  cd_web_open_url: function (url) {
    url = UTF8ToString(url);
    var tab = null;
    try {
      tab = window.open(url, '_blank', 'noopener,noreferrer');
    } catch (e) {}
    // with noopener the browser hands back no window even when it opened one; a blocked popup
    // shows nothing either, so the address is also offered as a link the player can tap
    if (!tab) CDWeb.showLink(url);
    return 1;
  },

  // A pattern of vibration and pause durations in milliseconds; no pattern: whether it can vibrate.
  cd_web_vibrate: function (pattern, count) {
    if (typeof navigator.vibrate !== 'function') return 0;
    if (!count) return 1;
    var ms = [];
    for (var i = 0; i < count; i++) ms.push(HEAP32[(pattern >> 2) + i]);
    try {
      return navigator.vibrate(ms.length === 1 ? ms[0] : ms) ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },

  // css width, css height, pixel ratio, canvas left, canvas top, safe insets top, right, bottom, left
  cd_web_page_metrics__deps: ['$CDWeb'],
  cd_web_page_metrics: function (selector, out) {
    var canvas = document.querySelector(UTF8ToString(selector));
    var r = canvas ? canvas.getBoundingClientRect() : { width: 1, height: 1, left: 0, top: 0 };
    var s = getComputedStyle(CDWeb.probe);
    var v = [r.width, r.height, window.devicePixelRatio || 1, r.left, r.top,
             parseFloat(s.paddingTop) || 0, parseFloat(s.paddingRight) || 0,
             parseFloat(s.paddingBottom) || 0, parseFloat(s.paddingLeft) || 0];
    for (var i = 0; i < v.length; i++) HEAPF32[(out >> 2) + i] = v[i];
  },

  cd_web_audio_push__deps: ['$CDWeb'],
  cd_web_audio_push: function (samples, frames) {
    var a = CDWeb.audio;
    if (!a || !a.post || a.paused || a.ctx.state !== 'running') return;
    a.post(HEAPF32.slice(samples >> 2, (samples >> 2) + frames * 2));
  },

  cd_web_set_paused__deps: ['$CDWeb'],
  cd_web_set_paused: function (paused) {
    var a = CDWeb.audio;
    if (a) {
      a.paused = !!paused;
      if (paused) a.ctx.suspend(); else a.ctx.resume();
    }
    if (paused) CDWeb.sync();
  },

  // The game quits: its data is stored, then the page goes back to where the player came from,
  // or says that it closed when there is nothing to go back to.
  cd_web_leave__deps: ['$CDWeb'],
  cd_web_leave: function () {
    CDWeb.sync();
    if (CDWeb.audio) CDWeb.audio.ctx.suspend();
    var own = CDWeb.trapArmed ? 2 : 1;
    if (history.length > own) {
      history.go(-own);
    } else {
      var box = document.createElement('div');
      box.className = 'cd-overlay';
      box.textContent = 'Culprit Dash has closed. Reload the page to play again.';
      document.body.appendChild(box);
    }
  },
});
