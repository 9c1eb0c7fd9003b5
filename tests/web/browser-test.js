// The browser build in a real Chromium (Debian's, software WebGL) on a phone-sized touch screen,
// as a list of cases run in order on one browser profile (later cases build on the save and the
// service worker the earlier ones left): the menu, a tap and a drag, a hidden page, an
// autoplayed level, the save over a reload and a browser restart, the installable app, offline
// play, a new build, a lost GL context, the analytics upload, the frame rate of an autoplayed
// level and of the heaviest one, every screen shape with its steering, and the platform cases
// every backend passes. The page is served
// from a copy of the build, so a case can change it as a new build would. Screenshots go into
// the build folder.
//   node tests/web/browser-test.js BUILD_DIR [NATIVE_BINARY] [CASE_PATTERN]
// NATIVE_BINARY (the native game) makes the save of the heaviest level; without it that case is
// skipped. CASE_PATTERN (a regular expression) runs only the cases whose names match it.
// Exit code 0 when every check holds; it stops the server and the browser it started.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { serve } = require('./server.js');
const { plantSave } = require('./plant-save.js');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const nativeGame = process.argv[3] ? path.resolve(process.argv[3]) : '';
const only = process.argv[4] ? new RegExp(process.argv[4]) : null;
const repo = path.resolve(__dirname, '../..');
const CHROMIUM = process.env.TD_CHROMIUM || '/usr/bin/chromium';
const PHONE = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
const ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu-sandbox'];
const PAGE_FILES = ['index.html', 'game.js', 'game.wasm', 'game.data', 'manifest.webmanifest', 'sw.js',
  'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png'];

let failures = 0;
function check(ok, what, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail !== undefined ? ': ' + detail : ''}`);
  if (!ok) failures++;
  return ok;
}
function note(what) { console.log(`note ${what}`); }

const state = (page) => page.evaluate(() => (window.Module && Module.tdState) || null);
async function waitState(page, pred, timeout, what) {
  const t0 = Date.now();
  for (;;) {
    const s = await state(page).catch(() => null);
    if (s && pred(s)) return s;
    if (Date.now() - t0 > timeout) throw new Error(`timed out waiting for ${what}; state ${JSON.stringify(s)}`);
    await page.waitForTimeout(100);
  }
}

// Distinct colours in a 16 x 16 grid of the frame just drawn, read back from the WebGL canvas
// right after the game drew it, and the grid itself.
function probeColours(page) {
  return page.evaluate(() => new Promise((resolve) => {
    Module.onFrameDrawn = () => {
      Module.onFrameDrawn = null;
      const c = Module.canvas;
      const gl = c.getContext('webgl2');
      const px = new Uint8Array(4);
      const seen = new Set();
      const grid = [];
      for (let i = 0; i < 16; i++) {
        for (let j = 0; j < 16; j++) {
          gl.readPixels(Math.floor((i + 0.5) * c.width / 16), Math.floor((j + 0.5) * c.height / 16), 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
          seen.add(px.join(','));
          grid.push([px[0], px[1], px[2]]);
        }
      }
      resolve({ colours: seen.size, width: c.width, height: c.height, grid });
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

// The page hidden (another tab, the home screen) or shown again.
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', { value: h, configurable: true });
  Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

// Frames a second over `ms` of real time, and the game's own work per frame.
async function frameRate(page, ms) {
  const read = () => page.evaluate(() => [Module.tdState.frames, performance.now(), Module.engineWork.ms,
    Module.engineRenderScale ? Module.engineRenderScale.scale : 1]);
  const a = await read();
  await page.waitForTimeout(ms);
  const b = await read();
  const frames = b[0] - a[0];
  return { fps: frames / ((b[1] - a[1]) / 1000), workMs: (b[2] - a[2]) / Math.max(frames, 1), frames, scale: b[3] };
}

/** What every case gets: the served copy of the build, the browser, its page and console. */
class Harness {
  async start() {
    this.root = fs.mkdtempSync(path.join(os.tmpdir(), 'trolley-dash-page-'));
    for (const f of PAGE_FILES) fs.copyFileSync(path.join(buildDir, f), path.join(this.root, f));
    this.server = await serve(this.root, 0);
    this.port = this.server.address().port;
    this.base = `http://127.0.0.1:${this.port}/index.html`;
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'trolley-dash-browser-'));
    this.log = [];
    this.want = null;  // the save the next cases expect: { level, money }
    await this.launch();
  }
  async launch() {
    this.context = await chromium.launchPersistentContext(this.profile, { executablePath: CHROMIUM, headless: true, args: ARGS, ...PHONE });
    this.page = this.context.pages()[0] || (await this.context.newPage());
    this.watch(this.page);
  }
  watch(page) {
    page.on('console', (m) => this.log.push(m.text()));
    page.on('pageerror', (e) => this.log.push('pageerror: ' + e.message));
  }
  /** A browser restart: the same profile (storage, service worker), a new process. */
  async relaunch() {
    await this.context.close();
    await this.launch();
  }
  /** The app closed and opened again in the same browser: no page of it stays open between. */
  async reopen() {
    const blank = await this.context.newPage();
    await this.page.close();
    this.page = blank;
    this.watch(blank);
    await blank.waitForTimeout(1000);
  }
  /** The network off (the server gone, the browser offline) or back on, on the same origin. */
  async setNetwork(on) {
    if (!on) {
      await this.context.setOffline(true);
      this.server.closeAllConnections();
      await new Promise((r) => this.server.close(r));
    } else {
      this.server = await serve(this.root, this.port);
      await this.context.setOffline(false);
    }
  }
  /** Rewrites the served copy as a new build would: `edit` changes index.html and the service
   * worker is stamped with the files' hashes; `after` then changes index.html again, as a server
   * still being uploaded to would serve it. Returns the build the service worker names. */
  newBuild(edit, after) {
    const file = path.join(this.root, 'index.html');
    fs.writeFileSync(file, edit(fs.readFileSync(file, 'utf8')));
    execFileSync('cmake', [`-DPAGE_DIR=${this.root}`, `-DTEMPLATE=${path.join(repo, 'web/sw.js')}`,
      '-P', path.join(repo, 'web/ServiceWorker.cmake')]);
    if (after) fs.writeFileSync(file, after(fs.readFileSync(file, 'utf8')));
    return /const BUILD = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(this.root, 'sw.js'), 'utf8'))[1];
  }
  async stop() {
    if (this.context) await this.context.close().catch(() => {});
    if (this.server.listening) await new Promise((r) => this.server.close(r));
    fs.rmSync(this.profile, { recursive: true, force: true });
    fs.rmSync(this.root, { recursive: true, force: true });
  }
}

