// The game's web page: settings (the panel, kept in the browser's local storage, and the
// address's query), the data package, the canvas and its whole-number scaling, fullscreen,
// keys, clicks and focus for the game, the page's message box, wait window and notes, and the
// audio node. The game itself is rilo.js and rilo.wasm; its data is rilo.data, described by
// rilo-data.js (Emscripten's file packager).
//
// Address options: cheat=0|1, scale=0..6 (0: the largest that fits, at most 3), volume=0..100,
// focuspause=0|1 (each over what the panel keeps), and clock=frames: the game's clock moves one
// 17 ms step per animation frame, as far as rilo.allowSteps lets it (for tests).
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const screenBox = $('screen');
  const context = canvas.getContext('2d', { alpha: false });

  // ---- Settings --------------------------------------------------------------------------
  // Each is a whole number in its range; the game reads them as its settings file, rilo.ini.
  const SETTINGS = {
    cheat: { min: 0, max: 1, initial: 0 },
    scale: { min: 0, max: 6, initial: 0 },
    volume: { min: 0, max: 100, initial: 100 },
    focuspause: { min: 0, max: 1, initial: 1 },
  };
  const STORE = 'rilo-settings';

  function valid(name, value) {
    const range = SETTINGS[name];
    if (typeof value === 'string') {
      if (!/^[0-9]{1,3}$/.test(value)) return undefined;
      value = Number(value);
    }
    return Number.isInteger(value) && value >= range.min && value <= range.max ? value : undefined;
  }

  function storedSettings() {
    const settings = {};
    for (const name in SETTINGS) settings[name] = SETTINGS[name].initial;
    try {
      const kept = JSON.parse(localStorage.getItem(STORE) || '{}');
      for (const name in SETTINGS) {
        const value = valid(name, kept[name]);
        if (value !== undefined) settings[name] = value;
      }
    } catch (e) {
      // No local storage (or a broken entry): the defaults.
    }
    return settings;
  }

  function keepSettings(settings) {
    try {
      localStorage.setItem(STORE, JSON.stringify(settings));
    } catch (e) {
      note('The settings cannot be kept in this browser');
    }
  }

  const query = new URLSearchParams(location.search);
  const settings = storedSettings();
  for (const name in SETTINGS) {
    const value = query.has(name) ? valid(name, query.get(name)) : undefined;
    if (value !== undefined) settings[name] = value;
  }

  // The settings file: key and value lines; scale 0 is left out (the page's own choice).
  function settingsFile() {
    const lines = [];
    for (const name in SETTINGS)
      if (!(name === 'scale' && settings[name] === 0)) lines.push(name, String(settings[name]));
    lines.push('END');
    return lines.join('\n') + '\n';
  }

  // ---- The canvas and its scale ----------------------------------------------------------
  let scale = settings.scale;

  function fittingScale(width, height) {
    let s = 1;
    while (s < 3 && (s + 1) * canvas.width <= width && (s + 1) * canvas.height <= height) ++s;
    return s;
  }

  function layout() {
    let s;
    if (document.fullscreenElement === screenBox) {
      // The largest whole number that fits the screen, or the largest fit on a small screen.
      const w = screenBox.clientWidth, h = screenBox.clientHeight;
      s = Math.floor(Math.min(w / canvas.width, h / canvas.height));
      if (s < 1) s = Math.min(w / canvas.width, h / canvas.height);
    } else {
      const header = $('bar').offsetHeight;
      s = scale > 0 ? scale : fittingScale(window.innerWidth - 16, window.innerHeight - header - 16);
    }
    canvas.style.width = canvas.width * s + 'px';
    canvas.style.height = canvas.height * s + 'px';
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (screenBox.requestFullscreen) {
      screenBox.requestFullscreen().catch(() => note('Fullscreen is not allowed here'));
    }
  }

  // ---- Notes, the wait window, the message box -----------------------------------------
  let noteTimer = 0;
  function note(text) {
    const box = $('note');
    box.textContent = text;
    box.hidden = false;
    clearTimeout(noteTimer);
    noteTimer = setTimeout(() => { box.hidden = true; }, 5000);
  }

  function waitShow(caption) {
    $('wait-caption').textContent = caption;
    $('wait').hidden = false;
  }
  function waitProgress(min, max, position) {
    const bar = $('wait-bar');
    bar.max = Math.max(max - min, 1);
    bar.value = Math.min(Math.max(position - min, 0), bar.max);
  }

  function message(caption, text) {
    $('message-caption').textContent = caption;
    $('message-text').textContent = text;
    $('message').hidden = false;
    $('message-ok').focus();
  }

  // ---- Audio: a 22050 Hz context whose node asks the game's wave device for samples -------
  const audio = {
    context: null,
    processor: null,
    tap: null,  // the played samples the node gave out, while a test listens
    open() {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return false;
      try {
        this.context = new Context({ sampleRate: 22050 });
      } catch (e) {
        console.warn('rilo: no audio output at 22050 Hz, the game runs silent:', e);
        return false;
      }
      if (started) this.context.resume().catch(() => {});
      return true;
    },
    // The node that takes `frames` samples at a time from the game's wave device.
    node(frames) {
      if (!this.context) return;
      this.dropNode();
      this.processor = this.context.createScriptProcessor(frames, 0, 1);
      this.processor.onaudioprocess = (event) => {
        const out = event.outputBuffer.getChannelData(0);
        const at = Module._rilo_web_audio_pull(out.length) >> 2;
        out.set(Module.HEAPF32.subarray(at, at + out.length));
        if (this.tap) {  // what the device played, as the node gave it out
          const played = Module._rilo_web_audio_played();
          for (let i = 0; i < played && this.tap.length < 1 << 22; ++i) this.tap.push(out[i]);
        }
      };
      this.processor.connect(this.context.destination);
    },
    dropNode() {
      if (!this.processor) return;
      this.processor.onaudioprocess = null;
      this.processor.disconnect();
      this.processor = null;
    },
    close() {
      this.dropNode();
      if (this.context) this.context.close().catch(() => {});
      this.context = null;
    },
  };

  // Browsers let a page sound only after the player's first key or click.
  let started = false;
  function startAudio() {
    started = true;
    if (audio.context && audio.context.state === 'suspended') audio.context.resume().catch(() => {});
  }

  // ---- Keys, clicks and focus, for the game ----------------------------------------------
  // The keys by their virtual key codes; letters by what they write (the desktop's keys follow
  // the keyboard's layout too), everything else by its place.
  const NAMED = {
    Backspace: 8, Tab: 9, Enter: 13, NumpadEnter: 13, ShiftLeft: 16, ShiftRight: 16,
    ControlLeft: 17, ControlRight: 17, AltLeft: 18, AltRight: 18, Pause: 19, CapsLock: 20,
    Escape: 27, Space: 32, PageUp: 33, PageDown: 34, End: 35, Home: 36, ArrowLeft: 37,
    ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Insert: 45, Delete: 46, NumpadMultiply: 106,
    NumpadAdd: 107, NumpadSubtract: 109, NumpadDecimal: 110, NumpadDivide: 111, Semicolon: 186,
    Equal: 187, Comma: 188, Minus: 189, Period: 190, Slash: 191, Backquote: 192,
    BracketLeft: 219, Backslash: 220, BracketRight: 221, Quote: 222,
  };
  function virtualKey(event) {
    const code = event.code || '';
    if (/^Key[A-Z]$/.test(code)) return /^[a-z]$/i.test(event.key) ? event.key.toUpperCase().charCodeAt(0) : code.charCodeAt(3);
    if (/^Digit[0-9]$/.test(code)) return code.charCodeAt(5);
    if (/^Numpad[0-9]$/.test(code)) return 96 + code.charCodeAt(6) - 48;
    const f = /^F([0-9]{1,2})$/.exec(code);
    if (f && Number(f[1]) >= 1 && Number(f[1]) <= 12) return 111 + Number(f[1]);
    return NAMED[code] ?? -1;
  }

  let running = false;  // the game runs and takes events
  const held = new Set();

  function forms(event) {
    const tag = event.target && event.target.tagName;
    return tag === 'INPUT' || tag === 'SELECT' || tag === 'TEXTAREA';
  }

  window.addEventListener('keydown', (event) => {
    startAudio();
    if (forms(event) || !$('message').hidden) return;
    const key = virtualKey(event);
    if (key < 0) return;
    if (key === 122 && !event.repeat) toggleFullscreen();  // F11
    // The page neither scrolls nor finds on the game's keys; the browser keeps its shortcuts
    // (with Ctrl, Alt or Meta) and F1 ... F10.
    if (!event.ctrlKey && !event.altKey && !event.metaKey && !(key >= 112 && key <= 121)) event.preventDefault();
    if (!running) return;
    held.add(key);
    Module._rilo_web_key(1, key, event.repeat ? 1 : 0);
  });
  window.addEventListener('keyup', (event) => {
    const key = virtualKey(event);
    if (key < 0 || !held.has(key)) return;
    held.delete(key);
    if (running) Module._rilo_web_key(0, key, 0);
  });
  // Keys held while the page loses the focus never come up: they are let go of here.
  function focusLost() {
    if (!running) return;
    for (const key of held) Module._rilo_web_key(0, key, 0);
    held.clear();
    Module._rilo_web_focus_lost();
  }
  window.addEventListener('blur', focusLost);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      focusLost();
      if (audio.context && audio.context.state === 'running') audio.context.suspend().catch(() => {});
      keep();
    } else if (started && audio.context && audio.context.state === 'suspended') {
      audio.context.resume().catch(() => {});
    }
  });
  canvas.addEventListener('mousedown', (event) => {
    startAudio();
    if (!running) return;
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * canvas.width / box.width);
    const y = Math.floor((event.clientY - box.top) * canvas.height / box.height);
    Module._rilo_web_mouse(x, y);
  });
  window.addEventListener('pointerdown', startAudio);
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);

  // ---- Buttons and the settings panel ---------------------------------------------------
  const panel = $('settings');
  function showPanel(shown) {
    panel.hidden = !shown;
    $('settings-button').setAttribute('aria-expanded', String(shown));
  }
  function fillPanel() {
    $('set-cheat').checked = settings.cheat === 1;
    $('set-scale').value = String(settings.scale);
    $('set-volume').value = String(settings.volume);
    $('set-volume-shown').textContent = settings.volume + ' %';
    $('set-focuspause').checked = settings.focuspause === 1;
  }
  $('settings-button').addEventListener('click', (event) => {
    event.currentTarget.blur();
    showPanel(panel.hidden);
  });
  $('fullscreen').addEventListener('click', (event) => {
    event.currentTarget.blur();
    toggleFullscreen();
  });
  $('shot').addEventListener('click', (event) => {
    event.currentTarget.blur();
    if (running) {  // the game takes the picture, as with its key
      Module._rilo_web_key(1, 123, 0);
      Module._rilo_web_key(0, 123, 0);
    }
  });
  // Scale and volume apply at once; the cheat switch and focus pause at the next start.
  $('set-scale').addEventListener('change', (event) => {
    settings.scale = valid('scale', event.target.value) ?? 0;
    scale = settings.scale;
    keepSettings(settings);
    layout();
  });
  $('set-volume').addEventListener('input', (event) => {
    settings.volume = valid('volume', event.target.value) ?? 100;
    $('set-volume-shown').textContent = settings.volume + ' %';
    keepSettings(settings);
    if (running) Module._rilo_web_volume(settings.volume);
  });
  panel.addEventListener('submit', (event) => {
    event.preventDefault();
    settings.cheat = $('set-cheat').checked ? 1 : 0;
    settings.focuspause = $('set-focuspause').checked ? 1 : 0;
    keepSettings(settings);
    // Restarted without the settings of the address, which would override the panel's.
    const keep = new URLSearchParams(location.search);
    for (const name in SETTINGS) keep.delete(name);
    location.search = keep.toString();
  });
  $('settings-close').addEventListener('click', () => showPanel(false));
  let ended = false;
  $('message-ok').addEventListener('click', () => {
    $('message').hidden = true;
    $('ended').hidden = !ended;
    canvas.focus();
  });
  $('again').addEventListener('click', () => location.reload());

  // ---- What the game asks of the page (library.js) -----------------------------------------
  let frames = 0;
  const page = {
    canvasSize(width, height) {
      canvas.width = width;
      canvas.height = height;
      layout();
    },
    present(rgba, width, height, x, y, w, h) {
      const picture = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), width, height);
      context.putImageData(picture, 0, 0, x, y, w, h);
      ++frames;
    },
    setScale(s) {
      scale = s;
      layout();
    },
    setTitle(title) {
      document.title = title;
      $('title').textContent = title;
    },
    message,
    note,
    waitShow,
    waitProgress,
    waitClose() { $('wait').hidden = true; },
    ended(code) {
      running = false;
      keep();
      audio.close();
      $('wait').hidden = true;
      $('ended-text').textContent = code === 0 ? 'The game has ended.' : 'The game could not start.';
      ended = true;
      $('ended').hidden = !$('message').hidden;  // after the message, if one shows
    },
    download(name, mime, bytes) {
      const url = URL.createObjectURL(new Blob([bytes], { type: mime }));
      const link = document.createElement('a');
      link.href = url;
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
    },
    audio,
  };

  // ---- The hooks for scripts and tests: window.rilo ----------------------------------------
  window.rilo = {
    stage: () => (running ? Module._rilo_web_stage() : -1),
    steps: () => (running ? Module._rilo_web_steps() : 0),
    frames: () => frames,
    running: () => running,
    allowSteps: (n) => { if (running) Module._rilo_web_allow_steps(n); },
    // Listens to the audio node's output from now on; heard() answers it.
    listen: () => { audio.tap = []; },
    heard: () => (audio.tap ? audio.tap.slice() : []),
    audioState: () => (audio.context ? audio.context.state : 'none'),
    // Writes the kept files back to the browser's storage now; resolves when done.
    keep: () => keep(),
  };

  // ---- Start: the data package, then the game ----------------------------------------------
  const Module = window.Module = {
    page,
    riloFrameClock: query.get('clock') === 'frames',
    riloDataError: null,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [() => Module.FS.writeFile('/rilo.ini', settingsFile()), restoreKept],
    onRuntimeInitialized: () => { running = true; },
    onAbort: (what) => message(document.title, 'The game stopped: ' + what),
  };

  // The game's own files (the best score) live in /kept/, kept in the browser's IndexedDB:
  // read back before start-up, written back every few seconds and when the page goes away.
  function restoreKept() {
    if (!window.indexedDB) return;
    const FS = Module.FS;
    try {
      FS.mkdir('/kept');
      FS.mount(FS.filesystems.IDBFS, {}, '/kept');
    } catch (e) {
      console.warn('rilo: the browser keeps no files, the best score is not kept:', e);
      return;
    }
    Module.addRunDependency('kept');
    FS.syncfs(true, (error) => {
      if (error) console.warn('rilo: the kept files cannot be read, the best score is not kept:', error);
      else Module.riloKept = '/kept/';
      Module.removeRunDependency('kept');
    });
  }
  let keeping = null;
  function keep() {
    if (!Module.riloKept) return Promise.resolve();
    if (!keeping) {
      keeping = new Promise((resolve) => Module.FS.syncfs(false, (error) => {
        if (error) console.warn('rilo: the best score cannot be kept:', error);
        keeping = null;
        resolve();
      }));
    }
    return keeping;
  }
  setInterval(() => { if (running) keep(); }, 5000);
  window.addEventListener('pagehide', keep);

  function load(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error('cannot load ' + src));
      document.body.appendChild(script);
    });
  }

  // The package, whole (reading its body as a stream, for a progress bar, has Chromium report
  // the finished download as aborted now and then).
  async function fetchData(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
    return response.arrayBuffer();
  }

  fillPanel();
  layout();
  waitShow('おまちください..');
  $('wait-bar').removeAttribute('value');  // no progress to show while the data comes
  fetchData('rilo.data')
    .then((data) => {
      Module.getPreloadedPackage = () => data;
      return load('rilo-data.js');
    })
    .catch((error) => {
      // Started without its data, the game says so with its start-up message.
      Module.riloDataError = 'Cannot load the data package "rilo.data": ' + error.message;
    })
    .then(() => load('rilo.js'))
    .catch((error) => message(document.title, 'The game cannot be loaded: ' + error.message));
})();
