#!/usr/bin/env node
// Time to the first interactive frame in the browser, over many loads: each load is a fresh headless
// Chromium as a phone (540x960 device pixels, WebGL 2 drawn in software) opening the page, until
// the first world step has drawn the main menu. With --against, a second build is loaded in turn
// with the first (A B B A A B ...), so both see the same load on the machine. Prints each load's
// milestones (the page's performance marks and its downloads, ms from navigation) and their
// medians per build; asserts nothing.
//
// Usage: node start.js --build build/web [--against OTHER_BUILD] [--loads 10] [--query Q]
//                      [--against-query Q] [--menu-seconds 2] [--trace FILE.json] [--chromium /usr/bin/chromium]
// (--query and --against-query: the page address's query for each, as "warmup=0")
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { option, serve, launchPhone } = require('./browser');

const builds = [option('--build', path.join(__dirname, '../../build/web'))];
if (option('--against', '')) builds.push(option('--against', ''));
const loads = Number(option('--loads', '10'));
const queries = [option('--query', ''), option('--against-query', '')];
const chromiumPath = option('--chromium', process.env.CD_CHROMIUM || '/usr/bin/chromium');
const traceFile = option('--trace', '');  // a Chromium trace of the first build's first load
const menuMs = 1000 * Number(option('--menu-seconds', '2'));  // how long the menu's frames are watched

// One load: milestones in ms from navigation start.
async function load(url, trace) {
  const phone = await launchPhone(chromiumPath, { tracing: !!trace });
  try {
    const page = await phone.context.newPage();
    // every frame the page's thread starts, from the first on
    await page.addInitScript(() => {
      window.cdFrameTimes = [];
      const tick = (now) => {
        if (window.cdFrameTimes.length < 2000) window.cdFrameTimes.push(now);
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    if (trace) {
      await phone.browser.startTracing(page, {
        path: trace, screenshots: false,
        categories: ['devtools.timeline', 'v8', 'v8.wasm', 'gpu', 'gpu.service', 'viz', 'cc', 'blink', 'toplevel',
                     'disabled-by-default-devtools.timeline', 'loading', 'blink.user_timing', 'navigation'],
      });
    }
    await page.goto(url);
    await page.waitForFunction(() => window.cdFirstFrameMs, null, { timeout: 30000 });
    // the page's frames over the seconds after the first one: what the start-up's leftovers (and
    // any idle-time work) cost the menu
    await page.waitForFunction((ms) => performance.now() > window.cdFirstFrameMs + ms, menuMs, { timeout: 30000, polling: 100 });
    const { after, tenth } = await page.evaluate((ms) => {
      const t = window.cdFrameTimes.filter((x) => x >= window.cdFirstFrameMs && x <= window.cdFirstFrameMs + ms);
      return { after: t.slice(1).map((x, i) => x - t[i]), tenth: t[9] };
    }, menuMs);
    if (trace) await phone.browser.stopTracing();
    const m = await page.evaluate(() => {
      const out = {};
      for (const r of performance.getEntriesByType('resource'))
        out['got ' + r.name.replace(/.*\//, '').replace(/\?.*/, '')] = r.responseEnd;
      for (const k of performance.getEntriesByType('mark')) out[k.name] = k.startTime;
      out.firstFrame = window.cdFirstFrameMs;
      return out;
    });
    for (const k of Object.keys(m)) m[k] = Math.round(m[k]);
    // when the tenth frame after the first began: a first frame that left the GPU work behind it
    // shows here
    m.tenFramesLater = Math.round(tenth);
    m.menuFrames = after.length;
    m.menuLongestMs = Math.round(Math.max(...after));
    m.menuLongestAfterMs = Math.round(after.slice(0, after.indexOf(Math.max(...after))).reduce((a, b) => a + b, 0));
    m.menuOver25Ms = after.filter((ms) => ms > 25).length;
    return m;
  } finally {
    await phone.close();
  }
}

function median(values) {
  const s = values.slice().sort((a, b) => a - b);
  const n = s.length;
  return n ? (n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2) : null;
}

async function main() {
  const servers = [];
  try {
    for (const b of builds) servers.push(await serve(path.resolve(b)));
    const runs = builds.map(() => []);
    const load1 = os.loadavg()[0];
    for (let i = 0; i < loads; i++) {
      // A B, B A, A B...: neither build always goes first
      const order = builds.map((_, k) => k);
      if (i % 2) order.reverse();
      for (const k of order) {
        const m = await load(servers[k].url + (queries[k] ? '?' + queries[k] : ''), traceFile && k === 0 && i === 0 ? traceFile : '');
        runs[k].push(m);
        console.log(JSON.stringify({ build: builds[k], query: queries[k], load: i + 1, ...m }));
      }
    }
    const summary = builds.map((b, k) => {
      const keys = [...new Set(runs[k].flatMap((m) => Object.keys(m)))];
      const medians = {};
      for (const key of keys) medians[key] = median(runs[k].map((m) => m[key]).filter((v) => v !== undefined));
      return { build: b, query: queries[k], loads: runs[k].length, firstFrame: runs[k].map((m) => m.firstFrame), medians };
    });
    console.log(JSON.stringify({ loadAverage: [load1, os.loadavg()[0]].map((v) => +v.toFixed(1)), summary }, null, 1));
  } finally {
    for (const s of servers) s.server.kill();
  }
}

main().catch((e) => {
  console.error('error: ' + (e && e.stack || e));
  process.exit(2);
});