// What the page's service worker says of itself, and the caches of the origin.
const offlineState = (page) => page.evaluate(async () => {
  const keys = await caches.keys();
  const controller = navigator.serviceWorker.controller;
  let build = null;
  if (controller) {
    build = await new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = (e) => resolve(e.data);
      controller.postMessage('build', [channel.port2]);
      setTimeout(() => resolve(null), 3000);
    });
  }
  const files = {};
  for (const k of keys) files[k] = (await (await caches.open(k)).keys()).map((r) => new URL(r.url).pathname.split('/').pop()).sort();
  return { controlled: !!controller, build, caches: keys, files, mark: (document.querySelector('meta[name=td-build-mark]') || {}).content || null };
});

// Asks the service worker to look for a new build; what became of the one it found: 'installed'
// (waiting for the next launch), 'redundant' (refused) or 'none found'.
const updateWorker = (page) => page.evaluate(async () => {
  const r = await navigator.serviceWorker.getRegistration();
  const found = new Promise((ok) => r.addEventListener('updatefound', () => ok(r.installing), { once: true }));
  r.update().catch(() => {});
  const worker = await Promise.race([found, new Promise((ok) => setTimeout(() => ok(null), 20000))]);
  if (!worker) return 'none found';
  for (let i = 0; i < 300 && (worker.state === 'installing' || worker.state === 'parsed'); i++)
    await new Promise((ok) => setTimeout(ok, 100));
  return worker.state;
});

const cases = [];
function testCase(name, run) { cases.push({ name, run }); }

testCase('menu', async (t) => {
  await t.page.goto(`${t.base}?seed=7`);
  const first = await waitState(t.page, (s) => s.frames >= 3, 60000, 'the first frames');
  const firstMs = await t.page.evaluate(() => Module.engineFirstFrameMs);
  check(firstMs > 0, 'first frame drawn', `${firstMs.toFixed(0)} ms after navigation start`);
  const probe = await probeColours(t.page);
  check(probe.colours >= 8, 'canvas is not blank', `${probe.colours} colours in a 16x16 grid of ${probe.width}x${probe.height}`);
  check(probe.width === 780 && probe.height === 1688, 'canvas drawn at the device pixel ratio', `${probe.width}x${probe.height}`);
  check(first.waitingForFirstTap && !first.running, 'the menu waits for the first tap');
  await t.page.screenshot({ path: path.join(buildDir, 'web-menu.png') });
});

testCase('tap and drag', async (t) => {
  const page = t.page;
  check(await page.evaluate(() => !!Module.engineAudio && !Module.engineAudio.ctx), 'no sound before the first tap');
  await page.touchscreen.tap(195, 600);
  const started = await waitState(page, (s) => !s.waitingForFirstTap && s.running, 20000, 'the tap to start the level');
  check(true, 'a tap hides the menu header and starts the level', `frame ${started.frames}`);
  await page.waitForFunction(() => Module.engineAudio.ctx && Module.engineAudio.ctx.state === 'running', null, { timeout: 5000 })
    .then(() => check(true, 'the first tap unlocks the sound'),
      () => check(false, 'the first tap unlocks the sound', 'the audio context is not running'));
  await page.screenshot({ path: path.join(buildDir, 'web-running.png') });
  // Outside an installed app the first tap asks for fullscreen, then for portrait; the browser
  // may refuse the lock (a desktop one does), never the asking.
  await page.waitForFunction(() => !/^(not asked|asked)$/.test(Module.enginePhone.fullscreen), null, { timeout: 5000 }).catch(() => {});
  const phone = await page.evaluate(() => ({ ...Module.enginePhone, full: !!document.fullscreenElement }));
  check(phone.fullscreen === 'granted' && phone.full, 'the first tap takes the page fullscreen', `${phone.fullscreen}, fullscreen element ${phone.full}`);
  check(phone.orientation === 'locked' || /^refused/.test(phone.orientation), 'then portrait is asked for', phone.orientation);
  await page.waitForFunction(() => Module.enginePhone.awake || Module.enginePhone.wakeError, null, { timeout: 5000 }).catch(() => {});
  const wake = await page.evaluate(() => ({ want: Module.enginePhone.wantAwake, awake: Module.enginePhone.awake, error: Module.enginePhone.wakeError }));
  check(wake.want && (wake.awake || wake.error === 'NotAllowedError'), 'the run asks to keep the screen awake',
    `held ${wake.awake}${wake.error ? ', refused: ' + wake.error : ''}`);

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
});

