// Browser tests of the web build: puppeteer-core drives the system's Chromium (SwiftShader WebGL2)
// against build/web served on 127.0.0.1. The last line reads "N passed, N failed".
//
//   node web/test.mjs [--only NAME] [--screenshots DIR] [--bench]
//
// Environment: RW_WEB_DIR (build/web), RW_NATIVE (the native binary the level runs are compared
// with, default build/release/app/rungway), CHROMIUM (/usr/bin/chromium).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const webDir = process.env.RW_WEB_DIR || path.join(root, 'build/web');
const nativeBin = process.env.RW_NATIVE || path.join(root, 'build/release/app/rungway');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

const argv = process.argv.slice(2);
const option = (name) => {
  const i = argv.indexOf(name);
  return i >= 0 ? argv[i + 1] : undefined;
};
const only = option('--only');
const screenshotDir = option('--screenshots');
const bench = argv.includes('--bench');

const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'rungway-web-test-'));
const shotDir = screenshotDir ? path.resolve(screenshotDir) : temp;
fs.mkdirSync(shotDir, { recursive: true });

// ---------------------------------------------------------------------------------------------
// A static server for the build, on a free loopback port.

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
};
function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---------------------------------------------------------------------------------------------
// The browser, with a fresh profile and nothing that would try the network.

async function launch() {
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--autoplay-policy=no-user-gesture-required',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--no-default-browser-check', '--disable-extensions',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    `--user-data-dir=${fs.mkdtempSync(path.join(temp, 'profile-'))}`,
  ];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, headless: true, args, protocolTimeout: 600000 });
}

// A page running the game with these arguments; files are placed in its file system first.
// Returns the page and the lines the game printed (the trace when it is given --trace -).
async function openGame(browser, base, args, { files = {}, width = 540, height = 960, touch = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: touch, isMobile: touch });
  const lines = [];
  const errors = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.evaluateOnNewDocument((f) => { window.rwFiles = f; }, files);
  const query = args.length ? `?args=${encodeURIComponent(args.join(' '))}` : '';
  await page.goto(`${base}/index.html${query}`, { waitUntil: 'load' });
  return { page, lines, errors };
}

async function waitStatus(page, want, timeoutMs) {
  await page.waitForFunction((w) => window.rwStatus === w || /^(finished|aborted)/.test(window.rwStatus),
    { timeout: timeoutMs, polling: 100 }, want);
  return page.evaluate(() => window.rwStatus);
}

const events = (lines) => lines.filter((l) => l.startsWith('{')).map((l) => {
  try { return JSON.parse(l); } catch { return null; }
}).filter(Boolean);

async function waitEvent(game, predicate, timeoutMs) {
  const t0 = Date.now();
  while (Date.now() - t0 < timeoutMs) {
    const e = events(game.lines).find(predicate);
    if (e) return e;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`no such trace event within ${timeoutMs} ms`);
}

// ---------------------------------------------------------------------------------------------
// Pictures: decoded and measured inside the page, which has the PNG decoder.

async function pictureStats(page, pngBase64) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = 27; c.height = 48;  // 1/20 of 540 x 960: colours of areas, not of pixels
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0, c.width, c.height);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const cells = [];
    const colours = new Set();
    let dark = 0;
    for (let i = 0; i < d.length; i += 4) {
      cells.push([d[i], d[i + 1], d[i + 2]]);
      colours.add(`${d[i] >> 4},${d[i + 1] >> 4},${d[i + 2] >> 4}`);
      if (d[i] + d[i + 1] + d[i + 2] < 30) dark++;
    }
    return { width: img.width, height: img.height, cells, colours: colours.size, dark: dark / cells.length };
  }, pngBase64);
}

// Mean difference per channel (0-255) between two pictures' area colours.
function difference(a, b) {
  let sum = 0;
  for (let i = 0; i < a.cells.length; i++)
    for (let k = 0; k < 3; k++) sum += Math.abs(a.cells[i][k] - b.cells[i][k]);
  return sum / (a.cells.length * 3);
}

async function shoot(page, name) {
  const file = path.join(shotDir, `web-${name}.png`);
  const png = await page.screenshot({ path: file, type: 'png' });
  return { file, base64: Buffer.from(png).toString('base64') };
}

// A fresh save folder of its own, like the page's: the native game never touches the player's.
function native(args) {
  const saveDir = fs.mkdtempSync(path.join(temp, 'native-save-'));
  const r = spawnSync(nativeBin, ['--save-dir', saveDir, ...args], {
    encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', ALSOFT_DRIVERS: 'null' },
    maxBuffer: 256 << 20, timeout: 600000,
  });
  if (r.status !== 0) throw new Error(`native ${args.join(' ')}: exit ${r.status}: ${r.stderr}`);
  return r.stdout.split('\n');
}

