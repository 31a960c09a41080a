// The web page in headless Chromium (the system's browser, driven through puppeteer-core): it
// loads without console errors; by its frame clock the canvas shows, pixel for pixel, what the
// headless runner shows at the same step and input, and its sound worklet sounds the samples the
// runner's device plays; Z starts stage 1; F12 downloads the screen as a PNG; the settings come
// from the address and the panel; the play field fits phones and desktops in whole device pixels;
// the touch controls play; the page works from the keyboard; the files load small, side by side
// and with their progress; the sound plays on through stalls of the page; frame pacing shows a
// step in every frame; the page installs and plays offline; bad input (a missing, cut off or
// broken file, a failed service worker) gives the start-up message with Retry; without Web
// Audio, AudioWorklet, service workers, DecompressionStream or the Gamepad API the game still
// plays.
//
// RILO_WEB_DIR: the page (build-web/web); RILO_SIM: the desktop build's rilo-sim; RILO_CHROMIUM:
// the browser (default: chromium on the PATH).
import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { decodePng, firstDifference, wavSamples } from './files.mjs';

const webDir = path.resolve(process.env.RILO_WEB_DIR || '');
const sim = process.env.RILO_SIM;
assert.ok(fs.existsSync(path.join(webDir, 'index.html')), 'RILO_WEB_DIR names the built page');
assert.ok(sim && fs.existsSync(sim), 'RILO_SIM names the desktop build\'s rilo-sim');

function findChromium() {
  if (process.env.RILO_CHROMIUM) return process.env.RILO_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no chromium on the PATH (scripts/deps.sh installs it); or set RILO_CHROMIUM');
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'rilo-web-'));

// ---- The page, served as any static host serves it: nothing compressed on the way ---------
// The server counts the bytes it sends; `down` has it drop every request (the machine is
// offline); `answers` gives other answers for some files (name -> status).
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.data': 'application/octet-stream', '.gz': 'application/gzip' };
const host = { down: false, answers: new Map(), sockets: new Set(), closed: 0,
  sent() { return this.closed + [...this.sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0); } };