// The page hidden: the game pauses and its save reaches the browser's storage; shown again, it
// goes on.
testCase('hidden page', async (t) => {
  const page = t.page;
  const syncsBefore = await page.evaluate(() => Module.engineStorage.syncs);
  await setHidden(page, true);
  const hiddenAt = (await state(page)).frames;
  await page.waitForFunction((n) => Module.engineStorage.syncs > n && !Module.engineStorage.busy, syncsBefore, { timeout: 10000 })
    .then(() => check(true, 'hiding the page saves to the browser storage'),
      () => check(false, 'hiding the page saves to the browser storage', 'no write to IndexedDB'));
  await page.waitForTimeout(500);
  check((await state(page)).frames === hiddenAt, 'the hidden page runs no frames');
  check(!(await page.evaluate(() => Module.enginePhone.awake)), 'the hidden page lets the screen dim');
  await setHidden(page, false);
  await waitState(page, (s) => s.frames > hiddenAt + 3, 10000, 'frames after the page is shown again');
  check(true, 'shown again, the game goes on');
  const awakeAgain = await page.waitForFunction(() => Module.enginePhone.awake || Module.enginePhone.wakeError, null, { timeout: 5000 })
    .then(() => page.evaluate(() => Module.enginePhone.awake || Module.enginePhone.wakeError === 'NotAllowedError'), () => false);
  check(awakeAgain, 'shown again, the run keeps the screen awake again');
});

// Another app's sound or a call stops the page's audio: it starts again by itself.
testCase('sound after an interruption', async (t) => {
  const page = t.page;
  await page.evaluate(() => Module.engineAudio.ctx.suspend());
  await page.waitForFunction(() => Module.engineAudio.interruptions > 0, null, { timeout: 5000 }).catch(() => {});
  const back = await page.waitForFunction(() => Module.engineAudio.ctx.state === 'running', null, { timeout: 5000 }).then(() => true, () => false);
  const audio = await page.evaluate(() => ({ state: Module.engineAudio.ctx.state, interruptions: Module.engineAudio.interruptions }));
  check(back && audio.interruptions >= 1, 'the sound resumes after an interruption', `${audio.state}, ${audio.interruptions} interruption(s)`);
});

// A whole level by the autopilot, through the same pointer input, until it taps on to the next
// one (1x and 30 frames a second of game time keep software WebGL quick).
testCase('autoplayed level', async (t) => {
  await t.page.goto(`${t.base}?autoplay&seed=7&scale=1&fps=30`);
  await waitState(t.page, (s) => s.level === 1, 300000, 'the autoplayed level to end and the next to start');
  const line = t.log.find((l) => l.startsWith('{"level":'));
  const end = line ? JSON.parse(line) : null;
  check(end && end.result === 'won' && end.level === 0, 'the autoplayed level ends and prints its level line', line);
  await t.page.waitForFunction(() => Module.engineStorage.syncs > 0 && !Module.engineStorage.busy, null, { timeout: 10000 });
  check((await t.page.evaluate(() => Module.engineStorage.errors)) === 0, 'saves reach the browser storage without errors');
  const felt = await t.page.evaluate(() => ({ game: Module.tdState.vibrations, asked: Module.enginePhone.vibrations, last: Module.enginePhone.lastVibration }));
  check(felt.game >= 1 && felt.asked === felt.game, 'the tower landing asks the phone to vibrate', JSON.stringify(felt));
  await t.page.screenshot({ path: path.join(buildDir, 'web-next-level.png') });
  t.want = { level: 1, money: end.balance };
});

async function findsSave(t, when) {
  const s = await waitState(t.page, (x) => x.frames >= 3, 60000, `the game after a ${when}`);
  check(s.storedSave && t.want && s.storedSave.level === t.want.level && s.storedSave.money === t.want.money,
    `the ${when} finds the save`, `${JSON.stringify(s.storedSave)}, want ${JSON.stringify(t.want)}`);
  check(t.want && s.level === t.want.level, `the ${when} starts the next level`, `level ${s.level}`);
}

testCase('save kept', async (t) => {
  await t.page.goto(`${t.base}?seed=7`);
  await findsSave(t, 'reload');
  await t.relaunch();
  await t.page.goto(`${t.base}?seed=7`);
  await findsSave(t, 'browser restart');
  await t.page.screenshot({ path: path.join(buildDir, 'web-restarted.png') });
});