const endLine = (lines) => lines.find((l) => l.startsWith('{') && JSON.parse(l).event === 'end');

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// ---------------------------------------------------------------------------------------------
// The tests.

const levelScripts = JSON.parse(fs.readFileSync(path.join(root, 'content/build.json'), 'utf8')).scenes
  .map((scene, index) => ({ index, script: `tests/e2e/levels/${path.basename(scene, '.json')}.jsonl` }));

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

for (const { index, script } of levelScripts) {
  test(`level ${index + 1} won by its script, same end line as native`, async ({ browser, base }) => {
    const args = ['--headless', '--scene', String(index), '--input', `/${script}`, '--until', 'ended',
      '--seed', '1', '--trace', '-'];
    const game = await openGame(browser, base, args,
      { files: { [`/${script}`]: fs.readFileSync(path.join(root, script), 'utf8') } });
    const status = await waitStatus(game.page, 'finished:0', 600000);
    check(status === 'finished:0', `the run ended as ${status}: ${game.errors.join('; ')}`);
    const web = endLine(game.lines);
    const want = endLine(native([...args.slice(0, 3), '--input', path.join(root, script), ...args.slice(5)]));
    check(web && JSON.parse(web).state === 'won', `the level was not won: ${web}; last lines: ${game.lines.slice(-5).join(' / ')}`);
    check(web === want, `end lines differ:\n  web    ${web}\n  native ${want}`);
    await game.page.close();
  });
}

// At the browser's own first quality, and at Medium, whose grading and vignette are applied as
// the picture is drawn: each against the native picture at the same quality.
for (const quality of ['Low', 'Medium']) {
  test(`start page drawn like the native one at ${quality}`, async ({ browser, base }) => {
    // Frame 120 (2 s) of a headless run is its last, and the one the page shows at its end.
    const args = ['--headless', '--scene', '0', '--seed', '1', '--quality', quality];
    const game = await openGame(browser, base, [...args, '--frames', '120']);
    check(await waitStatus(game.page, 'finished:0', 120000) === 'finished:0', 'the game did not run');
    const shot = await shoot(game.page, quality === 'Low' ? 'start' : `start-${quality.toLowerCase()}`);
    const web = await pictureStats(game.page, shot.base64);
    check(web.width === 540 && web.height === 960, `picture is ${web.width} x ${web.height}`);
    check(web.dark < 0.05 && web.colours > 40, `the picture looks empty (${web.colours} colours, ${web.dark} dark)`);
    const nativePng = path.join(temp, `native-start-${quality}.png`);
    native([...args, '--screenshot', nativePng, '--at', '2']);
    const ref = await pictureStats(game.page, fs.readFileSync(nativePng).toString('base64'));
    const diff = difference(web, ref);
    check(diff < 8, `the start page differs from the native one by ${diff.toFixed(1)} per channel`);
    await game.page.close();
  });
}

test('a touch drag steers the toy, mid-run picture drawn', async ({ browser, base }) => {
  const script = '/start.jsonl';
  const files = { [script]: '{"t":0.2,"press":"startBtn"}\n' };
  const runs = {};
  for (const drag of [0, 200]) {
    const game = await openGame(browser, base, ['--scene', '0', '--seed', '1', '--input', script,
      '--trace', '-', '--frames', '200'], { files, touch: true });
    check(await waitStatus(game.page, 'running', 120000) === 'running', 'the game did not start');
    await waitEvent(game, (e) => e.event === 'state' && e.state === 'running', 60000);
    if (drag) {
      await game.page.touchscreen.touchStart(270, 700);
      for (let i = 1; i <= 10; i++) {
        await game.page.touchscreen.touchMove(270 + (drag * i) / 10, 700);
        await new Promise((r) => setTimeout(r, 30));
      }
      // A second finger is ignored while the first one steers.
      await game.page.touchscreen.touchStart(100, 300);
      await new Promise((r) => setTimeout(r, 300));
      await game.page.touchscreen.touchEnd();
      const shot = await shoot(game.page, 'run');
      const stats = await pictureStats(game.page, shot.base64);
      check(stats.dark < 0.05 && stats.colours > 40, `the mid-run picture looks empty (${stats.colours} colours)`);
    }
    check(await waitStatus(game.page, 'finished:0', 120000) === 'finished:0', 'the run did not end');
    runs[drag] = JSON.parse(endLine(game.lines));
    await game.page.close();
  }
  check(Math.abs(runs[0].x) < 0.5, `without a drag the toy drifted to x ${runs[0].x}`);
  check(runs[200].x > 1, `a drag to the right left the toy at x ${runs[200].x}`);
});

