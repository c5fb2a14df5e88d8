// What the browser tests and the frame-rate bench share: the build served from 127.0.0.1, and
// Debian's Chromium started headless as a phone (a 360x640 viewport at 1.5 device pixels per CSS
// pixel, touch), drawing WebGL 2 in software.
'use strict';
const { chromium } = require('playwright-core');
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const VIEW = { width: 360, height: 640 };
const RATIO = 1.5;  // 540x960 device pixels

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

// Serves `buildDir` on a free port of 127.0.0.1: resolves to { server, url }.
function serve(buildDir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(__dirname, '../../app/web/serve.py'), buildDir, '--port', '0'],
                         { env: { ...process.env, CD_SERVE_QUIET: '1' }, stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.setEncoding('utf8');
    server.stdout.on('data', (text) => {
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
      if (m) resolve({ server, url: m[0] });
    });
    server.on('exit', (code) => reject(new Error('the server stopped with code ' + code)));
  });
}

// A fresh profile and a phone-shaped headless Chromium; `close()` removes both. `browser` is
// there for tracing (`tracing: true`), which a persistent profile does not offer.
async function launchPhone(chromiumPath, { extraArgs = [], tracing = false } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'culprit-dash-chromium-'));
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',  // WebGL 2 drawn in software
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', '--autoplay-policy=user-gesture-required',
    ...extraArgs,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  const phone = { viewport: VIEW, deviceScaleFactor: RATIO, isMobile: true, hasTouch: true, locale: 'fr-FR' };
  let browser = null, context;
  if (tracing) {
    browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args });
    context = await browser.newContext(phone);
  } else {
    context = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath, headless: true, args, ...phone });
  }
  return {
    context, browser,
    async close() {
      await context.close().catch(() => {});
      if (browser) await browser.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

module.exports = { VIEW, RATIO, option, serve, launchPhone };