// The browser takes the GL context away and gives it back (WEBGL_lose_context, as a phone does
// when its GPU resets or memory runs short): the game pauses, then draws the same picture again
// and the run goes on with the same level and balance.
async function loseContext(page, ms) {
  const before = await state(page);
  await page.evaluate(() => { Module.tdLoseContext = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context'); Module.tdLoseContext.loseContext(); });
  await page.waitForFunction(() => Module.engineContext && Module.engineContext.lost >= 1, null, { timeout: 5000 });
  const lostAt = (await state(page)).frames;
  await page.waitForTimeout(ms);
  const paused = (await state(page)).frames === lostAt;
  await page.evaluate(() => Module.tdLoseContext.restoreContext());
  await page.waitForFunction(() => Module.engineContext.restored + Module.engineContext.failed >= 1, null, { timeout: 5000 });
  const after = await waitState(page, (s) => s.frames > lostAt + 2, 10000, 'frames after the context came back');
  return { before, after, paused, events: await page.evaluate(() => Module.engineContext) };
}

testCase('context lost', async (t) => {
  const page = t.page;
  await page.goto(`${t.base}?seed=7`);
  await waitState(page, (s) => s.frames >= 30, 60000, 'the menu');
  const shown = await probeColours(page);
  const menu = await loseContext(page, 1000);
  check(menu.paused, 'the game pauses while the context is lost');
  check(menu.events.restored === 1 && menu.events.failed === 0, 'the restored context is drawn on', JSON.stringify(menu.events));
  const again = await probeColours(page);
  const same = shown.grid.filter((c, i) => c.reduce((d, v, k) => d + Math.abs(v - again.grid[i][k]), 0) < 40).length;
  check(again.colours >= 8 && same >= shown.grid.length * 0.85, 'the same picture is drawn again',
    `${again.colours} colours, ${same} of ${shown.grid.length} points as before`);
  await page.screenshot({ path: path.join(buildDir, 'web-context-restored.png') });

  await page.touchscreen.tap(195, 600);
  await waitState(page, (s) => s.running, 20000, 'the run');
  await page.waitForTimeout(1000);
  const run = await loseContext(page, 1000);
  check(run.paused && run.after.running && run.after.level === run.before.level && run.after.balance === run.before.balance,
    'the run goes on with the same level and balance', `level ${run.before.level} -> ${run.after.level}, balance ${run.before.balance} -> ${run.after.balance}`);
  const later = await waitState(page, (s) => s.frames > run.after.frames + 30, 20000, 'the run after the context came back');
  const probe = await probeColours(page);
  check(later.running && probe.colours >= 8, 'the run is drawn again, not blank', `${probe.colours} colours`);
  check(!t.want || run.after.balance === t.want.money, 'the balance is the saved one', `${run.after.balance}, saved ${t.want && t.want.money}`);
});

// The web app manifest with what a home screen needs, every icon it and the page name loading
// at its size, and Chromium's own verdict that the page can be installed.
testCase('installable', async (t) => {
  const page = t.page;
  if (!/index\.html/.test(page.url())) await page.goto(`${t.base}?seed=7`);
  const got = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    if (!link) return { error: 'no manifest link' };
    const response = await fetch(link.href);
    const text = await response.text();
    let manifest = null;
    try { manifest = JSON.parse(text); } catch (e) { return { error: 'the manifest is no JSON: ' + e.message }; }
    const load = (src) => new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve({ src, width: img.naturalWidth, height: img.naturalHeight });
      img.onerror = () => resolve({ src, width: 0, height: 0 });
      img.src = new URL(src, link.href).href;
    });
    const icons = await Promise.all((manifest.icons || []).map(async (i) => ({ ...i, ...(await load(i.src)) })));
    const apple = document.querySelector('link[rel=apple-touch-icon]');
    return { manifest, contentType: response.headers.get('content-type'), icons, href: link.href,
      apple: apple ? await load(apple.getAttribute('href')) : null, page: location.href };
  });
  if (!check(!got.error, 'the page links a manifest that parses', got.error)) return;
  const m = got.manifest;
  for (const field of ['name', 'short_name', 'start_url', 'scope', 'theme_color', 'background_color'])
    check(typeof m[field] === 'string' && m[field].length > 0, `the manifest has ${field}`, JSON.stringify(m[field]));
  check(m.display === 'standalone', 'the manifest asks for a standalone app', m.display);
  check(m.orientation === 'portrait', 'the manifest asks for portrait', m.orientation);
  const start = new URL(m.start_url, got.href), scope = new URL(m.scope, got.href);
  check(start.href.startsWith(scope.href) && new URL(got.page).href.startsWith(scope.href),
    'the start URL and the page are inside the scope', `${start.href} in ${scope.href}`);
  for (const [size, purpose] of [[192, 'any'], [512, 'any'], [512, 'maskable']]) {
    const icon = got.icons.find((i) => i.sizes === `${size}x${size}` && (i.purpose || 'any').split(' ').includes(purpose));
    check(icon && icon.width === size && icon.height === size, `a ${purpose} icon of ${size} px loads at its size`,
      icon ? `${icon.src}: ${icon.width}x${icon.height}` : 'none in the manifest');
  }
  check(got.apple && got.apple.width === 180 && got.apple.height === 180, 'the apple-touch-icon loads at 180 px',
    got.apple ? `${got.apple.width}x${got.apple.height}` : 'no link');
  const cdp = await page.context().newCDPSession(page);
  const errors = await cdp.send('Page.getInstallabilityErrors').then((r) => r.installabilityErrors.map((e) => e.errorId),
    (e) => [`cannot ask: ${e.message}`]);
  await cdp.detach();
  check(errors.length === 0, 'Chromium finds the page installable', errors.join(', ') || 'no errors');
});