test('a hidden tab pauses the game and a shown one resumes it', async ({ browser, base }) => {
  const game = await openGame(browser, base, ['--scene', '0', '--seed', '1', '--trace', '-', '--frames', '100000']);
  check(await waitStatus(game.page, 'running', 120000) === 'running', 'the game did not start');
  const setHidden = (hidden) => game.page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await new Promise((r) => setTimeout(r, 1000));
  await setHidden(true);
  await waitEvent(game, (e) => e.event === 'social_shown' && e.shown === false, 10000);
  // While hidden no frame runs; once shown they go on.
  const frames = () => game.page.evaluate(() => Module.rwFrames | 0);
  const before = await frames();
  await new Promise((r) => setTimeout(r, 1500));
  check(await frames() === before, `frames ran while the tab was hidden (${before} -> ${await frames()})`);
  await setHidden(false);
  await waitEvent(game, (e) => e.event === 'social_shown' && e.shown === true, 10000);
  await game.page.waitForFunction((n) => (Module.rwFrames | 0) > n + 1, { timeout: 30000 }, before);
  await game.page.close();
});

test('the loading bar fills while the data downloads, and the first tap starts the sound', async ({ browser, base }) => {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  // A phone's connection: the download takes a few seconds, so the bar has something to show.
  const cdp = await page.target().createCDPSession();
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 20, downloadThroughput: 4 << 20, uploadThroughput: -1 });
  await page.evaluateOnNewDocument(() => {
    window.rwFills = [];
    document.addEventListener('DOMContentLoaded', () => {
      const fill = document.getElementById('fill');
      new MutationObserver(() => window.rwFills.push(parseFloat(fill.style.width) || 0))
        .observe(fill, { attributes: true, attributeFilter: ['style'] });
    });
  });
  await page.goto(`${base}/index.html?args=${encodeURIComponent('--scene 0 --seed 1 --frames 100000')}`);
  check(await waitStatus(page, 'running', 120000) === 'running', 'the game did not start');
  const fills = await page.evaluate(() => window.rwFills);
  check(fills.some((w) => w > 0 && w < 100), `the bar never showed part of the download: ${fills}`);
  check(fills.length && fills[fills.length - 1] >= 99, `the bar stopped at ${fills[fills.length - 1]} %`);
  check(await page.$eval('#loading', (e) => getComputedStyle(e).display) === 'none', 'the bar stays up');
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

  // The game's sound lives in audio contexts; one the browser holds back until a gesture stands
  // for what a phone does without this test's autoplay flag.
  await page.waitForFunction(() => window.rwAudioStates().length > 0, { timeout: 30000 });
  await page.evaluate(() => new AudioContext().suspend());
  check((await page.evaluate(() => window.rwAudioStates())).includes('suspended'), 'no held-back context');
  await page.touchscreen.tap(270, 480);
  await page.waitForFunction(() => window.rwAudioStates().every((s) => s === 'running'), { timeout: 10000 });
  await page.close();
});

// The files of the save folder, by name (the log aside, which every run appends to).
const saveFiles = (page) => page.evaluate(() => {
  const out = {};
  const walk = (dir) => {
    for (const name of Module.FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const p = `${dir}/${name}`;
      if (Module.FS.isDir(Module.FS.stat(p).mode)) walk(p);
      else if (!name.endsWith('.log')) out[p] = Module.FS.readFile(p, { encoding: 'utf8' });
    }
  };
  walk('/save');
  return out;
});

test('a reload keeps what the game saved (browser storage)', async ({ browser, base }) => {
  const script = '/tests/e2e/levels/level_01.jsonl';
  const files = { [script]: fs.readFileSync(path.join(root, script.slice(1)), 'utf8') };
  const args = ['--headless', '--scene', '0', '--input', script, '--until', 'won', '--seed', '1'];
  const game = await openGame(browser, base, args, { files });
  check(await waitStatus(game.page, 'finished:0', 600000) === 'finished:0', 'the first level did not end');
  await game.page.waitForFunction(() => window.rwLastPersist === true, { timeout: 30000 });
  const before = await saveFiles(game.page);
  const analytics = Object.keys(before).find((f) => f.includes('analytics'));
  check(analytics && /"complete"/.test(before[analytics]), `no completed level among the saved files: ${Object.keys(before)}`);

  await game.page.goto(`${base}/index.html?args=${encodeURIComponent('--headless --frames 5')}`);
  check(await waitStatus(game.page, 'finished:0', 120000) === 'finished:0', 'the reloaded game did not run');
  const after = await saveFiles(game.page);
  for (const [file, text] of Object.entries(before)) {
    check(file in after, `${file} was lost in the reload`);
    check(after[file].startsWith(text), `${file} changed in the reload`);
  }
  await game.page.close();
});

