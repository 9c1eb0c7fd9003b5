// The browser build in a real Chromium (Debian's, software WebGL) on a phone-sized touch screen:
// first frame, a canvas that is not blank, a tap that starts the game and hides the menu, a
// drag that steers the cart, an autoplayed level to its end, and the level and balance kept
// over a reload and a browser restart. Screenshots go into the build folder.
//   node tests/web/browser-test.js BUILD_DIR
// Exit code 0 when every check holds; it stops the server and the browser it started.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('./server.js');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const CHROMIUM = process.env.TD_CHROMIUM || '/usr/bin/chromium';
const PHONE = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
const ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu-sandbox'];

let failures = 0;
function check(ok, what, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail !== undefined ? ': ' + detail : ''}`);
  if (!ok) failures++;
  return ok;
}

async function launch(profile) {
  return chromium.launchPersistentContext(profile, { executablePath: CHROMIUM, headless: true, args: ARGS, ...PHONE });
}

function watch(page, log) {
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
}

const state = (page) => page.evaluate(() => (window.Module && Module.tdState) || null);
async function waitState(page, pred, timeout, what) {
  const t0 = Date.now();
  for (;;) {
    const s = await state(page);
    if (s && pred(s)) return s;
    if (Date.now() - t0 > timeout) throw new Error(`timed out waiting for ${what}; state ${JSON.stringify(s)}`);
    await page.waitForTimeout(100);
  }
}

// Distinct colours in a 16 x 16 grid of the frame just drawn, read back from the WebGL canvas
// right after the game drew it.
function probeColours(page) {
  return page.evaluate(() => new Promise((resolve) => {
    Module.onFrameDrawn = () => {
      Module.onFrameDrawn = null;
      const c = Module.canvas;
      const gl = c.getContext('webgl2');
      const px = new Uint8Array(4);
      const seen = new Set();
      for (let i = 0; i < 16; i++) {
        for (let j = 0; j < 16; j++) {
          gl.readPixels(Math.floor((i + 0.5) * c.width / 16), Math.floor((j + 0.5) * c.height / 16), 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
          seen.add(px.join(','));
        }
      }
      resolve({ colours: seen.size, width: c.width, height: c.height });
    };
  }));
}

async function drag(page, from, to, steps) {
  const cdp = await page.context().newCDPSession(page);
  const point = (p) => [{ x: p.x, y: p.y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  for (let i = 1; i <= steps; i++) {
    const p = { x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(p) });
    await page.waitForTimeout(50);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

async function main() {
  for (const f of ['index.html', 'game.js', 'game.wasm', 'game.data']) {
    if (!fs.existsSync(path.join(buildDir, f))) throw new Error(`${f} is missing in ${buildDir}: build the web target first`);
  }
  const server = await serve(buildDir, 0);
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'trolley-dash-browser-'));
  // Stopped from outside: the browser goes with this process (playwright closes it); the
  // profile folder is removed here.
  for (const sig of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
    process.once(sig, () => { fs.rmSync(profile, { recursive: true, force: true }); process.exit(130); });
  }
  let context = null;
  const log = [];
  try {
    context = await launch(profile);
    let page = context.pages()[0] || (await context.newPage());
    watch(page, log);

    // The menu, by hand.
    await page.goto(`${base}?seed=7`);
    const first = await waitState(page, (s) => s.frames >= 3, 60000, 'the first frames');
    const firstMs = await page.evaluate(() => Module.engineFirstFrameMs);
    check(firstMs > 0, 'first frame drawn', `${firstMs.toFixed(0)} ms after navigation start`);
    const probe = await probeColours(page);
    check(probe.colours >= 8, 'canvas is not blank', `${probe.colours} colours in a 16x16 grid of ${probe.width}x${probe.height}`);
    check(probe.width === 780 && probe.height === 1688, 'canvas drawn at the device pixel ratio', `${probe.width}x${probe.height}`);
    check(first.waitingForFirstTap && !first.running, 'the menu waits for the first tap');
    await page.screenshot({ path: path.join(buildDir, 'web-menu.png') });

    check(await page.evaluate(() => !!Module.engineAudio && !Module.engineAudio.ctx), 'no sound before the first tap');
    await page.touchscreen.tap(195, 600);
    const started = await waitState(page, (s) => !s.waitingForFirstTap && s.running, 20000, 'the tap to start the level');
    check(true, 'a tap hides the menu header and starts the level', `frame ${started.frames}`);
    await page.waitForFunction(() => Module.engineAudio.ctx && Module.engineAudio.ctx.state === 'running', null, { timeout: 5000 })
      .then(() => check(true, 'the first tap unlocks the sound'),
        () => check(false, 'the first tap unlocks the sound', 'the audio context is not running'));
    await page.screenshot({ path: path.join(buildDir, 'web-running.png') });

    const x0 = (await state(page)).playerX;
    await drag(page, { x: 195, y: 650 }, { x: 330, y: 650 }, 8);
    await page.waitForTimeout(300);
    const x1 = (await state(page)).playerX;
    await drag(page, { x: 330, y: 650 }, { x: 60, y: 650 }, 12);
    await page.waitForTimeout(300);
    const x2 = (await state(page)).playerX;
    check(Math.abs(x1 - x0) > 0.3 && Math.abs(x2 - x1) > 0.3 && Math.sign(x1 - x0) === -Math.sign(x2 - x1),
      'a drag steers the cart, both ways', `x ${x0.toFixed(2)} -> ${x1.toFixed(2)} -> ${x2.toFixed(2)}`);
    await page.screenshot({ path: path.join(buildDir, 'web-steered.png') });

    // The page hidden (another tab, the home screen): the game pauses and its save reaches the
    // browser's storage; shown again, it goes on.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const syncsBefore = await page.evaluate(() => Module.engineStorage.syncs);
    await setHidden(true);
    const hiddenAt = (await state(page)).frames;
    await page.waitForFunction((n) => Module.engineStorage.syncs > n && !Module.engineStorage.busy, syncsBefore, { timeout: 10000 })
      .then(() => check(true, 'hiding the page saves to the browser storage'),
        () => check(false, 'hiding the page saves to the browser storage', 'no write to IndexedDB'));
    await page.waitForTimeout(500);
    check((await state(page)).frames === hiddenAt, 'the hidden page runs no frames');
    await setHidden(false);
    await waitState(page, (s) => s.frames > hiddenAt + 3, 10000, 'frames after the page is shown again');
    check(true, 'shown again, the game goes on');

    // A whole level by the autopilot, through the same pointer input, until it taps on to the
    // next one (1x and 30 frames a second of game time keep software WebGL quick).
    await page.goto(`${base}?autoplay&seed=7&scale=1&fps=30`);
    await waitState(page, (s) => s.level === 1, 300000, 'the autoplayed level to end and the next to start');
    const line = log.find((l) => l.startsWith('{"level":'));
    const end = line ? JSON.parse(line) : null;
    check(end && end.result === 'won' && end.level === 0, 'the autoplayed level ends and prints its level line', line);
    await page.waitForFunction(() => Module.engineStorage.syncs > 0 && !Module.engineStorage.busy, null, { timeout: 10000 });
    check((await page.evaluate(() => Module.engineStorage.errors)) === 0, 'saves reach the browser storage without errors');
    await page.screenshot({ path: path.join(buildDir, 'web-next-level.png') });
    const want = { level: 1, money: end.balance };

    // A reload, then a restart of the browser, find the next level and the balance.
    const kept = async (when) => {
      const s = await waitState(page, (t) => t.frames >= 3, 60000, `the game after a ${when}`);
      check(s.storedSave && s.storedSave.level === want.level && s.storedSave.money === want.money,
        `the ${when} finds the save`, `${JSON.stringify(s.storedSave)}, want ${JSON.stringify(want)}`);
      check(s.level === want.level, `the ${when} starts the next level`, `level ${s.level}`);
    };
    await page.goto(`${base}?seed=7`);
    await kept('reload');
    await context.close();
    context = await launch(profile);
    page = context.pages()[0] || (await context.newPage());
    watch(page, log);
    await page.goto(`${base}?seed=7`);
    await kept('browser restart');
    await page.screenshot({ path: path.join(buildDir, 'web-restarted.png') });
    const errors = log.filter((l) => l.startsWith('pageerror') || l.includes('Aborted'));
    check(errors.length === 0, 'no page errors', errors.join(' | '));
  } finally {
    if (context) await context.close().catch(() => {});
    await new Promise((r) => server.close(r));
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (failures) {
    console.log(`browser test: ${failures} check(s) failed; console:\n  ${log.slice(-30).join('\n  ')}`);
    process.exit(1);
  }
  console.log('browser test: all checks passed');
}

main().catch((e) => { console.error(`browser test: ${e.stack || e}`); process.exit(1); });
