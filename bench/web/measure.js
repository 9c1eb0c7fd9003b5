// Figures of the browser build, measured in one headless Chromium run (software WebGL):
//  - the size of each file of the page, raw and gzip;
//  - the first drawn frame from navigation start, against a trivial WebGL2 page's (median of 5);
//  - frames per second of the heaviest level (the last), against the native build under Xvfb
//    playing the same frames of it at the same size (720 x 1280).
//   node bench/web/measure.js BUILD_WEB NATIVE_BINARY
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const { chromium } = require(path.join(__dirname, '../../tests/web/node_modules/playwright-core'));
const { serve } = require('../../tests/web/server.js');
const { plantSave } = require('../../tests/web/plant-save.js');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const native = path.resolve(process.argv[3] || 'build/release/trolley-dash');
const ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
const PHONE = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function main() {
  let total = 0;
  // Every file the service worker keeps for offline play, and the worker itself.
  for (const f of ['index.html', 'game.js', 'game.wasm', 'game.data', 'manifest.webmanifest', 'sw.js',
    'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png']) {
    const data = fs.readFileSync(path.join(buildDir, f));
    const gz = zlib.gzipSync(data, { level: 9 }).length;
    total += gz;
    console.log(`size ${f}: ${data.length} bytes raw, ${gz} bytes gzip`);
  }
  console.log(`size total: ${total} bytes gzip (${(total / 1048576).toFixed(2)} MB)`);

  fs.copyFileSync(path.join(__dirname, 'trivial.html'), path.join(buildDir, 'trivial.html'));
  const server = await serve(buildDir, 0);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({ executablePath: process.env.TD_CHROMIUM || '/usr/bin/chromium', headless: true, args: ARGS });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'trolley-dash-measure-'));
  try {
    const game = [], trivial = [];
    for (let i = 0; i < 5; i++) {
      for (const [url, probe, out] of [[`${base}/trivial.html`, 'window.firstDrawMs', trivial],
        [`${base}/index.html?seed=1`, 'window.Module && Module.engineFirstFrameMs', game]]) {
        const ctx = await browser.newContext(PHONE);
        const page = await ctx.newPage();
        await page.goto(url);
        await page.waitForFunction(probe, null, { timeout: 60000 });
        out.push(await page.evaluate(probe));
        await ctx.close();
      }
    }
    console.log(`first frame: game ${median(game).toFixed(0)} ms, trivial WebGL page ${median(trivial).toFixed(0)} ms, ` +
      `difference ${(median(game) - median(trivial)).toFixed(0)} ms (medians of 5; game ${game.map((x) => x.toFixed(0)).join(' ')}; trivial ${trivial.map((x) => x.toFixed(0)).join(' ')})`);

    // A save at the last level, made by the native game itself.
    const saveDir = path.join(work, 'save');
    const lines = execFileSync(native, ['--headless', '--autoplay', '--levels', '11', '--seed', '1', '--data-dir', saveDir]).toString().trim().split('\n');
    const last = JSON.parse(lines[lines.length - 1]);
    const save = fs.readFileSync(path.join(saveDir, 'Save.dat'));

    // The browser: 360 x 640 CSS pixels at 2x is the native window's 720 x 1280.
    const ctx = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    const page = await ctx.newPage();
    await plantSave(page, `${base}/index.html?seed=1`, save);
    await page.goto(`${base}/index.html?autoplay&seed=1`);
    await page.waitForFunction(() => window.Module && Module.tdState && Module.tdState.frames > 0);
    const level = await page.evaluate(() => Module.tdState.level);
    if (level !== 11) console.log(`the planted save was not loaded: ${JSON.stringify(await page.evaluate(() => Module.tdState))}`);
    const t0 = await page.evaluate(() => [Module.tdState.frames, performance.now(), Module.engineWork.ms]);
    await page.waitForTimeout(30000);
    const t1 = await page.evaluate(() => [Module.tdState.frames, performance.now(), Module.engineWork.ms]);
    await ctx.close();
    const frames = t1[0] - t0[0];
    const webFps = frames / ((t1[1] - t0[1]) / 1000);
    const webWork = (t1[2] - t0[2]) / frames;

    // Native, the same frames of the same level from the same save, in a 720 x 1280 window.
    const nativeDir = path.join(work, 'native');
    fs.mkdirSync(nativeDir);
    fs.copyFileSync(path.join(saveDir, 'Save.dat'), path.join(nativeDir, 'Save.dat'));
    const out = execFileSync('xvfb-run', ['-a', '-s', '-screen 0 720x1280x24', native, '--autoplay', '--stats', '--seed', '1',
      '--frames', String(t1[0]), '--data-dir', nativeDir], { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } }).toString().trim().split('\n');
    const stats = JSON.parse(out[out.length - 1]);
    const nativeFps = 1000 / stats.frame_ms_mean;
    console.log(`heaviest level (index ${level}, saved by the native game after level ${last.level} ended): browser ${webFps.toFixed(1)} fps ` +
      `(game work ${webWork.toFixed(1)} ms a frame, ${frames} frames), native under Xvfb ${nativeFps.toFixed(1)} fps ` +
      `(${stats.frame_ms_mean.toFixed(1)} ms a frame, ${stats.frames} frames): ratio ${(webFps / nativeFps).toFixed(2)}`);
  } finally {
    await browser.close();
    await new Promise((r) => server.close(r));
    fs.rmSync(work, { recursive: true, force: true });
    fs.rmSync(path.join(buildDir, 'trivial.html'), { force: true });
  }
}

main().catch((e) => { console.error(e.stack || e); process.exit(1); });
