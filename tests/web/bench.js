#!/usr/bin/env node
// Frame rate of the busiest moment in the browser: headless Chromium as a phone (540x960 device
// pixels, WebGL 2 drawn in software) opens the page's autoplay, where the bot plays a level with
// five suspects, and the frames from the line-up's entry to two seconds after its outcome
// (confetti and coins included) are timed as the browser showed them. Prints, asserts nothing.
//
// Usage: node bench.js --build build/web [--level 3] [--lineups 1] [--query "aa=0"]
//                      [--trace FILE.json] [--shot FILE.png] [--chromium /usr/bin/chromium]
'use strict';
const fs = require('fs');
const path = require('path');
const { VIEW, RATIO, option, serve, launchPhone } = require('./browser');

const buildDir = path.resolve(option('--build', path.join(__dirname, '../../build/web')));
const chromiumPath = option('--chromium', process.env.CD_CHROMIUM || '/usr/bin/chromium');
const level = Number(option('--level', '3'));
const lineups = Number(option('--lineups', '1'));
const query = option('--query', '');
const traceFile = option('--trace', '');
const shotFile = option('--shot', '');  // a screenshot a second into the line-up

// Processor time (user + system, all threads, in ms) of Chromium's processes started by this
// script, by kind: the browser, the page's renderer and the GPU process (which runs the software
// WebGL and the compositor). Linux only; empty elsewhere.
function processorTimes() {
  const out = {};
  let procs;
  try {
    procs = fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d));
  } catch (e) {
    return out;
  }
  const parent = new Map(), ticks = new Map(), kind = new Map();
  for (const pid of procs) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(pid, f[1]);
      ticks.set(pid, Number(f[11]) + Number(f[12]));
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (/chromium/.test(cmd)) kind.set(pid, (/--type=([\w-]+)/.exec(cmd) || [0, 'browser'])[1]);
    } catch (e) { /* gone meanwhile */ }
  }
  const ours = (pid) => {
    for (let p = pid, n = 0; p && p !== '0' && n < 64; p = parent.get(p), n++) if (p === String(process.pid)) return true;
    return false;
  };
  const hz = 100;  // USER_HZ on Linux
  for (const [pid, k] of kind) if (ours(pid)) out[k] = (out[k] || 0) + ticks.get(pid) * 1000 / hz;
  return out;
}

function summary(values) {
  const s = values.slice().sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  const mean = s.reduce((a, b) => a + b, 0) / Math.max(1, s.length);
  return { mean: +mean.toFixed(2), median: +at(0.5).toFixed(2), p95: +at(0.95).toFixed(2), max: +s[s.length - 1].toFixed(2) };
}

async function main() {
  const { server, url } = await serve(buildDir);
  const phone = await launchPhone(chromiumPath, { tracing: !!traceFile });
  try {
    const page = await phone.context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(`${url}?autoplay&level=${level}${query ? '&' + query : ''}`);
    await page.waitForFunction(() => window.cdFirstFrameMs, null, { timeout: 30000 });
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight };
    });
    let tracing = false;
    let shotAt = 0;
    const renderSamples = [];
    // processor time over the first line-up's timed frames, sampled as it starts and ends
    let cpuStart = null, cpuEnd = null;
    const done = async () => {
      const s = await page.evaluate(() => cdStatus());
      if (s.autoplay.measuring) renderSamples.push(s.render);
      if (s.autoplay.measuring && !cpuStart) cpuStart = { frame: s.frame, times: processorTimes(), gpu: s.gpu };
      if (shotFile && cpuStart && !shotAt && s.frame - cpuStart.frame >= 30) {
        shotAt = s.frame;
        fs.writeFileSync(shotFile, await page.screenshot());
      }
      if (!s.autoplay.measuring && cpuStart && !cpuEnd) cpuEnd = { frame: s.frame, times: processorTimes(), gpu: s.gpu };
      const finished = s.autoplay.lineups.length > lineups ||
        (s.autoplay.lineups.length === lineups && s.autoplay.played >= lineups);
      if (traceFile && !tracing && s.autoplay.lineups.length === 1 && s.state !== 'won') {
        tracing = true;
        await phone.browser.startTracing(page, {
          path: traceFile, screenshots: false,
          categories: ['devtools.timeline', 'gpu', 'gpu.service', 'viz', 'cc', 'blink', 'toplevel', 'disabled-by-default-devtools.timeline'],
        });
      }
      return finished ? s : null;
    };
    const end = Date.now() + 240000;
    let s;
    while (!(s = await done())) {
      if (Date.now() > end) throw new Error('the autoplay did not finish its line-ups within four minutes');
      await new Promise((r) => setTimeout(r, 250));
    }
    if (tracing) await phone.browser.stopTracing();
    const out = s.autoplay.lineups.slice(0, lineups).map((l) => {
      const total = l.intervalMs.reduce((a, b) => a + b, 0);
      return {
        won: l.won, frames: l.intervalMs.length, fps: +(l.intervalMs.length * 1000 / total).toFixed(1),
        intervalMs: summary(l.intervalMs), pageMs: summary(l.pageMs),
        // frames that missed two displays or more, as [frames after the outcome, ms, of which the page's thread ms]
        longFrames: l.intervalMs.map((ms, i) => [i - l.outcomeFrame, +ms.toFixed(1), +l.pageMs[i].toFixed(1)])
          .filter(([, ms]) => ms > 25),
      };
    });
    // processor time per frame shown, by process (the GPU process's threads together)
    const cpuPerFrameMs = {};
    if (cpuStart && cpuEnd && cpuEnd.frame > cpuStart.frame)
      for (const k of Object.keys(cpuEnd.times))
        cpuPerFrameMs[k] = +((cpuEnd.times[k] - (cpuStart.times[k] || 0)) / (cpuEnd.frame - cpuStart.frame)).toFixed(2);
    const gpuMs = {};
    if (cpuEnd && cpuEnd.gpu && cpuStart.gpu) {
      const n = cpuEnd.gpu.frames - cpuStart.gpu.frames;
      let total = 0;
      for (const k of Object.keys(cpuEnd.gpu.sumsMs)) {
        gpuMs[k] = +((cpuEnd.gpu.sumsMs[k] - (cpuStart.gpu.sumsMs[k] || 0)) / n).toFixed(3);
        total += gpuMs[k];
      }
      gpuMs.total = +total.toFixed(2);
    }
    console.log(JSON.stringify({ level, query, canvas, view: VIEW, ratio: RATIO, lineups: out, cpuPerFrameMs, gpuMs,
      mainCamera: renderSamples.length ? Object.fromEntries(Object.keys(renderSamples[0]).map((k) => [k, summary(renderSamples.map((r) => r[k]))])) : null,
      errors }, null, 1));
  } finally {
    await phone.close();
    server.kill();
  }
}

main().catch((e) => {
  console.error('error: ' + (e && e.stack || e));
  process.exit(2);
});