// After the first visit the service worker controls the page and holds this build's files in
// one cache; with the network off a reload plays and finds the save.
// The page loaded once the service worker is ready, so that it serves it.
async function servedByWorker(page, url) {
  await page.goto(url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await waitState(page, (s) => s.frames >= 3, 60000, 'the game served by the service worker');
}

testCase('offline', async (t) => {
  const page = t.page;
  await servedByWorker(page, `${t.base}?seed=7`);
  const served = fs.readFileSync(path.join(t.root, 'sw.js'), 'utf8');
  const build = /const BUILD = '([0-9a-f]+)'/.exec(served)[1];
  const s = await offlineState(page);
  check(s.controlled && s.build === build, 'the service worker controls the page', `build ${s.build}, want ${build}`);
  const want = PAGE_FILES.filter((f) => f !== 'sw.js').sort();
  check(s.caches.length === 1 && s.caches[0].endsWith(build) && JSON.stringify(s.files[s.caches[0]]) === JSON.stringify(want),
    'one cache, named by the build, holds every file of the page', JSON.stringify(s.files));

  await t.setNetwork(false);
  try {
    const offline = await page.evaluate(() => fetch('sw.js', { cache: 'no-store' }).then(() => 'reachable', () => 'unreachable'));
    check(offline === 'unreachable', 'the network is off', offline);
    await page.reload();
    await findsSave(t, 'reload with the network off');
    await page.touchscreen.tap(195, 600);
    const run = await waitState(page, (x) => x.running, 20000, 'the offline run to start');
    await waitState(page, (x) => x.frames > run.frames + 30, 20000, 'the offline run to go on');
    check(true, 'the game plays offline');
  } finally {
    await t.setNetwork(true);
  }
});

// A new build on the server is fetched in the background and takes over at the next launch,
// all of its files together; the old build's cache goes. A server whose files do not all
// belong to the build its service worker names is refused whole: the page stays on the build
// it has.
testCase('new build', async (t) => {
  const page = t.page;
  await servedByWorker(page, `${t.base}?seed=7`);
  const before = await offlineState(page);
  const mark = (n) => (html) => html.replace(/<meta name="td-build-mark"[^>]*>\n?/, '')
    .replace('<meta charset="utf-8">', `<meta charset="utf-8">\n<meta name="td-build-mark" content="${n}">`);
  const second = t.newBuild(mark('2'));
  await page.reload();
  await waitState(page, (s) => s.frames >= 3, 60000, 'the page after the new build');
  const during = await offlineState(page);
  check(during.mark === null && during.build === before.build, 'the running launch keeps its build', `mark ${during.mark}, build ${during.build}`);
  const installed = await updateWorker(page);
  check(installed === 'installed', 'the new build is fetched in the background and waits', installed);
  await t.reopen();
  await t.page.goto(`${t.base}?seed=7`);
  await waitState(t.page, (s) => s.frames >= 3, 60000, 'the game of the new build');
  const after = await offlineState(t.page);
  check(after.mark === '2' && after.build === second, 'the next launch runs the new build', `mark ${after.mark}, build ${after.build}, want ${second}`);
  check(after.caches.length === 1 && after.caches[0].endsWith(second), 'the old build\'s cache is deleted', after.caches.join(', '));

  // The page changed after its service worker was stamped: its hash is not the one named.
  const third = t.newBuild(mark('3'), mark('4'));
  const refused = await updateWorker(t.page);
  await t.reopen();
  await t.page.goto(`${t.base}?seed=7`);
  await waitState(t.page, (s) => s.frames >= 3, 60000, 'the game after a mixed server');
  const mixed = await offlineState(t.page);
  check(refused === 'redundant' && mixed.mark === '2' && mixed.build === second && mixed.caches.length === 1,
    'files of two builds are refused together', `refused ${refused}, mark ${mixed.mark}, build ${mixed.build} (not ${third}), caches ${mixed.caches.join(', ')}`);
  if (t.want) await findsSave(t, 'new build');
});

// An analytics endpoint on another port of 127.0.0.1, answering as the database's HTTP interface
// does with add_http_cors_header=1: a POST gets 200 and the CORS header, an OPTIONS preflight
// is not answered as one. It keeps every request it saw.
function analyticsEndpoint() {
  const seen = [];
  const server = require('http').createServer((req, res) => {
    let body = '';
    req.on('data', (d) => { body += d; });
    req.on('end', () => {
      seen.push({ method: req.method, url: req.url, type: req.headers['content-type'] || '', body });
      if (req.method !== 'POST') { res.writeHead(405); res.end(); return; }
      res.writeHead(200, { 'Access-Control-Allow-Origin': '*' });
      res.end();
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, seen })));
}

async function waitFor(pred, timeout) {
  for (const t0 = Date.now(); Date.now() - t0 < timeout;) {
    if (pred()) return true;
    await new Promise((r) => setTimeout(r, 100));
  }
  return pred();
}

// Every line of a batch is an event of this page, with its ids, as the table takes it.
function checkBatch(post, what) {
  const url = new URL(post.url, 'http://127.0.0.1');
  check(post.method === 'POST' && post.type.startsWith('text/plain'), `${what}: a text/plain POST (no preflight needed)`, `${post.method} ${post.type}`);
  check(url.searchParams.get('query') === 'INSERT INTO trolley_dash.events FORMAT JSONEachRow' &&
    url.searchParams.get('add_http_cors_header') === '1', `${what}: the insert, on the page's own address`, post.url);
  const lines = post.body.split('\n').filter((l) => l);
  const events = lines.map((l) => { try { return JSON.parse(l); } catch (e) { return null; } });
  check(lines.length > 0 && events.every((e) => e && /^(game_started|game_finished)$/.test(e.event) &&
    /^[0-9a-f]{32}$/.test(e.event_id) && /^[0-9a-f]{32}$/.test(e.install_id) && e.platform === 'web'),
  `${what}: JSON lines of events with their ids`, lines[0]);
  return events;
}

// With analytics= the page sends its events to that address; a page that is hidden sends what
// waits at once (keepalive), without waiting for the batch's time.
testCase('analytics', async (t) => {
  const endpoint = await analyticsEndpoint();
  try {
    const address = `http://127.0.0.1:${endpoint.server.address().port}/?add_http_cors_header=1`;
    await t.page.goto(`${t.base}?seed=7&analytics=${encodeURIComponent(address)}`);
    await waitState(t.page, (s) => s.frames >= 3, 60000, 'the first frames');
    await setHidden(t.page, true);
    const sent = await t.page.evaluate(() => (Module.engineAnalyticsLog || []).slice());
    check(sent.length === 1 && sent[0].hidden && sent[0].keepalive, 'hiding the page sends the waiting events at once, keepalive', JSON.stringify(sent));
    check(await waitFor(() => endpoint.seen.length > 0, 10000), 'the hidden page\'s batch reaches the server');
    if (endpoint.seen.length) checkBatch(endpoint.seen[0], 'hidden page');
    await setHidden(t.page, false);
    // The answer moves the cursor to the end of the file; once that is in the browser's
    // storage, nothing acknowledged goes again (before, it may: the server keeps it once).
    await t.page.waitForFunction(() => {
      try {
        const cursor = Number(Module.FS.readFile('/data/analytics.cursor', { encoding: 'utf8' }));
        return cursor === Module.FS.stat('/data/analytics.jsonl').size &&
          Module.engineStorage.syncs > 0 && !Module.engineStorage.busy;
      } catch (e) { return false; }
    }, null, { timeout: 10000 }).then(() => check(true, 'the acknowledged cursor is kept in the browser storage'),
      () => check(false, 'the acknowledged cursor is kept in the browser storage'));

    // A new start of the page writes a new game_started line; the batch goes on its own.
    const before = endpoint.seen.length;
    await t.page.reload();
    await waitState(t.page, (s) => s.frames >= 3, 60000, 'the first frames after a reload');
    check(await waitFor(() => endpoint.seen.length > before, 30000), 'the page sends its events to the analytics address');
    const events = endpoint.seen.length > before ? checkBatch(endpoint.seen[before], 'visible page') : [];
    const ids = endpoint.seen.flatMap((p) => p.body.split('\n').filter((l) => l).map((l) => JSON.parse(l).event_id));
    check(new Set(ids).size === ids.length, 'an acknowledged event is never sent again', `${ids.length} sent`);
    check(events.some((e) => e.event === 'game_started'), 'the reload\'s level start is among them');
    check(endpoint.seen.every((p) => p.method === 'POST'), 'no preflight request');
    const menu = await t.page.evaluate(() => Module.tdState);
    check(menu && menu.waitingForFirstTap, 'the game runs as without analytics');
  } finally {
    await new Promise((r) => endpoint.server.close(r));
  }
});

// Frames a second of an autoplayed level in the phone context (software WebGL, no GPU: a weak
// phone's stand-in) with the adaptive world render scale, printed for the record (after a few
// seconds for the scale to settle); speed is measured here, not asserted.
async function measure(t, what) {
  await waitState(t.page, (s) => s.running && s.frames > 30, 120000, 'the autoplayed run');
  await t.page.waitForTimeout(6000);
  const r = await frameRate(t.page, 12000);
  note(`frame rate, ${what} (level ${(await state(t.page)).level + 1}) at 390x844 @2x: ${r.fps.toFixed(1)} fps ` +
    `(${r.frames} frames, game work ${r.workMs.toFixed(1)} ms a frame, world render scale ${r.scale.toFixed(2)})`);
  await t.page.screenshot({ path: path.join(buildDir, `web-${what.replace(/ /g, '-')}.png`) });
  return r;
}

testCase('frame rate', async (t) => {
  await t.page.goto(`${t.base}?autoplay&seed=7`);
  const r = await measure(t, 'autoplayed level');
  const scale = await t.page.evaluate(() => Module.engineRenderScale);
  check(scale && scale.adaptive && scale.scale >= 0.5 && scale.scale <= 1, 'the world render scale adapts, within 0.5..1', JSON.stringify(scale));
  check(r.frames > 0, 'frames are drawn while measured');
});

// The heaviest bundled level (the last), from a save the native game makes by playing the ones
// before it.
testCase('heaviest level frame rate', async (t) => {
  if (!nativeGame) { note('skipped: no native game given to make the save'); return; }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'trolley-dash-heavy-'));
  try {
    const lines = execFileSync(nativeGame, ['--headless', '--autoplay', '--levels', '11', '--seed', '1', '--data-dir', work]).toString().trim().split('\n');
    const save = fs.readFileSync(path.join(work, 'Save.dat'));
    const page = t.page;
    await plantSave(page, `${t.base}?seed=1`, save);
    await page.goto(`${t.base}?autoplay&seed=1`);
    const s = await waitState(page, (x) => x.frames > 0, 60000, 'the heaviest level');
    const last = fs.readdirSync(path.join(repo, 'content/levels')).filter((f) => f.endsWith('.json')).length - 1;
    check(s.level === last, 'the planted save starts the heaviest level', `level ${s.level + 1} after ${lines.length} played`);
    await measure(t, 'heaviest level');
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});

