// The game's web page: settings (the panel, kept in the browser's local storage, and the
// address's query), the layout (the play field in whole device pixels, the bar of buttons, the
// touch controls), the files (downloaded side by side, compressed, with their progress), keys,
// touches, clicks and focus for the game, the page's message box, wait window and notes, the
// sound's nodes and the service worker. The game itself is rilo.js and rilo.wasm; its data is
// rilo.data, described by rilo-data.js (Emscripten's file packager); rilo-files.js tells their
// sizes and the page's version.
//
// Address options: cheat=0|1, scale=0..6 (0: the largest that fits), volume=0..100, mute=0|1,
// focuspause=0|1, framepacing=0|1 (each over what the panel keeps), and clock=frames: the game's
// clock moves one 17 ms step per animation frame, as far as rilo.allowSteps lets it (for tests).
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const app = $('app');
  const canvas = $('canvas');
  const context = canvas.getContext('2d', { alpha: false });

  // ---- Settings --------------------------------------------------------------------------
  // Each is a whole number in its range; those for the game (ini) go to it as its settings file,
  // rilo.ini. Frame pacing is on by default: a display of 57 ... 61 frames a second (nearly all)
  // then shows a new step in every frame, instead of none in one frame of about fifty.
  const SETTINGS = {
    // settings: begin (tools/settingsdoc)
    cheat: { min: 0, max: 1, initial: 0, ini: true },
    scale: { min: 0, max: 6, initial: 0, ini: true },
    volume: { min: 0, max: 100, initial: 100, ini: true },
    focuspause: { min: 0, max: 1, initial: 1, ini: true },
    framepacing: { min: 0, max: 1, initial: 1, ini: true },
    // settings: end
    mute: { min: 0, max: 1, initial: 0, ini: false },
  };
  const STORE = 'rilo-settings';
  // The game's own settings (its options screen's: the bindings, the sound's, ...), as the key
  // and value pairs of the settings file it saved last.
  const GAME_STORE = 'rilo-game-settings';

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

  function keepSettings() {
    try {
      localStorage.setItem(STORE, JSON.stringify(settings));
      localStorage.setItem(GAME_STORE, JSON.stringify(gameSettings));
    } catch (e) {
      note('The settings cannot be kept in this browser');
    }
  }

  // The pairs of a settings file the reader takes (up to END), each a key of lower-case letters
  // and a value of printable characters without blanks (a number or a key's name).
  function settingsPairs(text) {
    const lines = text.split(/\r?\n/), pairs = [];
    for (let i = 0; i + 1 < lines.length && lines[i] !== 'END'; i += 2) {
      if (/^[a-z]{1,20}$/.test(lines[i]) && /^[\x21-\x7e]{1,20}$/.test(lines[i + 1])) pairs.push([lines[i], lines[i + 1]]);
    }
    return pairs;
  }

  function storedGameSettings() {
    try {
      const kept = JSON.parse(localStorage.getItem(GAME_STORE) || '[]');
      return Array.isArray(kept) ? settingsPairs(kept.flat().join('\n') + '\n') : [];
    } catch (e) {
      return [];
    }
  }

  // The game saved its settings file: the panel's own keys take its values, the rest is kept
  // as the game's, for the next visit.
  function settingsSaved(name) {
    let text;
    try {
      text = Module.FS.readFile(name, { encoding: 'utf8' });
    } catch (e) {
      return;
    }
    gameSettings = [];
    for (const [key, value] of settingsPairs(text)) {
      if (SETTINGS[key]?.ini) {
        const v = valid(key, value);
        if (v !== undefined) settings[key] = v;
      } else if (!(key === 'buffersize' && worklets)) {
        gameSettings.push([key, value]);
      }
    }
    scale = settings.scale;
    keepSettings();
    layout();
  }

  const query = new URLSearchParams(location.search);
  const settings = storedSettings();
  let gameSettings = storedGameSettings();
  for (const name in SETTINGS) {
    const value = query.has(name) ? valid(name, query.get(name)) : undefined;
    if (value !== undefined) settings[name] = value;
  }

  // The sound runs on the browser's audio thread where it can (an AudioWorklet), with a buffer
  // long enough (8192 samples, 371 ms) to play on through a stall of the page; otherwise on the
  // page's own thread with the game's usual buffer.
  const worklets = typeof AudioWorkletNode === 'function' && !!window.AudioContext &&
    'audioWorklet' in AudioContext.prototype;

  // The settings file: key and value lines, the game's own first.
  function settingsFile() {
    const lines = gameSettings.flat();
    for (const name in SETTINGS) {
      if (SETTINGS[name].ini) lines.push(name, String(settings[name]));
    }
    if (worklets) lines.push('buffersize', '8192');
    lines.push('END');
    return lines.join('\n') + '\n';
  }

  // ---- Layout ------------------------------------------------------------------------------
  // The play field takes the largest whole number of device pixels per game pixel that fits
  // (at most the scale chosen), placed on whole device pixels, so that every game pixel is a
  // square of the same size; where not even one fits, it is scaled down to fit. The bar of
  // buttons goes across the top where that costs no step of scale, else into the room beside
  // the field, else it folds away above the top edge. The touch controls go beside the field
  // in landscape and below it in portrait.
  const BAR_HEIGHT = 36, BAR_WIDTH = 140, PAD_ROOM = 150;
  let scale = settings.scale;   // the settings file's or the panel's; 0: the largest that fits
  let padShown = false;

  // Device pixels per game pixel that fit a box of w x h CSS pixels: a whole number, or below 1.
  function fit(w, h, dpr) {
    const most = Math.min(w * dpr / canvas.width, h * dpr / canvas.height);
    return most >= 1 ? Math.floor(most + 1e-9) : Math.max(most, 0.05);
  }

  function layout() {
    const full = document.fullscreenElement === app;
    const vw = app.clientWidth, vh = app.clientHeight;
    const dpr = window.devicePixelRatio || 1;
    const portrait = vh > vw;
    // The box the field may fill, with the bar across the top (barTop) or not.
    const box = (barTop) => {
      const b = { x: 0, y: barTop ? BAR_HEIGHT : 0, w: vw, h: vh - (barTop ? BAR_HEIGHT : 0) };
      if (padShown && portrait) b.h -= PAD_ROOM;
      if (padShown && !portrait) { b.x += PAD_ROOM; b.w -= 2 * PAD_ROOM; }
      b.w = Math.max(b.w, 1);
      b.h = Math.max(b.h, 1);
      return b;
    };
    // A scale chosen is about that many CSS pixels a game pixel, in whole device pixels.
    const most = scale > 0 && !full ? Math.max(1, Math.round(scale * dpr)) : Infinity;
    const within = (k) => (k >= 1 ? Math.min(k, most) : k);
    const top = box(true), free = box(false);
    let k = within(fit(top.w, top.h, dpr));
    let room = top;
    let bar = 'top';
    const folded = within(fit(free.w, free.h, dpr));
    if (folded > k) {
      k = folded;
      room = free;
      bar = 'folded';
    }
    // Whole device pixels: the size, and the place (rounded to the device's pixel grid).
    const width = canvas.width * k / dpr, height = canvas.height * k / dpr;
    const left = Math.round((room.x + (room.w - width) / 2) * dpr) / dpr;
    // In portrait, the field goes to the top of its room, and the touch controls get the rest.
    const y = padShown && portrait ? room.y : room.y + (room.h - height) / 2;
    const topEdge = Math.round(y * dpr) / dpr;
    // Beside the field there may be room for the bar as a column (above the d-pad, with the
    // touch controls in landscape).
    const column = left >= BAR_WIDTH && (!padShown || (!portrait && vh >= 2 * PAD_ROOM + 4 * BAR_HEIGHT));
    if (bar === 'folded' && column) bar = 'side';
    // The canvas is laid out in device pixels and shrunk by the device's ratio: a transform is
    // exact where a length in CSS pixels would be rounded (to 1/64 pixel) and land between
    // device pixels, which would double a row of the picture here and there.
    Object.assign(canvas.style, { width: canvas.width * k + 'px', height: canvas.height * k + 'px',
      transform: `translate(${left}px, ${topEdge}px) scale(${1 / dpr})` });
    Object.assign($('play').style, { left: left + 'px', top: topEdge + 'px', width: width + 'px', height: height + 'px' });
    const barBox = $('bar');
    barBox.classList.toggle('side', bar === 'side');
    barBox.classList.toggle('folded', bar === 'folded');
    barBox.classList.toggle('narrow', bar !== 'side' && vw < 600);
    barBox.style.width = bar === 'side' ? BAR_WIDTH + 'px' : '';
    $('menu').hidden = bar !== 'folded';
    if (bar !== 'folded') showBar(false);
    placePad({ left, top: topEdge, width, height }, vw, vh, portrait);
  }

  function showBar(shown) {
    $('bar').classList.toggle('open', shown);
    $('menu').setAttribute('aria-expanded', String(shown));
  }

  // The touch controls around the field: a d-pad and the shot and jump buttons, with pause
  // between them (portrait) or above the buttons (landscape).
  function placePad(field, vw, vh, portrait) {
    const pad = $('pad');
    pad.hidden = !padShown;
    if (!padShown) return;
    const place = (id, x, y, w, h = w) => Object.assign($(id).style,
      { left: Math.round(x) + 'px', top: Math.round(y) + 'px', width: Math.round(w) + 'px', height: Math.round(h) + 'px' });
    if (portrait) {
      const y0 = field.top + field.height, room = vh - y0;
      const stick = Math.max(90, Math.min(room * 0.8, vw * 0.42, 220));
      const button = Math.max(56, Math.min(stick * 0.45, 100));
      const cy = y0 + room / 2;
      place('stick', 12, cy - stick / 2, stick);
      place('pad-jump', vw - 12 - button, cy - button * 0.15 - button / 2, button);
      place('pad-shot', vw - 24 - 2 * button, cy + button * 0.35 - button / 2, button);
      place('pad-pause', vw / 2 - 30, Math.max(y0 + 8, cy - stick / 2 - 4), 60, 28);
    } else {
      const side = Math.max(field.left, PAD_ROOM);
      const stick = Math.max(90, Math.min(side * 0.85, vh * 0.45, 220));
      const button = Math.max(56, Math.min(side * 0.42, vh * 0.22, 100));
      const bottom = vh - 16;
      place('stick', side / 2 - stick / 2, bottom - stick, stick);
      const right = vw - side;
      place('pad-jump', right + side / 2 - button / 2 + button * 0.3, bottom - 2 * button - 8, button);
      place('pad-shot', right + side / 2 - button / 2 - button * 0.3, bottom - button, button);
      place('pad-pause', right + side / 2 - 30, Math.max(8, bottom - 2 * button - 52), 60, 28);
    }
  }

  function showPad() {
    if (padShown) return;
    padShown = true;
    layout();
    updateVeil();
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (app.requestFullscreen) {
      app.requestFullscreen().catch(() => note('Fullscreen is not allowed here'));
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

  function waitShow() { $('wait').hidden = false; }
  function waitProgress(min, max, position) {
    const bar = $('wait-bar');
    bar.max = Math.max(max - min, 1);
    bar.value = Math.min(Math.max(position - min, 0), bar.max);
  }
  const kilobytes = (n) => Math.ceil(n / 1000).toLocaleString('en');

  // The start-up message: the game's own text, in Japanese and English (or the page's, when the
  // game cannot even be loaded), what Retry does, and Retry, which loads the page anew.
  const STARTUP_ENGLISH = 'Retry loads the page\'s files again; if the error stays, tell the makers the message above.';
  function message(caption, text, english = STARTUP_ENGLISH) {
    $('wait').hidden = true;
    $('message-caption').textContent = caption;
    $('message-text').textContent = text;
    $('message-english').textContent = english;
    $('message').hidden = false;
    $('retry').focus();
    updateVeil();
  }
  function loadFailure(why) {
    message('ゲームを読み込めませんでした / The game could not be loaded',
      'ゲームのファイルを読み込めませんでした。\n<' + why + '>',
      'The game\'s files could not be loaded: check the connection, then Retry.');
  }

  // ---- Sound ---------------------------------------------------------------------------
  // A context at 22050 samples per second, its output through a gain (the mute), and the node
  // that plays the game's wave device: the worklet (sound.js), fed by the game after each frame
  // (kind 1), or where the browser has none, a script node that asks the device for samples
  // (kind 2); kind 0 while the worklet loads, when the device stands.
  const audio = {
    context: null,
    gain: null,
    worklet: null,
    processor: null,
    kind: 0,
    frames: 0,   // the script node's size, as the device asked
    gaps: 0,     // samples the worklet had nothing for, while it was fed
    tap: null,   // the played samples the node gave out, while a test listens
    open() {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return false;
      try {
        this.context = new Context({ sampleRate: 22050, latencyHint: 'interactive' });
      } catch (e) {
        console.warn('rilo: no audio output at 22050 Hz, the game runs silent:', e);
        return false;
      }
      this.gain = this.context.createGain();
      this.gain.connect(this.context.destination);
      this.mute(settings.mute === 1);
      this.kind = 0;
      if (worklets) {
        const context = this.context;
        context.audioWorklet.addModule('sound.js').then(() => {
          if (this.context !== context) return;
          this.worklet = new AudioWorkletNode(context, 'rilo-sound',
            { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1] });
          this.worklet.port.onmessage = (event) => this.told(event.data);
          if (this.tap) this.worklet.port.postMessage({ listen: true });
          this.worklet.connect(this.gain);
          this.kind = 1;
        }).catch((e) => {
          console.warn('rilo: the sound worklet cannot be loaded, the sound plays on the page\'s thread:', e);
          this.useScriptNode();
        });
      } else {
        this.useScriptNode();
      }
      if (started) this.context.resume().catch(() => {});
      return true;
    },
    useScriptNode() {
      this.kind = 2;
      if (this.frames) this.node(this.frames);
    },
    // What the worklet tells: its gaps, and what it played while a test listens.
    told(data) {
      if (data.gaps !== undefined) this.gaps = data.gaps;
      if (data.heard && this.tap) for (const x of data.heard) if (this.tap.length < 1 << 22) this.tap.push(x);
    },
    // The script node takes `frames` samples at a time from the game's wave device.
    node(frames) {
      this.frames = frames;
      if (!this.context || this.kind !== 2) return;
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
      this.processor.connect(this.gain);
    },
    // The worklet's clock, in samples.
    frame() {
      return this.context ? Math.round(this.context.currentTime * this.context.sampleRate) : 0;
    },
    feed(at, samples) {
      if (this.worklet) this.worklet.port.postMessage({ at, samples }, [samples.buffer]);
    },
    listen() {
      this.tap = [];
      if (this.worklet) this.worklet.port.postMessage({ listen: true });
    },
    mute(on) {
      if (this.gain) this.gain.gain.value = on ? 0 : 1;
    },
    dropNode() {
      if (!this.processor) return;
      this.processor.onaudioprocess = null;
      this.processor.disconnect();
      this.processor = null;
    },
    close() {
      this.dropNode();
      if (this.worklet) this.worklet.disconnect();
      this.worklet = null;
      this.kind = 0;
      if (this.context) this.context.close().catch(() => {});
      this.context = null;
    },
  };

  // Browsers let a page sound only after the player's first key, click or touch.
  let started = false;
  function startAudio() {
    started = true;
    if (audio.context && audio.context.state === 'suspended') audio.context.resume().catch(() => {});
  }

  function setMute(on) {
    settings.mute = on ? 1 : 0;
    keepSettings();
    audio.mute(on);
    $('mute').setAttribute('aria-pressed', String(on));
    $('set-mute').checked = on;
  }

  // ---- Keys, for the game ----------------------------------------------------------------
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
  const TAB = 9, KEY_M = 77, F11 = 122, F12 = 123;

  let running = false;  // the game runs and takes events

  // The keys held, each by whoever holds it (the keyboard, a finger): the game is told a key
  // went down when the first takes it and up when the last lets go.
  const holders = new Map();
  function send(down, key, repeat = 0) {
    if (running) Module._rilo_web_key(down ? 1 : 0, key, repeat);
  }
  function press(key, who) {
    if (key < 0) return;
    let hold = holders.get(key);
    if (!hold) holders.set(key, hold = new Set());
    if (hold.has(who)) return;
    hold.add(who);
    if (hold.size === 1) send(true, key);
  }
  function release(key, who) {
    const hold = holders.get(key);
    if (!hold || !hold.delete(who)) return;
    if (hold.size === 0) {
      holders.delete(key);
      send(false, key);
    }
  }
  // A finger lets go of its key no sooner than 50 ms after it took it, so that a quick tap is
  // held for a step (the game reads the keys once a step).
  const TAP = 50;
  const touched = new Map();  // finger -> when it took its key
  function pressFinger(key, finger) {
    touched.set(finger, performance.now());
    press(key, finger);
  }
  function releaseFinger(key, finger) {
    const wait = (touched.get(finger) ?? 0) + TAP - performance.now();
    touched.delete(finger);
    if (wait > 0) setTimeout(() => release(key, finger), wait);
    else release(key, finger);
  }
  function releaseAll(who) {
    for (const [key, hold] of [...holders]) if (hold.has(who)) release(key, who);
  }
  // The key bound to an action (0 ... 8: left, right, up, down, shot, jump, pause, auto, quit).
  const binding = (action) => (running ? Module._rilo_web_binding(action) : -1);
  function bound(key) {
    for (let action = 0; action < 9; ++action) if (binding(action) === key) return true;
    return false;
  }

  // The game takes keys while the play field has the focus. The page does not scroll or find
  // on them; the browser keeps its shortcuts (with Ctrl, Alt or Meta) and F2 ... F10 (F1 opens
  // the game's options), and Tab moves on to the page's buttons unless it is bound to an action.
  canvas.addEventListener('keydown', (event) => {
    const key = virtualKey(event);
    if (key < 0 || !running) return;
    if (key === TAB && !bound(TAB)) return;
    if (!event.ctrlKey && !event.altKey && !event.metaKey && !(key >= 113 && key <= 121)) event.preventDefault();
    if (!event.repeat) {
      if (key === F11) toggleFullscreen();
      if (key === KEY_M && !bound(KEY_M)) setMute(settings.mute !== 1);
    }
    const hold = holders.get(key);
    if (hold && hold.has('keys')) send(true, key, event.repeat ? 1 : 0);  // auto-repeat
    else press(key, 'keys');
  });
  canvas.addEventListener('keyup', (event) => release(virtualKey(event), 'keys'));
  // Keys held while the field loses the focus never come up: they are let go of here.
  canvas.addEventListener('blur', () => {
    releaseAll('keys');
    updateVeil();
  });
  canvas.addEventListener('focus', updateVeil);

  // The page lost the input focus (another window, another tab): the game hears of it (and
  // pauses, with focus pause on).
  function focusLost() {
    if (!running) return;
    setSteering([]);
    for (const [key, hold] of [...holders]) for (const who of [...hold]) release(key, who);
    for (const button of document.querySelectorAll('#pad .held')) button.classList.remove('held');
    Module._rilo_web_focus_lost();
  }
  window.addEventListener('blur', () => {
    focusLost();
    updateVeil();
  });
  window.addEventListener('focus', updateVeil);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      focusLost();
      if (audio.context && audio.context.state === 'running') audio.context.suspend().catch(() => {});
      keep();
    } else if (started && audio.context && audio.context.state === 'suspended') {
      audio.context.resume().catch(() => {});
    }
  });

  // "Click or tap to play" over the field while it has not the keys (nor the touch controls
  // to play with): a click gives it the focus (the page's too, in a frame of another page) and
  // starts the sound.
  let dialogOpen = false;
  function updateVeil() {
    const keys = document.hasFocus() && document.activeElement === canvas;
    $('play').hidden = !running || keys || padShown || dialogOpen || !$('message').hidden || !$('ended').hidden;
  }
  $('play').addEventListener('click', () => {
    startAudio();
    canvas.focus({ preventScroll: true });
    updateVeil();
  });

  // ---- Clicks and touches ----------------------------------------------------------------
  // A click on the play field is the game's (cheat mode puts a tile there); a touch on it
  // presses the shot key while the finger is down, so a tap on the title starts a game.
  canvas.addEventListener('pointerdown', (event) => {
    startAudio();
    if (event.pointerType === 'mouse') {
      if (!running) return;
      const box = canvas.getBoundingClientRect();
      const x = Math.floor((event.clientX - box.left) * canvas.width / box.width);
      const y = Math.floor((event.clientY - box.top) * canvas.height / box.height);
      Module._rilo_web_mouse(x, y);
      return;
    }
    event.preventDefault();
    canvas.focus({ preventScroll: true });
    canvas.setPointerCapture(event.pointerId);
    const key = binding(4);
    fieldFingers.set(event.pointerId, key);
    pressFinger(key, 'finger' + event.pointerId);
  });
  const fieldFingers = new Map();  // finger on the field -> the key it holds
  const letGo = (event) => {
    if (!fieldFingers.has(event.pointerId)) return;
    releaseFinger(fieldFingers.get(event.pointerId), 'finger' + event.pointerId);
    fieldFingers.delete(event.pointerId);
  };
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) canvas.addEventListener(type, letGo);

  // The touch controls show on a touch screen, or from the first touch on.
  window.addEventListener('pointerdown', (event) => {
    startAudio();
    if (event.pointerType === 'touch') showPad();
  }, true);
  window.addEventListener('keydown', startAudio, true);
  app.addEventListener('contextmenu', (event) => event.preventDefault());

  // The d-pad: the finger's direction from its centre, in eight sectors, presses one or two of
  // the direction keys; the finger may slide off the pad and keep steering.
  const stick = $('stick');
  const DIRECTIONS = [[1], [1, 3], [3], [0, 3], [0], [0, 2], [2], [1, 2]];  // right, down-right, ...
  let stickFinger = null;
  let steering = [];
  function steer(event) {
    const box = stick.getBoundingClientRect();
    const dx = (event.clientX - (box.left + box.width / 2)) / (box.width / 2);
    const dy = (event.clientY - (box.top + box.height / 2)) / (box.height / 2);
    const sector = (Math.round(Math.atan2(dy, dx) / (Math.PI / 4)) + 8) % 8;
    setSteering(Math.hypot(dx, dy) < 0.25 ? [] : DIRECTIONS[sector]);
  }
  function setSteering(actions) {
    for (const action of steering) if (!actions.includes(action)) release(binding(action), 'stick');
    for (const action of actions) press(binding(action), 'stick');
    steering = actions;
    for (const arrow of stick.querySelectorAll('.arrow'))
      arrow.classList.toggle('held', actions.includes(['left', 'right', 'up', 'down'].indexOf(arrow.dataset.dir)));
  }
  stick.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    stick.setPointerCapture(event.pointerId);
    stickFinger = event.pointerId;
    steer(event);
  });
  stick.addEventListener('pointermove', (event) => { if (event.pointerId === stickFinger) steer(event); });
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
    stick.addEventListener(type, (event) => {
      if (event.pointerId !== stickFinger) return;
      stickFinger = null;
      setSteering([]);
    });
  }
  // The buttons: each finger on one holds its key until it lifts.
  for (const button of document.querySelectorAll('#pad .button')) {
    const action = Number(button.dataset.action);
    const fingers = new Map();  // finger -> the key it holds
    const lift = (event) => {
      if (!fingers.has(event.pointerId)) return;
      releaseFinger(fingers.get(event.pointerId), 'finger' + event.pointerId);
      fingers.delete(event.pointerId);
      button.classList.toggle('held', fingers.size > 0);
    };
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      button.setPointerCapture(event.pointerId);
      const key = binding(action);
      fingers.set(event.pointerId, key);
      pressFinger(key, 'finger' + event.pointerId);
      button.classList.add('held');
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) button.addEventListener(type, lift);
  }

  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches && navigator.maxTouchPoints > 0) padShown = true;

  // ---- Buttons and the settings panel ---------------------------------------------------
  const panel = $('settings');
  function fillPanel() {
    $('set-cheat').checked = settings.cheat === 1;
    $('set-scale').value = String(settings.scale);
    $('set-volume').value = String(settings.volume);
    $('set-volume-shown').textContent = settings.volume + ' %';
    $('set-mute').checked = settings.mute === 1;
    $('set-focuspause').checked = settings.focuspause === 1;
    $('set-framepacing').checked = settings.framepacing === 1;
    const rate = running ? Module._rilo_web_display_rate() : 0;
    $('set-rate').textContent = rate > 0 ? `(this display: ${rate.toFixed(1)} Hz)` : '';
  }
  // The panel overlays the game and pauses it while it is open; closed, the game plays on
  // with the keys.
  function openPanel() {
    if (panel.open) return;
    fillPanel();
    if (running) Module._rilo_web_hold(1);
    dialogOpen = true;
    updateVeil();
    panel.showModal();
  }
  panel.addEventListener('close', () => {
    dialogOpen = false;
    if (running) Module._rilo_web_hold(0);
    canvas.focus({ preventScroll: true });
    updateVeil();
  });
  $('settings-button').addEventListener('click', openPanel);
  $('fullscreen').addEventListener('click', toggleFullscreen);
  $('mute').addEventListener('click', () => setMute(settings.mute !== 1));
  $('shot').addEventListener('click', () => {
    if (running) {  // the game takes the picture, as with its key
      Module._rilo_web_key(1, F12, 0);
      Module._rilo_web_key(0, F12, 0);
    }
  });
  $('menu').addEventListener('click', () => showBar(!$('bar').classList.contains('open')));
  $('set-scale').addEventListener('change', (event) => {
    settings.scale = valid('scale', event.target.value) ?? 0;
    scale = settings.scale;
    keepSettings();
    layout();
  });
  $('set-volume').addEventListener('input', (event) => {
    settings.volume = valid('volume', event.target.value) ?? 100;
    $('set-volume-shown').textContent = settings.volume + ' %';
    keepSettings();
    if (running) Module._rilo_web_volume(settings.volume);
  });
  $('set-mute').addEventListener('change', (event) => setMute(event.target.checked));
  $('set-focuspause').addEventListener('change', (event) => {
    settings.focuspause = event.target.checked ? 1 : 0;
    keepSettings();
    if (running) Module._rilo_web_focuspause(settings.focuspause);
  });
  $('set-framepacing').addEventListener('change', (event) => {
    settings.framepacing = event.target.checked ? 1 : 0;
    keepSettings();
    if (running) Module._rilo_web_framepacing(settings.framepacing);
  });
  $('set-cheat').addEventListener('change', (event) => {
    settings.cheat = event.target.checked ? 1 : 0;
    keepSettings();
  });
  $('settings-restart').addEventListener('click', () => {
    // Restarted without the settings of the address, which would override the panel's.
    const kept = new URLSearchParams(location.search);
    for (const name in SETTINGS) kept.delete(name);
    location.search = kept.toString();
  });
  $('retry').addEventListener('click', () => location.reload());
  $('again').addEventListener('click', () => location.reload());

  // ---- What the game asks of the page (library.js) -----------------------------------------
  let frames = 0;
  let firstFrame = 0;  // when the first frame was shown (the page's clock), or 0
  const page = {
    canvasSize(width, height) {
      canvas.width = width;
      canvas.height = height;
      layout();
    },
    present(rgba, width, height, x, y, w, h) {
      const picture = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length), width, height);
      context.putImageData(picture, 0, 0, x, y, w, h);
      if (++frames === 1) {
        firstFrame = performance.now();
        $('wait').hidden = true;
        registerWorker();
      }
    },
    setScale(s) {
      scale = s;
      layout();
    },
    settingsSaved,
    setTitle(title) {
      document.title = title;
      $('title').textContent = title;
    },
    message: (caption, text) => message(caption, text),
    note,
    waitShow,
    waitProgress,
    waitClose() { $('wait').hidden = true; },
    ended(code) {
      running = false;
      keep();
      audio.close();
      $('wait').hidden = true;
      $('ended-text').textContent = code === 0 ? 'ゲームは終わりました。 The game has ended.'
        : 'ゲームを開始できませんでした。 The game could not start.';
      $('ended').hidden = !$('message').hidden;  // the message, if one shows, has its Retry
      updateVeil();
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
    firstFrame: () => firstFrame,
    running: () => running,
    paused: () => running && Module._rilo_web_paused() !== 0,
    hero: () => (running ? { x: Module._rilo_web_hero_x(), y: Module._rilo_web_hero_y() } : null),
    shots: () => (running ? Module._rilo_web_shots() : 0),
    pacing: () => (running ? { rate: Module._rilo_web_display_rate(), paced: Module._rilo_web_pacing() !== 0 } : null),
    allowSteps: (n) => { if (running) Module._rilo_web_allow_steps(n); },
    // Listens to the audio node's output from now on; heard() answers it.
    listen: () => audio.listen(),
    heard: () => (audio.tap ? audio.tap.slice() : []),
    audioState: () => (audio.context ? audio.context.state : 'none'),
    audioNode: () => ['loading', 'worklet', 'script'][audio.kind],
    audioGaps: () => audio.gaps,
    muted: () => settings.mute === 1,
    // Writes the kept files back to the browser's storage now; resolves when done.
    keep: () => keep(),
  };

  // ---- The game's own files: the best score ---------------------------------------------
  // They live in /kept/, kept in the browser's IndexedDB: read back before start-up, written
  // back every few seconds and when the page goes away.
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

  // ---- Loading ---------------------------------------------------------------------------
  // The four big files come side by side, compressed where the browser can unpack them; the
  // bar counts their bytes. Each is checked against the size the build wrote down, so a file cut
  // off on the way (or kept damaged) is told, and taken out of the page's cache.
  const FILES = ['rilo.data', 'rilo-data.js', 'rilo.wasm', 'rilo.js'];
  const unpacks = typeof DecompressionStream === 'function';
  const version = window.riloFiles ? window.riloFiles.version : '';
  const cacheName = 'rilo-' + version;

  class LoadError extends Error {}
  const keeps = [];  // the files being put into the page's cache

  // A file's bytes, its progress told to `counted` as they come (XMLHttpRequest's progress
  // events: a fetch read as a stream is reported aborted by the browser's network throttling).
  function get(url, counted) {
    return new Promise((resolve, reject) => {
      const request = new XMLHttpRequest();
      let received = 0;
      request.open('GET', url);
      request.responseType = 'arraybuffer';
      request.onprogress = (event) => {
        counted(event.loaded - received);
        received = event.loaded;
      };
      request.onload = () => {
        if (request.status !== 200) {
          reject(new LoadError(`${url}: ${request.status} ${request.statusText}`.trim()));
          return;
        }
        const raw = new Uint8Array(request.response);
        counted(raw.length - received);
        resolve(raw);
      };
      request.onerror = () => reject(new LoadError(`${url}: cut off after ${received} bytes, or not reached`));
      request.onabort = request.onerror;
      request.send();
    });
  }

  async function download(name, counted) {
    const [size] = window.riloFiles.sizes[name];
    const url = unpacks ? name + '.gz' : name;
    const raw = await get(url, counted);
    // The compressed file carries its own check: cut off or damaged, it does not unpack. (A host
    // that unpacks it on the way hands over the file as it is.)
    let bytes = raw;
    if (unpacks && raw[0] === 0x1f && raw[1] === 0x8b) {
      try {
        bytes = new Uint8Array(await new Response(new Blob([raw]).stream()
          .pipeThrough(new DecompressionStream('gzip'))).arrayBuffer());
      } catch (e) {
        throw new LoadError(`${url}: damaged (${e.message})`);
      }
    }
    if (bytes.length !== size) throw new LoadError(`${url}: ${bytes.length} bytes instead of ${size}`);
    // Kept for the next visits (offline too) unless the service worker answered from its cache.
    if (window.caches && !(navigator.serviceWorker && navigator.serviceWorker.controller)) {
      keeps.push(caches.open(cacheName).then((cache) => cache.put(url, new Response(raw))).catch(() => {}));
    }
    return bytes;
  }

  // Forgets a file that failed from every cache of the page, so that Retry fetches it anew.
  function forget(name) {
    if (!window.caches) return Promise.resolve();
    return caches.keys().then((names) => Promise.all(names.filter((n) => n.startsWith('rilo-'))
      .map((n) => caches.open(n).then((cache) => Promise.all([cache.delete(name), cache.delete(name + '.gz')])))))
      .catch(() => {});
  }

  function run(text, name) {
    return new Promise((resolve, reject) => {
      const url = URL.createObjectURL(new Blob([text, '\n//# sourceURL=', name], { type: 'text/javascript' }));
      const script = document.createElement('script');
      script.src = url;
      script.onload = () => {
        URL.revokeObjectURL(url);
        resolve();
      };
      script.onerror = () => reject(new LoadError('cannot run ' + name));
      document.body.appendChild(script);
    });
  }

  // The service worker, once the game plays (so that it takes no bandwidth from the start); a
  // browser without one, or one that fails, plays as well, only not offline.
  function registerWorker() {
    if (!navigator.serviceWorker || !version) return;
    // After the files are in the cache, where the worker finds them instead of fetching them.
    Promise.all(keeps).then(() => navigator.serviceWorker.register('sw.js')).catch((e) => {
      console.warn('rilo: no service worker, the page does not play offline:', e.message);
    });
  }

  const Module = window.Module = {
    page,
    riloFrameClock: query.get('clock') === 'frames',
    riloDataError: null,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [() => Module.FS.writeFile('/rilo.ini', settingsFile()), restoreKept],
    onRuntimeInitialized: () => {
      running = true;
      updateVeil();
    },
    onAbort: (what) => message(document.title, 'ゲームが止まりました。\n<' + what + '>',
      'The game stopped because of an error: Retry loads the page anew.'),
    locateFile: (name) => new URL(name, location.href).href,
  };

  async function start() {
    if (!window.riloFiles) {
      loadFailure('rilo-files.js: missing');
      return;
    }
    if (typeof WebAssembly !== 'object') {
      message('このブラウザでは遊べません / This browser cannot play the game',
        'このブラウザには WebAssembly がありません。', 'This browser has no WebAssembly: a current browser plays the game.');
      return;
    }
    const sizes = FILES.map((name) => window.riloFiles.sizes[name][unpacks ? 1 : 0]);
    const total = sizes.reduce((a, b) => a + b, 0);
    let received = 0;
    const counted = (n) => {
      received += n;
      $('wait-bar').value = Math.min(received, total);
      $('wait-bytes').textContent = `${kilobytes(received)} / ${kilobytes(total)} KB`;
    };
    $('wait-bar').max = total;
    counted(0);
    const results = await Promise.allSettled(FILES.map((name) => download(name, counted)));
    const [data, dataJs, wasm, js] = results;
    const failed = results.map((r, i) => (r.status === 'rejected' ? FILES[i] : null)).filter((n) => n);
    await Promise.all(failed.map(forget));
    const why = (result) => (result.reason instanceof LoadError ? result.reason.message : String(result.reason));
    if (wasm.status === 'rejected' || js.status === 'rejected') {
      loadFailure(why(wasm.status === 'rejected' ? wasm : js));
      return;
    }
    // Started without its data, the game says so with its start-up message.
    if (data.status === 'rejected' || dataJs.status === 'rejected') {
      Module.riloDataError = 'Cannot load the data package "rilo.data": ' + why(data.status === 'rejected' ? data : dataJs);
    } else {
      Module.getPreloadedPackage = () => data.value.buffer;
    }
    Module.instantiateWasm = (imports, receive) => {
      WebAssembly.instantiate(wasm.value, imports)
        .then((result) => receive(result.instance, result.module))
        .catch((e) => loadFailure('rilo.wasm: ' + e.message));
      return {};
    };
    const text = (bytes) => new TextDecoder().decode(bytes);
    try {
      if (!Module.riloDataError) await run(text(dataJs.value), 'rilo-data.js');
      await run(text(js.value), 'rilo.js');
    } catch (e) {
      loadFailure(e.message);
    }
  }

  fillPanel();
  $('mute').setAttribute('aria-pressed', String(settings.mute === 1));
  layout();
  canvas.focus({ preventScroll: true });
  waitShow();
  start();
})();
