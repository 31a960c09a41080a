// The web page in headless Chromium (the system's browser, driven through puppeteer-core): it
// loads without console errors; by its frame clock the canvas shows, pixel for pixel, what the
// headless runner shows at the same step and input, and its audio node sounds the samples the
// runner's device plays; Z starts stage 1; F12 downloads the screen as a PNG; the settings come
// from the address and the panel; a missing or broken data package gives the start-up message;
// without Web Audio or the Gamepad API the game still plays.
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

// ---- The page, served as any static host serves it -------------------------------------
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.data': 'application/octet-stream' };
let server, origin;
function serve() {
  server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(webDir, path.normalize(name));
    if (!file.startsWith(webDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const body = fs.readFileSync(file);
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': body.length, 'Cache-Control': 'no-store' });
    response.end(body);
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
// page's storage starts empty unless `keep` says to keep what an earlier page left.
async function open(query = '', prepare, keep = false) {
  const page = await browser.newPage();
  if (!keep) {
    const cdp = await page.createCDPSession();
    await cdp.send('Storage.clearDataForOrigin', { origin: origin.replace(/\/$/, ''), storageTypes: 'all' });
    await cdp.detach();
  }
  const errors = [];
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('requestfailed', (request) => errors.push(`failed: ${request.url()} (${request.failure()?.errorText})`));
  if (prepare) await prepare(page);
  await page.goto(origin + query);
  return { page, errors };
}

async function until(page, test, what, timeout = 30000, ...args) {
  try {
    await page.waitForFunction(test, { timeout, polling: 20 }, ...args);
  } catch (e) {
    throw new Error(`timed out waiting for ${what}: ${e.message}`);
  }
}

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
// its picture, and what its device played with `wav`. The settings are the page's defaults (the
// cheat switch `cheat`), and the best score is kept in a folder of its own (as the page keeps
// it in the browser's storage), holding `best` if given.
function runSim(steps, input = [], { wav = false, best, cheat = 0 } = {}) {
  const dir = fs.mkdtempSync(path.join(scratch, 'sim-'));
  fs.writeFileSync(path.join(dir, 'rilo.ini'), `cheat\n${cheat}\nvolume\n100\nfocuspause\n1\nEND\n`);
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
    await until(page, () => window.rilo.running() && window.rilo.frames() > 0, 'the first frame');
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

  it('sounds, after the first key, the samples the headless device plays', async () => {
    await until(page, () => window.rilo.audioState() === 'running', 'the audio to start');
    const count = 3 * 22050;  // three seconds
    // The page runs ahead of the node, so that what it sounds is always already played.
    for (let step = await page.evaluate(() => window.rilo.steps()); step < 400; step += 20) {
      await stepTo(page, step + 20);
      if ((await page.evaluate(() => window.rilo.heard().length)) >= count) break;
    }
    await until(page, (n) => window.rilo.heard().length >= n, 'three seconds of sound', 60000, count);
    const heard = await page.evaluate(() => window.rilo.heard());
    const steps = await page.evaluate(() => window.rilo.steps());
    const { samples } = runSim(steps, ['152 down Z', '153 up Z'], { wav: true });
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
    await until(page, () => window.rilo.running() && window.rilo.frames() > 0, 'the first frame');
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
    await until(page, () => window.rilo.running() && window.rilo.frames() > 0, 'the first frame');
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

  it('keeps the panel\'s scale in the browser, and fills the screen on F11', async () => {
    let { page, errors } = await open('?clock=frames');
    await until(page, () => window.rilo.running(), 'start-up');
    await page.click('#settings-button');
    await page.select('#set-scale', '3');
    await page.close();
    ({ page, errors } = await open('?clock=frames', undefined, true));
    await until(page, () => window.rilo.running(), 'start-up');
    assert.equal(await page.$eval('#set-scale', (s) => s.value), '3');
    assert.equal(await page.$eval('#canvas', (c) => c.style.width), '1536px');
    await page.keyboard.press('F11');
    await until(page, () => document.fullscreenElement?.id === 'screen', 'fullscreen');
    // The largest whole number that fits the screen (the test's window: 1280 x 1000).
    await until(page, () => document.getElementById('canvas').style.width === '1024px', 'the screen\'s scale');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('the browser\'s storage', () => {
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
    await until(page, () => window.rilo.running() && window.rilo.frames() > 0, 'the first frame');
    await stepTo(page, 60);
    assertSamePicture(await canvasPixels(page), runSim(60, [], { best: '12345\n' }).picture, 'the title with the best score');
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('bad input', () => {
  // The message box of the page, once it shows.
  async function startupMessage(page) {
    await until(page, () => !document.getElementById('message').hidden, 'the start-up message');
    return page.$eval('#message-text', (e) => e.textContent);
  }
  const intercept = (respond) => async (page) => {
    await page.setRequestInterception(true);
    page.on('request', (request) => (request.url().endsWith('/rilo.data') ? respond(request) : request.continue()));
  };

  it('a missing data package gives the start-up message', async () => {
    const { page } = await open('', intercept((r) => r.respond({ status: 404, body: '' })));
    const text = await startupMessage(page);
    assert.match(text, /^エラーが発生しました。/);
    assert.match(text, /<Cannot load the data package "rilo.data": 404/);
    await page.close();
  });

  it('a broken sheet in the package gives the start-up message naming it', async () => {
    const description = fs.readFileSync(path.join(webDir, 'rilo-data.js'), 'latin1');
    const entry = /"filename":\s*"\/Rilo-J\.bmp",\s*"start":\s*(\d+),\s*"end":\s*(\d+)/.exec(description);
    assert.ok(entry, 'the package holds Rilo-J.bmp');
    const data = Buffer.from(fs.readFileSync(path.join(webDir, 'rilo.data')));
    data.fill(0x55, Number(entry[1]), Number(entry[2]));
    const { page } = await open('', intercept((r) => r.respond({ status: 200, body: data,
      contentType: 'application/octet-stream' })));
    const text = await startupMessage(page);
    assert.match(text, /^エラーが発生しました。/);
    assert.match(text, /Rilo-J\.bmp/);
    await page.close();
  });

  for (const [what, hide] of [
    ['Web Audio', () => { delete window.AudioContext; delete window.webkitAudioContext; }],
    ['the Gamepad API', () => { delete Navigator.prototype.getGamepads; }],
  ]) {
    it(`without ${what} the game plays`, async () => {
      const { page, errors } = await open('?clock=frames', (p) => p.evaluateOnNewDocument(hide));
      await until(page, () => window.rilo.running() && window.rilo.frames() > 0, 'the first frame');
      await stepTo(page, 150);
      await page.keyboard.down('z');
      await stepTo(page, 151);
      await page.keyboard.up('z');
      await stepToStage(page, 1);
      if (what === 'Web Audio') assert.equal(await page.evaluate(() => window.rilo.audioState()), 'none');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