// Every screen shape the game is opened on, each in a browser context of its own: phones at
// 1x, 2x and 3x, a tablet, a phone in landscape and desktop windows. A window wider than a
// portrait phone shows the game as a centred column between 9:16 and 9:19.5 with nothing drawn
// beside it (so the cart, the road and every button are inside it); a phone in portrait is all
// game. The same share of the game's width dragged moves the cart the same share of the road on
// every one of them.
const SHAPES = [
  { name: 'small phone 2x', width: 320, height: 568, dpr: 2, touch: true },
  { name: 'phone 1x', width: 390, height: 844, dpr: 1, touch: true },
  { name: 'phone 2x', width: 390, height: 844, dpr: 2, touch: true },
  { name: 'phone 3x', width: 390, height: 844, dpr: 3, touch: true },
  { name: 'large phone 3x', width: 430, height: 932, dpr: 3, touch: true },
  { name: 'tablet 2x', width: 820, height: 1180, dpr: 2, touch: true },
  { name: 'phone in landscape 3x', width: 844, height: 390, dpr: 3, touch: true },
  { name: 'desktop window', width: 1280, height: 720, dpr: 1, touch: false },
  { name: 'full hd window', width: 1920, height: 1080, dpr: 1, touch: false },
];

// The canvas's picture on a grid: where the game's column is (the first and last pixel column
// that differs from the fill at the left edge, over several rows) and whether all beside it is
// the fill.
const columnOf = (page) => page.evaluate(() => new Promise((resolve) => {
  Module.onFrameDrawn = () => {
    Module.onFrameDrawn = null;
    const c = Module.canvas;
    const gl = c.getContext('webgl2');
    const row = new Uint8Array(c.width * 4);
    const same = (i, f) => Math.abs(row[i] - f[0]) <= 3 && Math.abs(row[i + 1] - f[1]) <= 3 && Math.abs(row[i + 2] - f[2]) <= 3;
    let left = c.width, right = -1, fill = null, rows = 0;
    for (let j = 1; j < 24; j++) {
      gl.readPixels(0, Math.floor(j * c.height / 24), c.width, 1, gl.RGBA, gl.UNSIGNED_BYTE, row);
      if (!fill) fill = [row[0], row[1], row[2]];
      let l = 0, r = c.width - 1;
      while (l < c.width && same(l * 4, fill)) l++;
      while (r >= 0 && same(r * 4, fill)) r--;
      if (r < l) continue;  // a row of one colour
      rows++;
      left = Math.min(left, l);
      right = Math.max(right, r);
    }
    resolve({ width: c.width, height: c.height, cssWidth: c.clientWidth, left, right, rows, fill });
  };
}));