test('the victory is drawn', async ({ browser, base }) => {
  const script = '/tests/e2e/levels/level_01.jsonl';
  const files = { [script]: fs.readFileSync(path.join(root, script.slice(1)), 'utf8') };
  // On the fixed step of the native runs, so the script wins as it does there; the page shows a
  // frame of the run once a second.
  const won = await openGame(browser, base, ['--headless', '--scene', '0', '--seed', '1', '--input',
    script, '--trace', '-', '--frames', '2400'], { files });
  check(await waitStatus(won.page, 'running', 120000) === 'running', 'the game did not start');
  await waitEvent(won, (e) => e.event === 'victory' && e.step >= 10, 600000);
  await new Promise((r) => setTimeout(r, 1500));
  const shot = await shoot(won.page, 'victory');
  const stats = await pictureStats(won.page, shot.base64);
  check(stats.dark < 0.05 && stats.colours > 40, `the victory picture looks empty (${stats.colours} colours)`);
  await won.page.close();
});

// Frames a second of the drawn game on level 1 at 540 x 960: a benchmark, not a test. The
// browser runs with its own frame pacing (no flags that lift it): with those, animation frames
// no longer wait for the picture to be shown and their count says nothing. Headless Chromium
// paces frames to a 60 Hz clock, so a frame that misses one tick is shown at the next: frame
// times come in steps of 16.7 ms (30 frames a second needs each frame's drawing done in two).
// The machine's load moves the figure a lot: five windows of 2 s give the median and range.
async function benchmark({ browser, base }) {
  const files = { '/start.jsonl': '{"t":0.2,"press":"startBtn"}\n' };
  const game = await openGame(browser, base, ['--scene', '0', '--seed', '1', '--input', '/start.jsonl',
    '--trace', '-', '--frames', '100000', '--verbose'], { files });
  await waitEvent(game, (e) => e.event === 'state' && e.state === 'running', 120000);
  await new Promise((r) => setTimeout(r, 2000));
  const load = os.loadavg()[0];
  const windows = await game.page.evaluate(() => new Promise((resolve) => {
    const out = [];
    let frames = 0;
    let t0 = performance.now();
    const tick = (now) => {
      frames++;
      if (now - t0 >= 2000) {
        out.push(frames / ((now - t0) / 1000));
        frames = 0;
        t0 = now;
      }
      if (out.length < 5) requestAnimationFrame(tick);
      else resolve(out);
    };
    requestAnimationFrame(tick);
  }));
  const steps = game.lines.filter((l) => /quality: .*stepping down/.test(l)).map((l) => l.replace(/.*stepping down to /, ''));
  await game.page.close();
  windows.sort((a, b) => a - b);
  const fps = windows[2];
  // The native game on the same machine at the same moment, for comparison: drawn frames of the
  // same run in a window of the same size (SDL's offscreen driver, Mesa's software rasteriser).
  const startScript = path.join(temp, 'start.jsonl');
  fs.writeFileSync(startScript, files['/start.jsonl']);
  const frames = 300;
  const t0 = Date.now();
  native(['--scene', '0', '--seed', '1', '--input', startScript, '--frames', String(frames), '--mute']);
  const nativeFps = frames / ((Date.now() - t0) / 1000);
  console.log(`benchmark: level 1 running, 540 x 960: browser (SwiftShader WebGL2) ${fps.toFixed(1)} frames a second ` +
    `(median of 5 windows of 2 s; ${windows[0].toFixed(1)} to ${windows[4].toFixed(1)}; quality ` +
    `${steps.length ? `stepped down to ${steps.join(', ')}` : 'kept'}), native (llvmpipe, start-up included) ` +
    `${nativeFps.toFixed(1)} frames a second; load average ${load.toFixed(1)}, ${os.availableParallelism()} cores given`);
}

// ---------------------------------------------------------------------------------------------

const server = await serve(webDir);
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await launch();
let passed = 0;
let failed = 0;
try {
  if (bench) {
    await benchmark({ browser, base });
  } else {
    for (const t of tests) {
      if (only && !t.name.includes(only)) continue;
      const t0 = Date.now();
      try {
        await t.fn({ browser, base });
        passed++;
        console.log(`ok    ${t.name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
      } catch (e) {
        failed++;
        console.log(`FAIL  ${t.name}: ${e.message}`);
      }
    }
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(temp, { recursive: true, force: true });
}
if (!bench) console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
