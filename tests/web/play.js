#!/usr/bin/env node
// The browser build played in headless Chromium as on a phone (a 360x640 viewport at 1.5 device
// pixels per CSS pixel, touch events), driven through the DevTools protocol: the page loads from
// 127.0.0.1 and shows the main menu, a tap on its play control starts a level that looks unlike the
// menu, a held drag steers and a second finger does not, the level is played to its end, the save
// survives a reload, an unreadable save is kept aside, and the back key, page visibility, sound,
// vibration, language and new tabs work. The game is read through its status hook (window.cdStatus). Also measured, and printed, not asserted:
// the first frame's time, the transfer size and the frames per second while playing.
//
// Usage: node play.js --build build/web [--chromium /usr/bin/chromium] [--shots DIR]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { VIEW, RATIO, option, serve, launchPhone } = require('./browser');

const buildDir = path.resolve(option('--build', path.join(__dirname, '../../build/web')));
const chromiumPath = option('--chromium', process.env.CD_CHROMIUM || '/usr/bin/chromium');
const shotsDir = path.resolve(option('--shots', path.join(buildDir, 'test-shots')));

// ---------------------------------------------------------------- reporting

const results = [];
const measured = {};
async function step(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok - ${name} (${Date.now() - started} ms)`);
  } catch (e) {
    results.push({ name, ok: false, error: e.message });
    console.log(`not ok - ${name}: ${e.message}`);
  }
}
function check(condition, message) {
  if (!condition) throw new Error(message);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(what, probe, timeoutMs, everyMs = 50) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await probe();
    if (last) return last;
    await sleep(everyMs);
  }
  throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
}

// ---------------------------------------------------------------- screenshots

// Decodes the 8-bit RGB or RGBA PNG that Chromium writes.
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('unexpected PNG layout');
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error('unexpected PNG colour type ' + data[9]);
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  const prev = Buffer.alloc(stride), cur = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)];
    raw.copy(cur, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? cur[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (f === 1) p = a;
      else if (f === 2) p = b;
      else if (f === 3) p = (a + b) >> 1;
      else if (f === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = (cur[i] + p) & 255;
    }
    for (let x = 0; x < width; x++) cur.copy(out, (y * width + x) * 3, x * channels, x * channels + 3);
    cur.copy(prev);
  }
  return { width, height, rgb: out };
}

function imageStats(img) {
  const colours = new Set();
  let sum = 0, sum2 = 0;
  const n = img.width * img.height;
  for (let i = 0; i < n; i++) {
    const r = img.rgb[i * 3], g = img.rgb[i * 3 + 1], b = img.rgb[i * 3 + 2];
    colours.add((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
    const l = 0.299 * r + 0.587 * g + 0.114 * b;
    sum += l;
    sum2 += l * l;
  }
  const mean = sum / n;
  return { colours: colours.size, spread: Math.sqrt(Math.max(0, sum2 / n - mean * mean)) };
}

function differingShare(a, b) {
  if (a.width !== b.width || a.height !== b.height) return 1;
  let diff = 0;
  const n = a.width * a.height;
  for (let i = 0; i < n; i++) {
    const d = Math.max(Math.abs(a.rgb[i * 3] - b.rgb[i * 3]), Math.abs(a.rgb[i * 3 + 1] - b.rgb[i * 3 + 1]),
                       Math.abs(a.rgb[i * 3 + 2] - b.rgb[i * 3 + 2]));
    if (d > 24) diff++;
  }
  return diff / n;
}

async function shot(page, name) {
  const file = path.join(shotsDir, name + '.png');
  const png = await page.screenshot({ path: file });
  return decodePng(png);
}

// ---------------------------------------------------------------- the phone

class Finger {
  constructor(cdp) {
    this.cdp = cdp;
    this.points = new Map();  // id -> {x, y}
  }
  send(type) {
    const touchPoints = [...this.points].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 }));
    return this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }
  down(id, x, y) {
    this.points.set(id, { x, y });
    return this.send('touchStart');
  }
  move(id, x, y) {
    this.points.set(id, { x, y });
    return this.send('touchMove');
  }
  up(id) {
    // the protocol lifts the fingers missing from a move; an end event lifts the last one
    this.points.delete(id);
    return this.send(this.points.size ? 'touchMove' : 'touchEnd');
  }
}

const status = (page) => page.evaluate(() => window.cdStatus && window.cdStatus());
const PLAYING = ['started', 'sectionEnding', 'sectionTransition'];

async function main() {
  fs.mkdirSync(shotsDir, { recursive: true });
  // pictures of an earlier run, whose steps may since have been renumbered, would pass for this one's
  for (const f of fs.readdirSync(shotsDir)) if (/^\d+-[a-z-]+\.png$/.test(f)) fs.unlinkSync(path.join(shotsDir, f));
  const { server, url } = await serve(buildDir);
  const browser = await launchPhone(chromiumPath);
  const context = browser.context;
  const errors = [];
  let missingOnPurpose = false;  // while the tests ask for pages that do not exist
  let page = context.pages()[0] || await context.newPage();
  const watch = (p) => {
    p.on('pageerror', (e) => errors.push(e.message));
    p.on('console', (m) => { if (m.type() === 'error' && !missingOnPurpose) errors.push(m.text()); });
  };
  watch(page);
  const transfers = {};
  page.on('requestfinished', async (request) => {
    const name = new URL(request.url()).pathname.replace(/^\//, '') || 'index.html';
    const sizes = await request.sizes().catch(() => null);
    if (sizes) transfers[name] = sizes.responseBodySize + sizes.responseHeadersSize;
  });
  const cdp = await context.newCDPSession(page);
  const finger = new Finger(cdp);
  let first, saved;
  finger.x = VIEW.width / 2;

  try {
    await step('the page loads from 127.0.0.1 and shows the main menu', async () => {
      await page.goto(url);
      check(new URL(page.url()).hostname === '127.0.0.1', `the page came from ${page.url()}`);
      await page.waitForFunction(() => window.cdFirstFrameMs, null, { timeout: 30000 });
      const s = await until('the main menu', async () => {
        const s = await status(page);
        return s.screen === 'mainMenu' && s.playControl ? s : null;
      }, 5000);
      check(s.frame >= 1, 'no frame ran');
      check(s.state === 'warmup', `the level is not waiting for the start control: ${s.state}`);
      check(s.playControl.x > 0 && s.playControl.x < VIEW.width && s.playControl.y > 0 && s.playControl.y < VIEW.height,
            `the play control is off the screen at ${JSON.stringify(s.playControl)}`);
      check(s.canvas.width === VIEW.width * RATIO && s.canvas.height === VIEW.height * RATIO,
            `the canvas has ${s.canvas.width}x${s.canvas.height} pixels, not the device's`);
      check(await page.evaluate(() => document.getElementById('loading').classList.contains('done')),
            'the loading screen is still shown');
      check(s.storage, 'the data folder is not kept by the browser');
      check(s.files['save.json'], 'no save file was written at the first start');
      const scroll = await page.evaluate(() => [document.documentElement.scrollHeight, innerHeight]);
      check(scroll[0] <= scroll[1], 'the page is taller than the screen');
      measured.firstFrameMs = await page.evaluate(() => window.cdFirstFrameMs);
      // where the time goes: the downloads, the start of main, the first frame
      measured.startup = await page.evaluate(() => {
        const done = {};
        for (const r of performance.getEntriesByType('resource')) done[r.name.replace(/.*\//, '')] = Math.round(r.responseEnd);
        return { downloaded: done, mainMs: Math.round(cdStatus().mainMs), firstFrameMs: Math.round(window.cdFirstFrameMs) };
      });
      await sleep(300);
      first = await shot(page, '1-main-menu');
      const st = imageStats(first);
      check(st.colours >= 6 && st.spread > 4, `the main menu looks blank (${st.colours} colours)`);
    });

    await step('the device language comes from navigator.languages', async () => {
      const s = await status(page);
      check(s.language === 'fr-fr', `language "${s.language}"`);
      check(s.mobile, 'a touch phone is not seen as mobile');
    });

    await step('a tap on the menu\'s play control starts the level and the sound', async () => {
      const before = await status(page);
      await finger.down(0, before.playControl.x, before.playControl.y);
      await sleep(60);
      await finger.up(0);
      const s = await until('the started state', async () => {
        const s = await status(page);
        return s.started && s.state === 'started' ? s : null;
      }, 5000);
      check(s.frame > before.frame, 'no frames ran');
      check(s.screen === 'coreGame', `the in-game screen is not shown but ${s.screen}`);
      await sleep(700);
      const playing = await shot(page, '2-playing');
      const st = imageStats(playing);
      check(st.colours >= 6 && st.spread > 4, 'the level looks blank');
      const share = differingShare(first, playing);
      check(share > 0.03, `the level looks like the main menu (${(share * 100).toFixed(1)} % differ)`);
      const audio = await until('running audio', async () => {
        const a = await page.evaluate(() => Module.cdAudioInfo());
        return a.state === 'running' && a.kind !== 'starting' ? a : null;
      }, 5000);
      const fed = (await status(page)).audioFramesFed;
      await sleep(500);
      const later = await page.evaluate(() => Module.cdAudioInfo());
      check(later.time > audio.time, 'the audio clock does not move');
      check((await status(page)).audioFramesFed > fed, 'no mix reaches the page');
      measured.audio = `${audio.kind} at ${audio.rate} Hz`;
    });

    await step('a held drag steers, runs, and a second finger does not take over', async () => {
      const s0 = await status(page);
      await finger.down(0, 180, 450);
      await sleep(400);
      const s1 = await status(page);
      check(s1.player.position[2] !== s0.player.position[2] || s1.player.position[0] !== s0.player.position[0],
            'the player does not run while the finger is held');
      for (let x = 180; x <= 260; x += 10) {
        await finger.move(0, x, 450);
        await sleep(30);
      }
      await sleep(400);
      const right = await status(page);
      check(right.player.lateral > s1.player.lateral + 0.2,
            `dragging right moved the player from ${s1.player.lateral} to ${right.player.lateral}`);
      // a second finger far to the left: the game keeps reading the first
      await finger.down(1, 20, 300);
      for (let x = 20; x >= 0; x -= 5) await finger.move(1, x, 300);
      await sleep(300);
      const two = await status(page);
      check(two.maxTouches >= 2, 'the second finger was not seen');
      check(two.player.lateral > right.player.lateral - 0.3,
            `the second finger steered the player (${right.player.lateral} to ${two.player.lateral})`);
      await finger.up(1);
      for (let x = 260; x >= 120; x -= 10) {
        await finger.move(0, x, 450);
        await sleep(30);
      }
      await sleep(400);
      const left = await status(page);
      check(left.player.lateral < two.player.lateral - 0.2,
            `dragging left moved the player from ${two.player.lateral} to ${left.player.lateral}`);
      finger.x = 120;
    });

    await step('the level is played to its end', async () => {
      // steer so that the detective runs into the culprit's arrest gate, as a player reading the
      // sketch would; frames per second are sampled on the way
      let x = finger.x, lastFrame = (await status(page)).frame, lastTime = Date.now(), s;
      const samples = [];
      const end = Date.now() + 120000;
      for (;;) {
        check(Date.now() < end, 'the level did not end within two minutes');
        s = await status(page);
        if (!PLAYING.includes(s.state)) break;
        if (Date.now() - lastTime >= 1000) {
          samples.push({ fps: (s.frame - lastFrame) * 1000 / (Date.now() - lastTime), state: s.state,
                         frameMs: s.frameMs });
          lastFrame = s.frame;
          lastTime = Date.now();
        }
        const gate = s.culpritGate;
        const target = gate && gate.depth > 0 ? gate.x : VIEW.width / 2;
        const at = s.player.page ? s.player.page.x : VIEW.width / 2;
        x = Math.max(2, Math.min(VIEW.width - 2, x + 0.35 * (target - at)));
        await finger.move(0, x, 450);
        await sleep(50);
      }
      await finger.up(0);
      measured.fps = samples;
      measured.outcome = s.state;
      check(s.state === 'won' || s.state === 'gameOver', `the level ended in ${s.state}`);
      check(s.state === 'won', `the culprit was not arrested (${s.state})`);
      check(s.vibrations >= 1, 'reaching the end zone did not vibrate');
      await sleep(1500);
      const last = await shot(page, '3-level-end');
      const st = imageStats(last);
      check(st.colours >= 6 && st.spread > 4, 'the last frame looks blank');
      const share = differingShare(first, last);
      check(share > 0.03, `the last frame is nearly the first one (${(share * 100).toFixed(1)} % differ)`);
      const after = await status(page);
      check(after.level === 1, `the won level was not saved (level ${after.level})`);
      saved = after;
    });

    await step('the save survives a reload', async () => {
      await page.reload();
      await page.waitForFunction(() => window.cdFirstFrameMs, null, { timeout: 30000 });
      const s = await status(page);
      check(!s.started, 'the new page started by itself');
      check(s.files['save.json'] === saved.files['save.json'],
            `the save changed: ${s.files['save.json']} after ${saved.files['save.json']}`);
      check(s.level === saved.level && s.bestScore === saved.bestScore && s.coins === saved.coins,
            'the reloaded game reads other progress');
    });

    await step('the back key: Escape and the browser\'s back button, which stays on the page', async () => {
      await finger.down(0, 180, 400);  // a gesture arms the back button
      await finger.up(0);
      await sleep(100);
      const before = (await status(page)).backKeys;
      await page.keyboard.press('Escape');
      await until('the Escape key', async () => (await status(page)).backKeys === before + 1, 2000);
      const address = page.url();
      await page.goBack({ timeout: 5000 }).catch(() => null);
      await until('the back button', async () => (await status(page)).backKeys === before + 2, 3000);
      check(page.url() === address, `the back button left the page for ${page.url()}`);
    });

    await step('the canvas follows the screen: safe areas, then a turn to landscape', async () => {
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 30, bottom: 20, left: 0, right: 0 } });
      const expected = [0, 20 * RATIO, VIEW.width * RATIO, (VIEW.height - 50) * RATIO];
      await until('the safe area', async () => JSON.stringify((await status(page)).safeArea) === JSON.stringify(expected), 3000)
        .catch(async () => { throw new Error(`safe area ${JSON.stringify((await status(page)).safeArea)}`); });
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
      await page.setViewportSize({ width: VIEW.height, height: VIEW.width });
      await until('a landscape canvas', async () => {
        const s = await status(page);
        return s.canvas.width === VIEW.height * RATIO && s.canvas.height === VIEW.width * RATIO;
      }, 3000);
      await page.setViewportSize(VIEW);
      await until('a portrait canvas again', async () => (await status(page)).canvas.width === VIEW.width * RATIO, 3000);
    });

    await step('the mouse acts as the finger where there is no touch', async () => {
      await page.mouse.move(180, 300);
      await page.mouse.down();
      await until('a mouse touch', async () => (await status(page)).touches === 1, 2000);
      await page.mouse.up();
      await until('the touch to end', async () => (await status(page)).touches === 0, 2000);
    });

    await step('a hidden page pauses and the sound stops', async () => {
      const setHidden = (hidden) => page.evaluate((hidden) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => hidden ? 'hidden' : 'visible' });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      await setHidden(true);
      const s = await status(page);
      check(s.hidden, 'the game did not see the page hidden');
      await until('suspended audio', async () => (await page.evaluate(() => Module.cdAudioInfo())).state === 'suspended', 3000);
      await setHidden(false);
      check(!(await status(page)).hidden, 'the game did not see the page again');
      await until('running audio', async () => (await page.evaluate(() => Module.cdAudioInfo())).state === 'running', 3000);
    });

    await step('addresses open in a new tab, http and https only', async () => {
      const open = (u) => page.evaluate((u) => Module.ccall('cd_web_open', 'number', ['string'], [u]), u);
      check(await open('javascript:alert(1)') === 0, 'a javascript: address was opened');
      check(await open('file:///etc/passwd') === 0, 'a file: address was opened');
      const target = url + 'rate-us';
      missingOnPurpose = true;
      const tab = context.waitForEvent('page', { timeout: 3000 }).catch(() => null);
      check(await open(target) === 1, 'an https address was refused');
      const opened = await tab;
      const offered = await page.evaluate(() => {
        const a = document.querySelector('#cd-link a');
        return a ? a.href : null;
      });
      check((opened && opened.url().startsWith(target)) || offered === target,
            'the address neither opened in a tab nor was offered as a link');
      if (opened) await opened.close();
      missingOnPurpose = false;
    });

    await step('an unreadable save is kept aside and replaced', async () => {
      // the stored copy is spoiled while no game page is open
      missingOnPurpose = true;
      await page.goto(url + 'elsewhere');
      await sleep(500);
      const garbage = '{"inventory":{"keys":[{"type":11';
      await page.evaluate((garbage) => new Promise((resolve, reject) => {
        const open = indexedDB.open('/data');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const tx = db.transaction(['FILE_DATA'], 'readwrite');
          const store = tx.objectStore('FILE_DATA');
          const get = store.get('/data/save.json');
          get.onsuccess = () => {
            const entry = get.result;
            entry.contents = new TextEncoder().encode(garbage);
            entry.timestamp = new Date();
            store.put(entry, '/data/save.json');
          };
          tx.oncomplete = () => { db.close(); resolve(); };
          tx.onerror = () => reject(tx.error);
        };
      }), garbage);
      await page.goto(url);
      missingOnPurpose = false;
      await page.waitForFunction(() => window.cdFirstFrameMs, null, { timeout: 30000 });
      const s = await status(page);
      check(s.files['save.json.unreadable-1'] === garbage, 'the unreadable save was not kept aside as it was');
      check(s.level === 0, `the game did not start over (level ${s.level})`);
      const fresh = JSON.parse(s.files['save.json']);
      check(fresh.inventory && fresh.inventory.keys.length === 0, 'the save was not replaced by initial data');
      await page.reload();
      await page.waitForFunction(() => window.cdFirstFrameMs, null, { timeout: 30000 });
      check((await status(page)).files['save.json.unreadable-1'] === garbage, 'the kept copy was not stored');
    });

    await step('without the browser\'s storage the game still starts, saving in memory', async () => {
      const bare = await context.newPage();
      watch(bare);
      await bare.addInitScript(() => Object.defineProperty(window, 'indexedDB', { get: () => undefined }));
      const warnings = [];
      bare.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
      await bare.goto(url);
      await bare.waitForFunction(() => window.cdFirstFrameMs, null, { timeout: 30000 });
      const s = await status(bare);
      check(!s.storage, 'the game believes its data is kept');
      check(s.state === 'warmup' && s.files['save.json'], 'the game did not start with a save in memory');
      check(warnings.some((w) => /keeps no data for the page/.test(w)), 'the player is not told: ' + warnings.join(' | '));
      await bare.close();
    });

    await step('the page shows no errors', async () => {
      check(errors.length === 0, errors.slice(0, 3).join(' | '));
    });

    await step('transfer size', async () => {
      const names = ['index.html', 'content.js', 'culprit-dash.js', 'culprit-dash.wasm', 'content.data'];
      const gz = {};
      let total = 0;
      for (const n of names) {
        gz[n] = zlib.gzipSync(fs.readFileSync(path.join(buildDir, n)), { level: 9 }).length;
        total += gz[n];
      }
      measured.gzipBytes = gz;
      measured.gzipTotal = total;
      measured.transferredBytes = names.reduce((sum, n) => sum + (transfers[n] || 0), 0);
      check(total <= 3 * 1024 * 1024, `${total} bytes compressed, over 3 MB`);
    });
  } finally {
    await browser.close();
    server.kill();
  }

  const fps = (measured.fps || []).map((f) => f.fps);
  const summary = {
    firstFrameMs: measured.firstFrameMs,
    startup: measured.startup,
    gzipTotal: measured.gzipTotal,
    gzipBytes: measured.gzipBytes,
    transferredBytes: measured.transferredBytes,
    audio: measured.audio,
    fpsWhilePlaying: fps.length ? {
      min: Math.min(...fps), median: fps.slice().sort((a, b) => a - b)[fps.length >> 1], max: Math.max(...fps),
      seconds: fps.length,
      // the page's own time per frame, the busiest second's average and longest frame
      frameMs: measured.fps.reduce((m, f) => (f.frameMs.average > m.average ? f.frameMs : m), { average: 0, longest: 0 }),
    } : null,
    outcome: measured.outcome,
  };
  fs.writeFileSync(path.join(buildDir, 'measurements.json'), JSON.stringify({ ...summary, fpsSamples: measured.fps }, null, 2));
  console.log('measured: ' + JSON.stringify(summary));
  const failed = results.filter((r) => !r.ok);
  console.log(`${results.length - failed.length} of ${results.length} passed`);
  process.exit(failed.length ? 1 : 0);
}

main().catch((e) => {
  console.error('error: ' + (e && e.stack || e));
  process.exit(2);
});