async function dragOn(page, touch, from, to, steps) {
  if (touch) return drag(page, from, to, steps);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let i = 1; i <= steps; i++) {
    await page.mouse.move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    await page.waitForTimeout(50);
  }
  await page.mouse.up();
}

testCase('screen shapes', async (t) => {
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGS });
  const perScreen = [];
  try {
    for (const shape of SHAPES) {
      const context = await browser.newContext({ viewport: { width: shape.width, height: shape.height },
        deviceScaleFactor: shape.dpr, hasTouch: shape.touch, isMobile: shape.touch });
      const page = await context.newPage();
      page.on('pageerror', (e) => t.log.push('pageerror: ' + e.message));
      try {
        await page.goto(`${t.base}?seed=7`);
        await waitState(page, (s) => s.frames >= 3, 60000, `the game at ${shape.name}`);
        const col = await columnOf(page);
        const wide = col.width / col.height > 9 / 16 + 1 / col.height;
        const viewWidth = wide ? col.right - col.left + 1 : col.width;
        if (wide) {
          const aspect = viewWidth / col.height;
          check(aspect >= 9 / 19.5 - 0.01 && aspect <= 9 / 16 + 0.01 && Math.abs(col.left - (col.width - 1 - col.right)) <= 2,
            `${shape.name}: the game is a centred portrait column, nothing drawn beside it`,
            `columns ${col.left}..${col.right} of ${col.width}x${col.height}, aspect ${aspect.toFixed(3)}`);
        } else {
          // A phone in portrait: the game is the whole canvas, at the screen's pixel density.
          const full = col.width === Math.round(shape.width * Math.min(shape.dpr, 2));
          check(full && col.rows > 0, `${shape.name}: the game fills the screen`, `${col.width}x${col.height}`);
        }
        // The view's middle and width in CSS pixels.
        const px = col.cssWidth / col.width;
        const left = (wide ? col.left : 0) * px, width = viewWidth * px;
        const centre = { x: Math.round(left + width / 2), y: Math.round(shape.height * 0.62) };
        if (shape.touch) await page.touchscreen.tap(centre.x, centre.y);
        else await page.mouse.click(centre.x, centre.y);
        await waitState(page, (s) => s.running, 20000, `the run to start at ${shape.name}`);
        const x0 = (await state(page)).playerX;
        const to = { x: Math.round(centre.x + width * 0.2), y: centre.y };
        await dragOn(page, shape.touch, centre, to, 8);
        await page.waitForTimeout(300);
        const x1 = (await state(page)).playerX;
        const perShare = ((x1 - x0) / 8) / ((to.x - centre.x) / width);
        perScreen.push(perShare);
        note(`${shape.name}: a drag across ${((to.x - centre.x) / width * 100).toFixed(1)}% of the game's width moves the cart ${((x1 - x0) / 8 * 100).toFixed(1)}% of the road`);
        await page.screenshot({ path: path.join(buildDir, `web-shape-${shape.name.replace(/ /g, '-')}.png`) });
      } finally {
        await context.close();
      }
    }
  } finally {
    await browser.close();
  }
  const lo = Math.min(...perScreen), hi = Math.max(...perScreen);
  check(perScreen.length === SHAPES.length && lo > 0 && hi / lo < 1.03,
    'the same share of the screen steers the cart the same share of the road on every screen',
    perScreen.map((f) => f.toFixed(3)).join(', '));
});

// A phone with a notch and a home bar (the insets as the browser reports them to the page's
// CSS): the menu's buttons move out of the notch; without insets the Shop button reaches into
// that band. Orange button faces are counted in the band under the notch, over the Shop button.
testCase('safe area', async (t) => {
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGS });
  const orange = {};
  try {
    for (const insets of [null, { top: 47, bottom: 34, left: 0, right: 0 }]) {
      const context = await browser.newContext(PHONE);
      const page = await context.newPage();
      page.on('pageerror', (e) => t.log.push('pageerror: ' + e.message));
      const cdp = await context.newCDPSession(page);
      if (insets) await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      try {
        await page.goto(`${t.base}?seed=7`);
        await waitState(page, (s) => s.frames >= 90, 60000, 'the menu');
        const band = PHONE.deviceScaleFactor * 47;
        orange[insets ? 'on' : 'off'] = await page.evaluate((rows) => new Promise((resolve) => {
          Module.onFrameDrawn = () => {
            Module.onFrameDrawn = null;
            const c = Module.canvas;
            const gl = c.getContext('webgl2');
            const w = Math.floor(c.width * 0.25);
            const px = new Uint8Array(w * rows * 4);
            // GL rows count from the bottom: the band is the canvas's top `rows` rows.
            gl.readPixels(0, c.height - rows, w, rows, gl.RGBA, gl.UNSIGNED_BYTE, px);
            let n = 0;
            for (let i = 0; i < px.length; i += 4)
              if (px[i] > 120 && px[i] > px[i + 1] * 1.4 && px[i + 1] > px[i + 2] * 2) n++;
            resolve(n);
          };
        }), band);
        await page.screenshot({ path: path.join(buildDir, `web-safe-area-${insets ? 'on' : 'off'}.png`) });
      } finally {
        await context.close();
      }
    }
  } finally {
    await browser.close();
  }
  check(orange.off > 500 && orange.on === 0, 'the buttons keep out of the notch the page reports',
    `orange pixels under the notch: ${orange.off} without insets, ${orange.on} with`);
});