let server, origin;
function serve() {
  server = http.createServer((request, response) => {
    if (host.down) {
      request.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(webDir, path.normalize(name));
    const status = host.answers.get(name);
    if (status || !file.startsWith(webDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(status || 404).end();
      return;
    }
    const body = fs.readFileSync(file);
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': body.length, 'Cache-Control': 'no-store' });
    response.end(body);
  });
  server.on('connection', (socket) => {
    host.sockets.add(socket);
    socket.on('close', () => {
      host.closed += socket.bytesWritten;
      host.sockets.delete(socket);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    origin = `http://127.0.0.1:${server.address().port}/`;
    resolve();
  }));
}

// ---- The browser ----------------------------------------------------------------------------
let browser;
async function launch() {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${fs.mkdtempSync(path.join(scratch, 'profile-'))}`, '--remote-debugging-pipe',
    // Animation frames keep coming in a page nobody looks at.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: findChromium(), ignoreDefaultArgs: true, args,
    pipe: true, defaultViewport: { width: 1280, height: 1000 } });
}

// A page with its console watched: every error it logs, every failed script or request. The
// page's storage starts empty (service worker and caches included) unless `keep` says to keep
// what an earlier page left. Every page has the focus, as the window a player looks at has.
async function open(query = '', prepare, keep = false) {
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  if (!keep) await cdp.send('Storage.clearDataForOrigin', { origin: origin.replace(/\/$/, ''), storageTypes: 'all' });
  await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: true });
  const errors = [];
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('requestfailed', (request) => errors.push(`failed: ${request.url()} (${request.failure()?.errorText})`));
  if (prepare) await prepare(page, cdp);
  await page.goto(origin + query);
  return { page, errors, cdp };
}

async function until(page, test, what, timeout = 30000, ...args) {
  try {
    await page.waitForFunction(test, { timeout, polling: 20 }, ...args);
  } catch (e) {
    throw new Error(`timed out waiting for ${what}: ${e.message}`);
  }
}

const firstFrame = (page) => until(page, () => window.rilo.running() && window.rilo.frames() > 0, 'the first frame');

// Frame clock: runs the game to step `n` and answers when that frame is on the canvas.
async function stepTo(page, n) {
  const now = await page.evaluate(() => window.rilo.steps());
  assert.ok(n >= now, `already at step ${now}`);
  await page.evaluate((k) => window.rilo.allowSteps(k), n - now);
  await until(page, (target) => window.rilo.steps() >= target, `step ${n}`, 60000, n);
  assert.equal(await page.evaluate(() => window.rilo.steps()), n);
}

// Frame clock: runs step after step until `stage` is being played (at most `most` steps).
async function stepToStage(page, stage, most = 600) {
  for (let i = 0; i < most; ++i) {
    if ((await page.evaluate(() => window.rilo.stage())) === stage) return;
    await stepTo(page, (await page.evaluate(() => window.rilo.steps())) + 1);
  }
  throw new Error(`no stage ${stage} within ${most} steps`);
}

async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return [canvas.width, canvas.height, btoa(text)];
  });
  return { width: base64[0], height: base64[1], rgba: Buffer.from(base64[2], 'base64') };
}

// What the headless runner produces for `steps` steps of `input` (lines of its input script):
// its picture, and what its device played with `wav`. The settings are the page's own (`ini`:
// the settings file it gave the game) or its defaults (the cheat switch `cheat`), and the best
// score is kept in a folder of its own (as the page keeps it in the browser's storage), holding
// `best` if given.
function runSim(steps, input = [], { wav = false, best, cheat = 0, ini } = {}) {
  const dir = fs.mkdtempSync(path.join(scratch, 'sim-'));
  fs.writeFileSync(path.join(dir, 'rilo.ini'), ini ?? `cheat\n${cheat}\nvolume\n100\nfocuspause\n1\nEND\n`);
  fs.writeFileSync(path.join(dir, 'input.txt'), input.join('\n') + '\n');
  fs.mkdirSync(path.join(dir, 'kept', 'rilo'), { recursive: true });
  if (best !== undefined) fs.writeFileSync(path.join(dir, 'kept', 'rilo', 'best'), best);
  const args = ['--ini', path.join(dir, 'rilo.ini'), '--input', path.join(dir, 'input.txt'), '--steps', String(steps),
    '--data-home', path.join(dir, 'kept'), '--png', path.join(dir, 'shot.png')];
  if (wav) args.push('--wav', path.join(dir, 'sound.wav'));
  execFileSync(sim, args, { stdio: ['ignore', 'ignore', 'inherit'] });
  const result = { picture: decodePng(fs.readFileSync(path.join(dir, 'shot.png'))) };
  if (wav) result.samples = wavSamples(fs.readFileSync(path.join(dir, 'sound.wav')));
  return result;
}

function assertSamePicture(got, want, what) {
  assert.equal(`${got.width} x ${got.height}`, `${want.width} x ${want.height}`, what);
  const diff = firstDifference(got.rgba, want.rgba, want.width);
  assert.equal(diff, null, `${what}: ${JSON.stringify(diff)}`);
}

// The files the page loads, as the build wrote down their sizes: [size, compressed size].
const sizes = (() => {
  const text = fs.readFileSync(path.join(webDir, 'rilo-files.js'), 'utf8');
  const found = {};
  for (const m of text.matchAll(/"([^"]+)": \[(\d+), (\d+)\]/g)) found[m[1]] = [Number(m[2]), Number(m[3])];
  return found;
})();

before(async () => {
  await serve();
  await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

describe('the page by its frame clock', () => {
  let page, errors;
  before(async () => {
    ({ page, errors } = await open('?clock=frames'));
    await firstFrame(page);
    await page.evaluate(() => window.rilo.listen());  // what the audio node gives out from now on
  });
  after(() => page.close());

  it('shows the title as the headless runner does, pixel for pixel', async () => {
    for (const step of [1, 150]) {
      await stepTo(page, step);
      assertSamePicture(await canvasPixels(page), runSim(step).picture, `the title at step ${step}`);
    }
  });

  it('downloads the screen as a PNG file on F12', async () => {
    const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.keyboard.press('F12');
    await stepTo(page, 151);  // the key is taken in the next frame, before its step
    const shot = path.join(downloads, 'rilo-0001.png');
    for (let i = 0; i < 100 && !fs.existsSync(shot); ++i) await new Promise((r) => setTimeout(r, 50));
    assertSamePicture(decodePng(fs.readFileSync(shot)), runSim(150).picture, 'the screenshot');
  });

  it('starts stage 1 on Z, as the headless runner does', async () => {
    await page.keyboard.down('z');
    await stepTo(page, 152);
    await page.keyboard.up('z');
    await stepTo(page, 153);
    const input = ['152 down Z', '153 up Z'];
    await stepToStage(page, 1);
    const at = await page.evaluate(() => window.rilo.steps());
    await stepTo(page, at + 60);
    assert.equal(await page.evaluate(() => window.rilo.stage()), 1);
    assertSamePicture(await canvasPixels(page), runSim(at + 60, input).picture, `stage 1 at step ${at + 60}`);
  });

  it('sounds through its worklet, after the first key, the samples the headless device plays', async () => {
    await until(page, () => window.rilo.audioState() === 'running', 'the audio to start');
    assert.equal(await page.evaluate(() => window.rilo.audioNode()), 'worklet');
    const count = 3 * 22050;  // three seconds
    // The page runs ahead of the node, so that what it sounds is always already played.
    for (let step = await page.evaluate(() => window.rilo.steps()); step < 400; step += 20) {
      await stepTo(page, step + 20);
      if ((await page.evaluate(() => window.rilo.heard().length)) >= count) break;
    }
    await until(page, (n) => window.rilo.heard().length >= n, 'three seconds of sound', 60000, count);
    const heard = await page.evaluate(() => window.rilo.heard());
    const steps = await page.evaluate(() => window.rilo.steps());
    // The same settings as the page's (its sound buffer included).
    const ini = await page.evaluate(() => Module.FS.readFile('/rilo.ini', { encoding: 'utf8' }));
    assert.match(ini, /^buffersize\n8192$/m);
    const { samples } = runSim(steps, ['152 down Z', '153 up Z'], { wav: true, ini });
    assert.ok(samples.length >= count, `the runner played ${samples.length} samples`);
    const got = heard.slice(0, count).map((x) => Math.round(x * 128) + 128);
    const first = got.findIndex((v, i) => v !== samples[i]);
    assert.equal(first, -1, `sample ${first}: ${got[first]} instead of ${samples[first]}`);
    const loudest = Math.max(...got.map((v) => Math.abs(v - 128)));
    assert.ok(loudest > 8, `the title music is heard (loudest ${loudest})`);
  });

  it('logged no errors', () => assert.deepEqual(errors, []));
});

describe('a gamepad', () => {
  // A standard gamepad the test holds: window.pad.axes and .buttons[i].pressed.
  const fakePad = () => {
    window.pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
      axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    Object.defineProperty(navigator, 'getGamepads', { value: () => [window.pad] });
  };
  const press = (page, button, down) => page.evaluate((b, d) => {
    window.pad.buttons[b].pressed = d;
    window.pad.buttons[b].value = d ? 1 : 0;
  }, button, down);

  it('plays as the desktop\'s game controller does: A starts, the d-pad steers, Start pauses', async () => {
    const { page, errors } = await open('?clock=frames', (p) => p.evaluateOnNewDocument(fakePad));
    await firstFrame(page);
    // The runner's joystick readings for the same: the stick at rest is 32768 on each axis, the
    // d-pad the ends of the range, A button 1; Start is a key of its own (207).
    const input = ['1 joy 32768 32768 0', '151 joy 32768 32768 1', '152 joy 32768 32768 0',
      '200 joy 65535 32768 0', '240 joy 32768 32768 0', '250 down 207', '251 up 207'];
    await stepTo(page, 150);
    await press(page, 0, true);
    await stepTo(page, 151);
    await press(page, 0, false);
    await stepTo(page, 199);
    await press(page, 15, true);  // d-pad right
    await stepTo(page, 239);
    await press(page, 15, false);
    await stepTo(page, 249);
    await press(page, 9, true);   // Start
    await stepTo(page, 250);
    await press(page, 9, false);
    await stepTo(page, 270);
    assert.equal(await page.evaluate(() => window.rilo.stage()), 1);
    assertSamePicture(await canvasPixels(page), runSim(270, input).picture, 'stage 1 played with the gamepad');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('the page in real time', () => {
  it('plays by the clock, scaled by whole numbers, and sounds after the first key', async () => {
    const { page, errors } = await open('?scale=2');
    await until(page, () => window.rilo.running() && window.rilo.steps() > 150, 'the title to take keys');
    const size = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      return [canvas.style.width, canvas.style.height, getComputedStyle(canvas).imageRendering];
    });
    assert.deepEqual(size, ['1024px', '932px', 'pixelated']);
    await page.evaluate(() => window.rilo.listen());
    await page.keyboard.down('z');
    await until(page, () => window.rilo.stage() === 1, 'stage 1');
    await page.keyboard.up('z');
    assert.equal(await page.evaluate(() => window.rilo.audioState()), 'running');
    await until(page, () => window.rilo.heard().length >= 22050, 'a second of sound');
    const heard = await page.evaluate(() => window.rilo.heard());
    const loudest = Math.max(...heard.map((x) => Math.abs(x)));
    assert.ok(loudest > 8 / 128, `the stage's music is heard (loudest ${loudest})`);
    const scrolled = await page.evaluate(() => window.scrollY);
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.evaluate(() => window.scrollY), scrolled, 'the cursor keys do not scroll');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('takes cheat=1 from the address: the cheat keys and tile clicks, as the runner takes them', async () => {
    const { page, errors } = await open('?clock=frames&cheat=1');
    await firstFrame(page);
    await stepTo(page, 5);
    await page.keyboard.press('2');  // the start stage
    await page.keyboard.down('i');   // starts it at once
    await stepTo(page, 6);
    await page.keyboard.up('i');
    await stepTo(page, 30);
    assert.equal(await page.evaluate(() => window.rilo.stage()), 2);
    // A click on the play field, on the canvas as the page scales it, puts a tile there.
    const box = await page.$eval('#canvas', (c) => { const r = c.getBoundingClientRect(); return [r.left, r.top, r.width / c.width]; });
    await page.mouse.click(box[0] + (100 + 0.5) * box[2], box[1] + (41 + 200 + 0.5) * box[2]);
    await stepTo(page, 60);
    const input = ['6 down 2', '6 up 2', '6 down I', '7 up I', '31 click 100 200'];
    assertSamePicture(await canvasPixels(page), runSim(60, input, { cheat: 1 }).picture, 'stage 2 with a tile put');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('keeps the panel\'s scale and the mute in the browser, and fills the screen on F11', async () => {
    let { page, errors } = await open('?clock=frames');
    await firstFrame(page);
    assert.equal(await page.$eval('#canvas', (c) => c.style.width), '1024px', 'the largest that fits');
    await page.click('#settings-button');
    await page.select('#set-scale', '1');
    await page.keyboard.press('Escape');
    await until(page, () => document.activeElement.id === 'canvas', 'the play field to have the keys again');
    await page.keyboard.press('m');  // sound off
    assert.equal(await page.evaluate(() => window.rilo.muted()), true);
    await page.close();
    ({ page, errors } = await open('?clock=frames', undefined, true));
    await firstFrame(page);
    assert.equal(await page.$eval('#set-scale', (s) => s.value), '1');
    assert.equal(await page.$eval('#canvas', (c) => c.style.width), '512px');
    assert.equal(await page.evaluate(() => window.rilo.muted()), true);
    assert.equal(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'true');
    await page.keyboard.press('F11');
    await until(page, () => document.fullscreenElement?.id === 'app', 'fullscreen');
    // The largest whole number that fits the screen (the test's window: 1280 x 1000).
    await until(page, () => document.getElementById('canvas').style.width === '1024px', 'the screen\'s scale');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('the browser\'s storage', () => {
  it('binds shot to K on the options screen in the canvas, as the runner does, keeps it, and K then shoots', async () => {
    let { page, errors } = await open('?clock=frames');
    await firstFrame(page);
    await stepTo(page, 110);  // the title takes the shot key after 100 steps
    const keys = [['F1', '112'], ['ArrowDown', 'DOWN'], ['ArrowDown', 'DOWN'], ['ArrowDown', 'DOWN'],
      ['ArrowDown', 'DOWN'], ['ArrowDown', 'DOWN'], ['Enter', 'RETURN'], ['k', 'K']];
    const input = [];
    let step = 110;
    for (const [key, name] of keys) {
      await page.keyboard.down(key);
      await stepTo(page, step + 1);
      await page.keyboard.up(key);
      await stepTo(page, step + 2);
      input.push(`${step + 1} down ${name}`, `${step + 2} up ${name}`);
      step += 2;
    }
    assertSamePicture(await canvasPixels(page), runSim(step, input).picture, 'the options screen with shot on K');
    await page.keyboard.press('Escape');
    await stepTo(page, step + 2);
    assert.match(await page.evaluate(() => Module.FS.readFile('/rilo.ini', { encoding: 'utf8' })), /^keyshot\nK$/m);
    assert.match(await page.evaluate(() => localStorage.getItem('rilo-game-settings')), /\["keyshot","K"\]/);
    await page.close();
    ({ page, errors } = await open('?clock=frames', undefined, true));
    await firstFrame(page);
    assert.match(await page.evaluate(() => Module.FS.readFile('/rilo.ini', { encoding: 'utf8' })), /^keyshot\nK$/m);
    await stepTo(page, 110);
    await page.keyboard.down('k');
    await stepTo(page, 112);
    await page.keyboard.up('k');
    await stepToStage(page, 1);
    await page.keyboard.down('k');
    await stepTo(page, (await page.evaluate(() => window.rilo.steps())) + 10);
    assert.ok(await page.evaluate(() => window.rilo.shots()) > 0, 'K shoots');
    await page.keyboard.up('k');
    assert.deepEqual(errors, []);
    await page.close();
  });

  it('keeps the best score for the next visit, shown on the title as the runner shows it', async () => {
    let { page, errors } = await open('?clock=frames');
    await until(page, () => window.rilo.running(), 'start-up');
    await page.evaluate(async () => {
      Module.FS.mkdir('/kept/rilo');
      Module.FS.writeFile('/kept/rilo/best', '12345\n');
      await window.rilo.keep();
    });
    await page.close();
    ({ page, errors } = await open('?clock=frames', undefined, true));
    await firstFrame(page);
    await stepTo(page, 60);
    assertSamePicture(await canvasPixels(page), runSim(60, [], { best: '12345\n' }).picture, 'the title with the best score');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('the layout', () => {
  // Where the canvas and the page's buttons lie, in CSS and device pixels.
  const measure = (page) => page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const dpr = devicePixelRatio;
    const inside = (b) => b.left >= 0 && b.top >= 0 && b.right <= innerWidth + 1e-6 && b.bottom <= innerHeight + 1e-6;
    const bar = document.getElementById('bar');
    const buttons = [...bar.querySelectorAll('button')].map((b) => b.getBoundingClientRect());
    return {
      scale: r.width * dpr / 512, tall: r.height * dpr / 466, left: r.left * dpr, top: r.top * dpr,
      inside: inside(r), wide: document.documentElement.scrollWidth > innerWidth,
      bar: bar.className, buttonsInside: buttons.every(inside), pad: !document.getElementById('pad').hidden,
      controlsInside: [...document.querySelectorAll('#pad .control')].every((c) => inside(c.getBoundingClientRect())),
      controlsBeside: [...document.querySelectorAll('#pad .control')].every((c) => {
        const b = c.getBoundingClientRect();
        return b.right <= r.left || b.left >= r.right || b.top >= r.bottom;
      }),
    };
  });
  // Layout keeps positions in 1/64 of a CSS pixel.
  const whole = (x) => Math.abs(x - Math.round(x)) < 0.05;
  const phone = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
  const cases = [
    // name, viewport, address, the device pixels per game pixel wanted (0: below 1), the pad
    ['a phone in portrait', phone, '', 2, true],
    ['a phone in landscape', { ...phone, width: 915, height: 412, isLandscape: true }, '', 2, true],
    ['a 1080p desktop, maximised', { width: 1920, height: 953 }, '', 2, false],
    ['1280 x 800 at 125 %', { width: 1280, height: 800, deviceScaleFactor: 1.25 }, '', 2, false],
    ['a small window asked for 6 x', { width: 400, height: 300 }, '?scale=6', 0, false],
  ];
  for (const [name, viewport, query, scale, pad] of cases) {
    it(`fits ${name}, in whole device pixels where one fits`, async () => {
      // By the frame clock the picture stands still while it is measured.
      const { page, errors } = await open('?clock=frames' + query.replace('?', '&'), (p) => p.setViewport(viewport));
      await firstFrame(page);
      const m = await measure(page);
      assert.ok(m.inside, `the canvas lies inside the viewport: ${JSON.stringify(m)}`);
      assert.equal(m.wide, false, 'nothing scrolls sideways');
      assert.ok(m.buttonsInside || m.bar.includes('folded'), `the bar's buttons show: ${m.bar}`);
      assert.ok(Math.abs(m.scale - m.tall) < 1e-3, 'the picture keeps its shape');
      if (scale > 0) {
        assert.ok(whole(m.scale) && whole(m.left) && whole(m.top), `whole device pixels: ${JSON.stringify(m)}`);
        assert.equal(Math.round(m.scale), scale);
        // What the screen shows: each game pixel a square of scale x scale device pixels.
        const shown = decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
        const game = await canvasPixels(page);
        const [x0, y0] = [Math.round(m.left), Math.round(m.top)];
        const want = Buffer.alloc(512 * scale * 466 * scale * 4);
        const got = Buffer.alloc(want.length);
        for (let y = 0; y < 466 * scale; ++y) {
          for (let x = 0; x < 512 * scale; ++x) {
            const from = ((Math.floor(y / scale) * 512) + Math.floor(x / scale)) * 4;
            const at = (y * 512 * scale + x) * 4;
            game.rgba.copy(want, at, from, from + 4);
            shown.rgba.copy(got, at, ((y0 + y) * shown.width + x0 + x) * 4, ((y0 + y) * shown.width + x0 + x) * 4 + 4);
          }
        }
        assert.equal(firstDifference(got, want, 512 * scale), null, 'the screen shows the canvas scaled by whole device pixels');
      } else {
        assert.ok(m.scale < 1, `scaled down to fit: ${m.scale}`);
      }
      assert.equal(m.pad, pad, 'the touch controls');
      if (pad) assert.ok(m.controlsInside && m.controlsBeside, 'the controls lie inside, beside or below the field');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

describe('touch play', () => {
  it('on a phone a tap on the title starts stage 1, the d-pad moves the hero while SHOT shoots', async () => {
    const { page, errors } = await open('', (p) => p.setViewport({ width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true }));
    await until(page, () => window.rilo.running() && window.rilo.steps() > 150, 'the title to take keys');
    const centre = (id) => page.$eval(id, (e) => { const r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2, r.width]; });
    const [cx, cy] = await centre('#canvas');
    await page.touchscreen.tap(cx, cy);
    await until(page, () => window.rilo.stage() === 1, 'stage 1 after a tap');
    await until(page, () => window.rilo.steps() > 0 && window.rilo.shots() === 0, 'no shot');
    const [sx, sy, size] = await centre('#stick');
    const steer = await page.touchscreen.touchStart(sx + size * 0.4, sy);  // right
    const x0 = (await page.evaluate(() => window.rilo.hero())).x;
    const [bx, by] = await centre('#pad-shot');
    const shoot = await page.touchscreen.touchStart(bx, by);  // a second finger
    await until(page, (x) => window.rilo.hero().x > x + 20 && window.rilo.shots() > 0, 'the hero to move and shoot', 10000, x0);
    await shoot.end();
    await steer.end();
    const view = await page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport.scale,
      getComputedStyle(document.getElementById('app')).touchAction, document.getSelection().toString()]);
    assert.deepEqual(view, [0, 0, 1, 'none', ''], 'no scroll, zoom or selection');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('the keyboard', () => {
  it('reaches the page\'s buttons with Tab; Enter opens the panel, which pauses the game', async () => {
    const { page, errors } = await open('');
    await until(page, () => window.rilo.running() && window.rilo.steps() > 150, 'the title to take keys');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'the play field has the keys');
    let focused = '';
    for (let i = 0; i < 10 && focused !== 'settings-button'; ++i) {
      await page.keyboard.press('Tab');
      focused = await page.evaluate(() => document.activeElement.id);
    }
    assert.equal(focused, 'settings-button');
    // The play field has not the keys: Z does not start a game, and the veil asks for a click.
    await page.keyboard.press('z');
    await until(page, () => !document.getElementById('play').hidden, 'the veil');
    assert.equal(await page.evaluate(() => window.rilo.stage()), 0);
    await page.keyboard.press('Enter');
    await until(page, () => document.getElementById('settings').open, 'the panel');
    assert.equal(await page.evaluate(() => window.rilo.paused()), true, 'paused while the panel is open');
    await page.keyboard.press('Escape');
    await until(page, () => !document.getElementById('settings').open && !window.rilo.paused(), 'the panel to close');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'the play field has the keys again');
    // Space on a button: the bar's third, Mute.
    for (let i = 0; i < 3; ++i) await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'mute');
    await page.keyboard.press('Space');
    assert.equal(await page.evaluate(() => window.rilo.muted()), true);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('in a frame of another page', () => {
  it('asks for a click, which gives it the keys and starts the sound', async () => {
    // A portal of another origin (localhost, not 127.0.0.1) with the game in a frame.
    const portal = http.createServer((request, response) => {
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      response.end(`<!doctype html><title>portal</title><input id="search">
        <iframe id="game" src="${origin}?cheat=1" width="900" height="600" allow="fullscreen; gamepad"></iframe>`);
    });
    await new Promise((resolve) => portal.listen(0, 'localhost', resolve));
    const page = await browser.newPage();
    try {
      await page.goto(`http://localhost:${portal.address().port}/`);
      await page.focus('#search');
      const frame = await (await page.$('#game')).contentFrame();
      await frame.waitForFunction(() => window.rilo && window.rilo.running(), { timeout: 30000 });
      assert.equal(await frame.$eval('#play', (veil) => veil.hidden), false, 'the veil asks for a click');
      await frame.click('#play');
      assert.deepEqual(await frame.evaluate(() => [document.hasFocus(), document.activeElement.id,
        document.getElementById('play').hidden]), [true, 'canvas', true]);
      await page.keyboard.down('i');  // the cheat key I: a stage at once
      await frame.waitForFunction(() => window.rilo.stage() === 1 && window.rilo.audioState() === 'running', { timeout: 30000 });
      await page.keyboard.up('i');
    } finally {
      await page.close();
      portal.close();
    }
  });
});

describe('loading', () => {
  it('sends at most 600 KB side by side, counts them on its bar, and shows a frame within 4 s at 1.6 Mbit/s', async () => {
    const big = ['rilo.data.gz', 'rilo-data.js.gz', 'rilo.wasm.gz', 'rilo.js.gz'];
    const requests = new Map();  // big file -> [sent, finished]
    let wire = 0;  // bytes the page received, as the browser counts them
    const before = host.sent();
    const { page, errors } = await open('', async (p, cdp) => {
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions',
        { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
      const urls = new Map();
      cdp.on('Network.requestWillBeSent', (e) => {
        urls.set(e.requestId, e.request.url);
        const name = path.basename(new URL(e.request.url).pathname);
        if (big.includes(name)) requests.set(name, [e.timestamp, Infinity]);
      });
      cdp.on('Network.loadingFinished', (e) => {
        wire += e.encodedDataLength;
        const name = path.basename(new URL(urls.get(e.requestId) || 'http://x/').pathname);
        if (requests.has(name)) requests.get(name)[1] = e.timestamp;
      });
    });
    const progress = new Set();
    while (!(await page.evaluate(() => window.rilo && window.rilo.frames() > 0))) {
      progress.add(await page.evaluate(() => { const bar = document.getElementById('wait-bar'); return `${bar.value}/${bar.max}`; }));
      await new Promise((r) => setTimeout(r, 50));
    }
    const shown = await page.evaluate(() => window.rilo.firstFrame());
    assert.ok(shown < 4000, `the first frame after ${Math.round(shown)} ms`);
    // The bar counted the compressed bytes: several steps on the way to all of them.
    const total = big.reduce((sum, name) => sum + sizes[name.replace(/\.gz$/, '')][1], 0);
    const steps = [...progress].map((p) => p.split('/').map(Number)).filter(([v, max]) => max === total && v > 0 && v < total);
    assert.ok(steps.length >= 3, `progress shown: ${[...progress].join(' ')}`);
    // Side by side: each big file was asked for before any of them had come.
    const firstDone = Math.min(...[...requests.values()].map(([, done]) => done));
    assert.deepEqual([...requests.keys()].sort(), [...big].sort());
    for (const [name, [sent]] of requests) assert.ok(sent < firstDone, `${name} asked for only after another came`);
    // On the wire: the page's files, and the service worker's, which fetches what the page has not.
    await until(page, () => navigator.serviceWorker.controller !== null, 'the service worker');
    assert.ok(wire <= 600e3, `the page received ${wire} bytes`);
    const sent = host.sent() - before;
    assert.ok(wire > 250e3 && sent > wire, `the page received ${wire} bytes, the host sent ${sent}`);
    assert.ok(sent <= 600e3, `the host sent ${sent} bytes`);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('sound', () => {
  it('plays on without a gap through ten stalls of the page of 200 ms', async () => {
    const { page, errors } = await open('?cheat=1');
    await until(page, () => window.rilo.running(), 'start-up');
    await page.keyboard.down('i');  // a stage at once, its music, and the player's key for the sound
    await until(page, () => window.rilo.stage() === 1 && window.rilo.audioNode() === 'worklet' &&
      window.rilo.audioState() === 'running', 'the sound of stage 1');
    await page.keyboard.up('i');
    const heard = await page.evaluate(async () => {
      window.rilo.listen();
      await new Promise((r) => setTimeout(r, 100));  // the worklet is told once the page is idle
      const gaps = window.rilo.audioGaps();
      const context = Module.page.audio.context;
      const start = context.currentTime - window.rilo.heard().length / context.sampleRate;
      for (let i = 0; i < 10; ++i) {
        const until = performance.now() + 200;
        while (performance.now() < until) { /* the page is busy */ }
        await new Promise((r) => setTimeout(r, 250));
      }
      return { gaps: window.rilo.audioGaps() - gaps, played: window.rilo.heard().length,
        elapsed: (context.currentTime - start) * context.sampleRate };
    });
    assert.equal(heard.gaps, 0, `samples without sound: ${heard.gaps}`);
    // All the while it played (what it sends back comes 2048 samples at a time).
    assert.ok(heard.played >= heard.elapsed - 3 * 2048, `${heard.played} samples played in ${heard.elapsed}`);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('frame pacing', () => {
  // The steps each of 150 animation frames showed.
  const stepsPerFrame = (page) => page.evaluate(() => new Promise((resolve) => {
    const counts = [];
    let last = window.rilo.steps();
    const frame = () => {
      const now = window.rilo.steps();
      counts.push(now - last);
      last = now;
      if (counts.length < 150) requestAnimationFrame(frame);
      else resolve(counts);
    };
    requestAnimationFrame(frame);
  }));

  it('at 60 Hz shows a new step in every frame with framepacing 1, and not with the clock', async () => {
    for (const pacing of [1, 0]) {
      const { page, errors } = await open(`?framepacing=${pacing}`);
      await until(page, () => window.rilo.running() && window.rilo.pacing().rate > 0, 'the display\'s rate');
      const { rate, paced } = await page.evaluate(() => window.rilo.pacing());
      assert.ok(rate >= 57 && rate <= 61, `the display runs at ${rate} Hz`);
      assert.equal(paced, pacing === 1);
      const counts = await stepsPerFrame(page);
      const still = counts.filter((n) => n === 0).length;
      if (pacing) assert.equal(still, 0, `frames without a new step: ${counts.join('')}`);
      else assert.ok(still > 0, 'the 17 ms clock leaves a frame without a step now and then');
      assert.deepEqual(errors, []);
      await page.close();
    }
  });
});

describe('installed and offline', () => {
  it('installs, plays offline after the first visit, and offers Retry for a file the cache lost', async () => {
    const { page, cdp } = await open('');
    await firstFrame(page);
    await until(page, () => navigator.serviceWorker.controller !== null, 'the service worker');
    const { installabilityErrors: installErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installErrors, [], 'installable');
    const manifest = JSON.parse(fs.readFileSync(path.join(webDir, 'manifest.webmanifest'), 'utf8'));
    assert.ok(manifest.description && manifest.theme_color, 'a description and a theme colour');
    host.down = true;
    try {
      await page.reload();
      await firstFrame(page);
      // The cache loses a file: the start-up message, with Retry; back online, Retry plays.
      await page.evaluate(async () => {
        for (const name of await caches.keys()) await (await caches.open(name)).delete('rilo.wasm.gz');
      });
      await page.reload();
      await until(page, () => !document.getElementById('message').hidden, 'the start-up message');
      assert.match(await page.$eval('#message-text', (e) => e.textContent), /rilo\.wasm\.gz/);
    } finally {
      host.down = false;
    }
    await Promise.all([page.waitForNavigation(), page.click('#retry')]);
    await firstFrame(page);
    await page.close();
  });
});

describe('bad input', () => {
  // The message box of the page, once it shows, with its Retry button.
  async function startupMessage(page) {
    await until(page, () => !document.getElementById('message').hidden, 'the start-up message');
    assert.equal(await page.$eval('#retry', (b) => b.offsetParent !== null), true, 'Retry shows');
    return page.$eval('#message-text', (e) => e.textContent);
  }
  // Answers requests for `file` with respond(request) while `on.answer` holds.
  const intercept = (file, respond, on = { answer: true }) => async (page) => {
    await page.setRequestInterception(true);
    page.on('request', (request) => (on.answer && request.url().endsWith('/' + file) ? respond(request) : request.continue()));
  };
  const packed = (name) => fs.readFileSync(path.join(webDir, name + '.gz'));

  it('a missing data package gives the start-up message', async () => {
    const { page } = await open('', intercept('rilo.data.gz', (r) => r.respond({ status: 404, body: '' })));
    const text = await startupMessage(page);
    assert.match(text, /^エラーが発生しました。[^\n]*\nAn error occurred, most likely because a file is missing\.[^\n]*\n</);
    assert.match(text, /<Cannot load the data package "rilo.data": rilo\.data\.gz: 404/);
    await page.close();
  });

  it('a broken sheet in the package gives the start-up message naming it', async () => {
    const description = fs.readFileSync(path.join(webDir, 'rilo-data.js'), 'latin1');
    const entry = /"filename":\s*"\/Rilo-J\.bmp",\s*"start":\s*(\d+),\s*"end":\s*(\d+)/.exec(description);
    assert.ok(entry, 'the package holds Rilo-J.bmp');
    const data = Buffer.from(fs.readFileSync(path.join(webDir, 'rilo.data')));
    data.fill(0x55, Number(entry[1]), Number(entry[2]));
    const body = gzipSync(data);
    const { page } = await open('', intercept('rilo.data.gz', (r) => r.respond({ status: 200, body, contentType: 'application/gzip' })));
    const text = await startupMessage(page);
    assert.match(text, /^エラーが発生しました。/);
    assert.match(text, /Rilo-J\.bmp/);
    await page.close();
  });

  for (const [what, file, game] of [
    ['the data package', 'rilo.data.gz', true],
    ['the game\'s code', 'rilo.wasm.gz', false],
  ]) {
    it(`${what} cut off in transfer gives the start-up message; Retry loads it anew`, async () => {
      const whole = packed(file.replace(/\.gz$/, ''));
      const on = { answer: true };
      const { page } = await open('', intercept(file, (r) => r.respond({ status: 200, body: whole.subarray(0, whole.length >> 1),
        contentType: 'application/gzip' }), on));
      const text = await startupMessage(page);
      if (game) assert.match(text, /^エラーが発生しました。/);
      assert.match(text, new RegExp(`${file.replace(/\./g, '\\.')}: (\\d+ bytes instead of|damaged)`));
      on.answer = false;
      await Promise.all([page.waitForNavigation(), page.click('#retry')]);
      await firstFrame(page);
      await page.close();
    });
  }

  it('a missing file of the game gives the start-up message', async () => {
    const { page } = await open('', intercept('rilo.js.gz', (r) => r.respond({ status: 404, body: '' })));
    assert.match(await startupMessage(page), /rilo\.js\.gz: 404/);
    assert.match(await page.$eval('#message-caption', (e) => e.textContent), /The game could not be loaded/);
    await page.close();
  });

  it('a service worker that cannot be had leaves the game playing', async () => {
    host.answers.set('sw.js', 404);
    try {
      const { page } = await open('');
      await firstFrame(page);
      await new Promise((r) => setTimeout(r, 500));
      assert.equal(await page.evaluate(() => navigator.serviceWorker.controller), null);
      assert.ok(await page.evaluate(() => window.rilo.running() && document.getElementById('message').hidden));
      await page.close();
    } finally {
      host.answers.delete('sw.js');
    }
  });

  for (const [what, hide, check] of [
    ['Web Audio', () => { delete window.AudioContext; delete window.webkitAudioContext; },
      async (page) => assert.equal(await page.evaluate(() => window.rilo.audioState()), 'none')],
    ['AudioWorklet', () => { delete window.AudioWorkletNode; },
      async (page) => {
        assert.equal(await page.evaluate(() => window.rilo.audioNode()), 'script');
        await until(page, () => window.rilo.heard().some((x) => Math.abs(x) > 0.05), 'the script node\'s sound');
      }],
    ['the Gamepad API', () => { delete Navigator.prototype.getGamepads; }],
    ['service workers', () => { delete Navigator.prototype.serviceWorker; }],
    ['DecompressionStream', () => { delete window.DecompressionStream; }],
  ]) {
    it(`without ${what} the game plays`, async () => {
      // A stage at once (the cheat key I), a second of it.
      const { page, errors } = await open('?clock=frames&cheat=1', (p) => p.evaluateOnNewDocument(hide));
      await firstFrame(page);
      await page.evaluate(() => window.rilo.listen());
      await stepTo(page, 5);
      await page.keyboard.down('i');
      await stepTo(page, 6);
      await page.keyboard.up('i');
      await stepToStage(page, 1);
      await stepTo(page, (await page.evaluate(() => window.rilo.steps())) + 60);
      if (check) await check(page);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