// The cases every platform backend passes (the native tests run the same table), on the page's
// own event path: DOM mouse and touch events on the canvas and the page hidden and shown, each
// case in a browser context of its window's size. What the platform hands the scene, how often
// it paused and the time scale it left are read off what the page reports.
const CONTRACT = JSON.parse(fs.readFileSync(path.join(repo, 'tests/engine/platform/contract-cases.json'), 'utf8')).cases;

// One device event on the canvas, at window pixels (the context's CSS pixels at 1x); `held`
// names the fingers down before it, which it updates.
const deviceEvent = (page, step, held) => page.evaluate(({ step, held }) => {
  const words = step.split(' ');
  const finger = words[0] === 'finger' ? Number(words[1]) : -1;
  const [type, x, y] = finger >= 0 ? words.slice(2) : words.slice(1);
  const c = Module.canvas;
  const r = c.getBoundingClientRect();
  const at = { clientX: r.left + Number(x), clientY: r.top + Number(y) };
  if (finger < 0) {
    const name = { down: 'mousedown', move: 'mousemove', up: 'mouseup' }[type];
    c.dispatchEvent(new MouseEvent(name, { ...at, screenX: at.clientX, screenY: at.clientY, button: 0, bubbles: true, cancelable: true }));
    return held;
  }
  const touch = (id, p) => new Touch({ identifier: id, target: c, ...p, pageX: p.clientX, pageY: p.clientY, screenX: p.clientX, screenY: p.clientY });
  const changed = touch(finger, at);
  const others = held.filter((h) => h.id !== finger);
  const after = type === 'up' ? others : [...others, { id: finger, p: at }];
  const name = { down: 'touchstart', move: 'touchmove', up: 'touchend' }[type];
  c.dispatchEvent(new TouchEvent(name, { touches: after.map((h) => touch(h.id, h.p)), targetTouches: after.map((h) => touch(h.id, h.p)),
    changedTouches: [changed], bubbles: true, cancelable: true }));
  return after;
}, { step, held });

// One animation frame of the browser, the game's frame in it (none while paused).
const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

testCase('platform contract', async (t) => {
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGS });
  try {
    for (const c of CONTRACT) {
      const context = await browser.newContext({ viewport: { width: c.window[0], height: c.window[1] }, deviceScaleFactor: 1, hasTouch: true });
      const page = await context.newPage();
      page.on('pageerror', (e) => t.log.push('pageerror: ' + e.message));
      try {
        await page.goto(`${t.base}?seed=7`);
        await waitState(page, (s) => s.frames >= 3, 60000, `the game for ${c.name}`);
        const pausesBefore = await page.evaluate(() => { Module.enginePointerLog = []; return (Module.engineLifecycle || { pauses: 0 }).pauses; });
        let held = [];
        for (const step of c.do) {
          if (step === 'frame') await nextFrame(page);
          else if (step === 'background' || step === 'foreground') await setHidden(page, step === 'background');
          else held = await deviceEvent(page, step, held);
        }
        const seen = await page.evaluate(() => Module.enginePointerLog.map(([type, x, y]) => `${['down', 'move', 'up'][type]} ${Math.round(x * 100) / 100} ${Math.round(y * 100) / 100}`));
        check(JSON.stringify(seen) === JSON.stringify(c.see), `${c.name}: what reaches the scene`, JSON.stringify(seen));
        const lifecycle = await page.evaluate(() => Module.engineLifecycle || { pauses: 0, timeScale: 1 });
        check(lifecycle.pauses - pausesBefore === c.saves, `${c.name}: the background hook ran ${c.saves} time(s)`, lifecycle.pauses - pausesBefore);
        const a = (await state(page)).frames;
        await nextFrame(page);
        await page.waitForTimeout(200);
        const b = (await state(page)).frames;
        const stands = b === a && lifecycle.timeScale === 0;
        check(stands === c.paused, `${c.name}: the game ${c.paused ? 'stands' : 'goes on'}`, `frames ${a} -> ${b}, time scale ${lifecycle.timeScale}`);
      } finally {
        await context.close();
      }
    }
  } finally {
    await browser.close();
  }
});

async function main() {
  for (const f of PAGE_FILES) {
    if (!fs.existsSync(path.join(buildDir, f))) throw new Error(`${f} is missing in ${buildDir}: build the web target first`);
  }
  const t = new Harness();
  // Stopped from outside: the browser goes with this process (playwright closes it); the
  // temporary folders are removed here.
  for (const sig of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
    process.once(sig, () => {
      for (const dir of [t.profile, t.root]) if (dir) fs.rmSync(dir, { recursive: true, force: true });
      process.exit(130);
    });
  }
  try {
    await t.start();
    for (const c of cases) {
      if (only && !only.test(c.name)) continue;
      console.log(`-- ${c.name}`);
      try {
        await c.run(t);
      } catch (e) {
        check(false, `case "${c.name}" ran to its end`, e.message);
      }
    }
    const errors = t.log.filter((l) => l.startsWith('pageerror') || l.includes('Aborted'));
    check(errors.length === 0, 'no page errors', errors.join(' | '));
  } finally {
    await t.stop();
  }
  if (failures) {
    console.log(`browser test: ${failures} check(s) failed; console:\n  ${t.log.slice(-30).join('\n  ')}`);
    process.exit(1);
  }
  console.log('browser test: all checks passed');
}

main().catch((e) => { console.error(`browser test: ${e.stack || e}`); process.exit(1); });
