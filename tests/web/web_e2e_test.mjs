// The web page end to end, in Debian's Chromium driven by playwright-core:
// paints with the mouse and both colour bars, makes a new canvas with N,
// switches the format with Tab, saves with S, reloads the page and loads
// the picture again with L; downloads it from the page's file list (and N
// still reaches the editor after that), adds it back with the file button
// and by dropping it, and loads those; deletes a file (from the list and
// from IndexedDB); saves and adds files with names beyond ASCII (grün.pic,
// café.pic) and loads one by typing its name, and sees the note on a name
// the editor cannot type (€.bmp); pastes a name into the Save prompt;
// finds the file button with Shift+Tab and goes back with Esc; reads the
// legend, hides it and finds it hidden after a reload; sees the screen keep
// its place while the file list grows; ends the editor with Esc. On a phone (touch, portrait): a tap on a swatch and a
// finger dragged across five cells paint them; the on-page keys and the
// text field of the on-screen keyboard type into the prompts. At device
// scale factors 1, 1.25, 1.5 and 2 (and when the factor changes) the
// screen is a whole multiple of 320 x 200 device pixels, every frame pixel
// an equal square in a screenshot. A BMP 32767 pixels wide ends the editor
// with its message, and the page starts it again. After one visit the page
// is installable and, offline, starts and paints; a new build's service
// worker replaces the cache. Every expected colour is read from the
// editor's own screen (the colour bars, an empty cell, the gaps between
// cells). The session kept in the browser: a tab killed or closed unsaved
// is offered to the next page, whose Restore key or Ctrl+R brings back the
// very screen; two tabs keep two sessions; a damaged stored session, or
// one of another version, restores what it can and says so; a new step
// lets the offer go, and a clean end removes the session. Ended with the
// picture unsaved, the page waits on the last screen until Ctrl+Z, Undo,
// Enter or Esc; an undo's run again lets a timer run before it ends, the
// keys pressed meanwhile reaching the editor after it. Also prints the page's transfer size and its CPU use while it
// idles (reported, not checked; the first frame is measured by
// bench/web_first_frame.sh).
//
// The test is in parts (desktop, touch, scales, end, offline), each a list
// of named steps; CTest runs each part as its own test (web.desktop, ...,
// through run_web_test.sh).
//
// Usage: [WEB_TEST_ONLY=PART,...] node web_e2e_test.mjs PAGE_FOLDER [CHROMIUM]
// PAGE_FOLDER holds the built page (build-web/web); CHROMIUM defaults to
// the chromium on PATH; without WEB_TEST_ONLY every part runs. Exits 0
// when every check held and at least one ran, 2 for a part it does not
// know, 1 otherwise.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

import { servePage } from './page_server.mjs';

const pageFolder = process.argv[2];
const chromiumPath = process.argv[3] || whichChromium();
if (!pageFolder || !fs.existsSync(path.join(pageFolder, 'index.html'))) {
  console.error(
    'usage: node web_e2e_test.mjs PAGE_FOLDER [CHROMIUM] (PAGE_FOLDER with index.html)',
  );
  process.exit(2);
}

const WAIT_MS = 20000; // the longest wait for the page to show something
// The desktop browser window the page is tried in.
const DESKTOP = { width: 1100, height: 760 };
const CELL = 4; // a canvas cell on the screen: a 3 x 3 square and a gap
const PREVIEW_X = 202; // the picture at its real size, top left
const PREVIEW_Y = 0;
const PARK = [120, 100]; // an empty part of the screen, for the pointer

// With WEB_TEST_SHOTS set to a folder, each failed check leaves a
// screenshot of the page there, named after its part.
const shots = process.env.WEB_TEST_SHOTS;
let currentPage = null;
let currentStep = ''; // 'PART: STEP', the step running
let passed = 0;
let failed = 0;
const failedSteps = []; // the steps with a failed check, in order
const notRun = []; // the steps left after one that threw

// Reports a check; a failed one names the step it belongs to.
async function check(ok, what) {
  if (ok) {
    passed += 1;
    console.log(`ok   ${what}`);
  } else {
    failed += 1;
    console.log(`FAIL ${what} [${currentStep}]`);
    if (currentStep && !failedSteps.includes(currentStep)) failedSteps.push(currentStep);
    if (shots && currentPage) {
      const file = path.join(shots, `fail-${currentStep.split(':')[0] || 'page'}-${failed}.png`);
      await currentPage.screenshot({ path: file }).then(
        () => console.log(`     screenshot: ${file}`),
        () => {},
      );
    }
  }
  return ok;
}

function whichChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  return '/usr/bin/chromium';
}

// --- The screen, read back from the canvas --------------------------------

async function screen(page) {
  const data = await page.evaluate(() => {
    const c = document.getElementById('screen');
    return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
  });
  return {
    at(x, y) {
      const i = (y * 320 + x) * 4;
      return [data[i], data[i + 1], data[i + 2]];
    },
  };
}

const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];
const show = (c) => `rgb(${c.join(',')})`;

// The 3 x 3 square of cell (cx, cy) all in `colour`.
function squareIs(s, cx, cy, colour) {
  for (let dy = 0; dy < 3; dy++) {
    for (let dx = 0; dx < 3; dx++) {
      if (!same(s.at(CELL * cx + dx, CELL * cy + dy), colour)) return false;
    }
  }
  return true;
}

// Waits until `test(screen)` holds; false if it never does.
async function waitForScreen(page, test) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    if (test(await screen(page))) return true;
    if (Date.now() > deadline) return false;
    await page.waitForTimeout(25);
  }
}

// The canvas as a picture of `cells` (cells[cy][cx] a colour) with
// `gap` between the squares and the same picture at real size.
function showsPicture(s, cells, gap) {
  return pictureDifference(s, cells, gap) === '';
}

// Where the canvas differs from such a picture ('' where it does not).
function pictureDifference(s, cells, gap) {
  for (let cy = 0; cy < cells.length; cy++) {
    for (let cx = 0; cx < cells[cy].length; cx++) {
      if (!squareIs(s, cx, cy, cells[cy][cx])) {
        return `cell (${cx}, ${cy}) is ${show(s.at(CELL * cx + 1, CELL * cy + 1))}, not ${show(cells[cy][cx])}`;
      }
      if (!same(s.at(PREVIEW_X + cx, PREVIEW_Y + cy), cells[cy][cx]))
        return `the small picture at (${cx}, ${cy})`;
      if (!same(s.at(CELL * cx + 3, CELL * cy + 3), gap))
        return `the gap after cell (${cx}, ${cy})`;
    }
  }
  const w = cells[0].length;
  const h = cells.length;
  // Nothing past the picture's right and bottom edges.
  if (!squareIs(s, w, 0, gap) || !squareIs(s, 0, h, gap)) return `cells past ${w} x ${h}`;
  if (
    same(s.at(PREVIEW_X + w, PREVIEW_Y), cells[0][w - 1]) ||
    same(s.at(PREVIEW_X, PREVIEW_Y + h), cells[h - 1][0])
  ) {
    return `the small picture past ${w} x ${h}`;
  }
  return '';
}

// Where the canvas's squares and its picture at real size differ from
// `cells` ('' where they do not), whatever lies past them.
function cellsDifference(s, cells) {
  for (let cy = 0; cy < cells.length; cy++) {
    for (let cx = 0; cx < cells[cy].length; cx++) {
      if (
        !squareIs(s, cx, cy, cells[cy][cx]) ||
        !same(s.at(PREVIEW_X + cx, PREVIEW_Y + cy), cells[cy][cx])
      )
        return `cell (${cx}, ${cy}) is ${show(s.at(CELL * cx + 1, CELL * cy + 1))}, not ${show(cells[cy][cx])}`;
    }
  }
  return '';
}

// Waits until the canvas shows the picture; '' then, else where it differs.
async function waitForPicture(page, cells, gap) {
  if (await waitForScreen(page, (sc) => showsPicture(sc, cells, gap))) return '';
  return pictureDifference(await screen(page), cells, gap);
}

function grid(w, h, colour) {
  return Array.from({ length: h }, () => Array.from({ length: w }, () => colour));
}

// --- Input ----------------------------------------------------------------

async function canvasBox(page) {
  return page.locator('#screen').boundingBox();
}

// The middle of frame pixel (x, y) in page coordinates.
async function pagePoint(page, x, y) {
  const b = await canvasBox(page);
  return [b.x + ((x + 0.5) * b.width) / 320, b.y + ((y + 0.5) * b.height) / 200];
}

// Waits until the editor has taken every input given so far: it counts
// its waits for a frame, and waits only when an input of its loop has
// nothing new. Three waits more mean the loop has gone round once idle
// (after whatever the input set off, such as the pause when a defined
// colour is picked). Every click is followed by this, so that a check
// sees what the click did (the clicks need no wait between them: the page
// queues its input, and the editor sees each press where it happened).
async function settle(page) {
  // (An editor that has ended waits no more.)
  const start = await page.evaluate(() => Module.paint13FrameWaits || 0);
  await page.waitForFunction(
    (n) => (Module.paint13FrameWaits || 0) >= n + 3 || window.paint13ExitStatus !== undefined,
    start,
    { timeout: WAIT_MS },
  );
}

async function clickFrame(page, x, y) {
  const [px, py] = await pagePoint(page, x, y);
  await page.mouse.move(px, py);
  await page.mouse.down();
  await page.mouse.up();
  await settle(page);
}

async function park(page) {
  const [px, py] = await pagePoint(page, PARK[0], PARK[1]);
  await page.mouse.move(px, py);
  await settle(page);
}

// Types `text`: the characters of the US layout with Playwright's
// keyboard, any other as the key event of a layout that has it (its key
// that character; the code of a key the PC keyboard lacks).
async function typeText(page, text) {
  for (const ch of text) {
    if (/^[\x20-\x7e]$/.test(ch)) {
      await page.keyboard.type(ch);
      continue;
    }
    await page.evaluate((key) => {
      const screen = document.getElementById('screen');
      for (const type of ['keydown', 'keyup']) {
        screen.dispatchEvent(
          new KeyboardEvent(type, { key, code: '', bubbles: true, cancelable: true }),
        );
      }
    }, ch);
  }
}

async function typeLine(page, text) {
  await typeText(page, text);
  await page.keyboard.press('Enter');
  await settle(page);
}

// Waits until the editor has shown its first frame (after a load or a reload).
async function waitForFirstFrame(page) {
  await page.waitForFunction(() => window.paint13FirstFrameMs !== undefined, null, {
    timeout: WAIT_MS,
  });
}

async function openPage(page, url) {
  await page.goto(url);
  await waitForFirstFrame(page);
}

async function listedFiles(page) {
  return page.$$eval('#file-list a:not(.png)', (links) => links.map((a) => a.textContent));
}

async function waitForListed(page, name) {
  try {
    await page.waitForFunction(
      (n) =>
        Array.from(document.querySelectorAll('#file-list a:not(.png)')).some(
          (a) => a.textContent === n,
        ),
      name,
      { timeout: WAIT_MS },
    );
    return true;
  } catch {
    return false;
  }
}

// Loads `name` with L and waits for `cells` to show.
async function load(page, name, cells, gap) {
  await page.keyboard.press('l');
  await typeLine(page, name);
  await park(page);
  return waitForScreen(page, (s) => showsPicture(s, cells, gap));
}

// A new canvas of w x h with N.
async function newCanvas(page, w, h, empty, gap) {
  await page.keyboard.press('n');
  await typeLine(page, String(w));
  await typeLine(page, String(h));
  return waitForScreen(page, (s) => showsPicture(s, grid(w, h, empty), gap));
}

// --- The page's parts ------------------------------------------------------

async function newPage(context) {
  const page = await context.newPage();
  currentPage = page;
  page.on('pageerror', (e) => console.log(`page error: ${e.stack || e}`));
  page.on('console', (m) => {
    // (Chromium advises on the test's own repeated canvas reads, and says
    // when a request fails while the test keeps the network away.)
    const text = m.text();
    if (
      (m.type() === 'error' || m.type() === 'warning') &&
      !text.includes('willReadFrequently') &&
      !text.includes('ERR_INTERNET_DISCONNECTED') &&
      !text.includes('Failed to load resource')
    ) {
      console.log(`page console: ${text}`);
    }
  });
  return page;
}

async function focusedId(page) {
  return page.evaluate(() => (document.activeElement ? document.activeElement.id : ''));
}

// Whether the element of that id gets the focus: the page hands it back
// after a download on its next turn, not within the click.
async function focusComes(page, id) {
  try {
    await page.waitForFunction(
      (wanted) => document.activeElement && document.activeElement.id === wanted,
      id,
      { timeout: WAIT_MS },
    );
    return true;
  } catch {
    return false;
  }
}

async function waitForEnded(page) {
  try {
    await page.locator('#ended').waitFor({ state: 'visible', timeout: WAIT_MS });
    return true;
  } catch {
    return false;
  }
}

// The keys IndexedDB holds for the editor's folder (the program's file
// system keeps each file under its path there).
async function storedPaths(page) {
  return page.evaluate(
    () =>
      new Promise((resolve) => {
        const request = indexedDB.open('/paint13');
        request.onsuccess = () => {
          const db = request.result;
          if (!db.objectStoreNames.contains('FILE_DATA')) {
            db.close();
            resolve([]);
            return;
          }
          const keys = db
            .transaction('FILE_DATA', 'readonly')
            .objectStore('FILE_DATA')
            .getAllKeys();
          keys.onsuccess = () => {
            db.close();
            resolve(keys.result.map(String));
          };
        };
        request.onerror = () => resolve(null);
      }),
  );
}

// Waits until IndexedDB holds (or no longer holds) `path`.
async function waitForStored(page, file, wanted) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const paths = await storedPaths(page);
    if (paths && paths.includes(`/paint13/${file}`) === wanted) return true;
    if (Date.now() > deadline) return false;
    await page.waitForTimeout(50);
  }
}

// Where the canvas is in device pixels, and the screen area it is laid out
// in (the device pixels wholly inside it).
async function deviceLayout(page) {
  return page.evaluate(
    () =>
      new Promise((resolve) => {
        const c = document.getElementById('screen');
        const r = c.getBoundingClientRect();
        const a = document.getElementById('screen-area').getBoundingClientRect();
        const ratio = window.devicePixelRatio;
        // The size the browser gives the canvas in device pixels.
        new ResizeObserver((entries, observer) => {
          observer.disconnect();
          const box = entries[0].devicePixelContentBoxSize;
          resolve({
            ratio,
            left: r.left * ratio,
            top: r.top * ratio,
            width: r.width * ratio,
            height: r.height * ratio,
            boxWidth: box ? box[0].inlineSize : null,
            boxHeight: box ? box[0].blockSize : null,
            areaWidth: Math.floor(a.right * ratio + 1e-6) - Math.ceil(a.left * ratio - 1e-6),
            areaHeight: Math.floor(a.bottom * ratio + 1e-6) - Math.ceil(a.top * ratio - 1e-6),
            scale: Number(c.dataset.scale),
          });
        }).observe(c, { box: 'device-pixel-content-box' });
      }),
  );
}

const whole = (v) => Math.abs(v - Math.round(v)) < 0.01;

// A screenshot in device pixels, compared with the canvas: each frame
// pixel must show as an s x s square of its own colour, s the canvas's
// scale. The number of frame pixels that do not, and the first of them.
async function squaresInScreenshot(page, l) {
  const png = await page.screenshot({ scale: 'device' });
  return page.evaluate(
    async ({ shot, l }) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + shot;
      await image.decode();
      const canvas = new OffscreenCanvas(image.naturalWidth, image.naturalHeight);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
      const c = document.getElementById('screen');
      const frame = c.getContext('2d').getImageData(0, 0, 320, 200).data;
      const s = Math.round(l.width / 320);
      const x0 = Math.round(l.left);
      const y0 = Math.round(l.top);
      let wrong = 0;
      let first = '';
      for (let y = 0; y < 200; y++) {
        for (let x = 0; x < 320; x++) {
          const f = (y * 320 + x) * 4;
          let ok = true;
          for (let dy = 0; dy < s && ok; dy++) {
            for (let dx = 0; dx < s && ok; dx++) {
              const at = ((y0 + s * y + dy) * canvas.width + x0 + s * x + dx) * 4;
              ok =
                pixels[at] === frame[f] &&
                pixels[at + 1] === frame[f + 1] &&
                pixels[at + 2] === frame[f + 2];
            }
          }
          if (!ok) {
            wrong += 1;
            if (!first) first = `(${x}, ${y})`;
          }
        }
      }
      return { wrong, first, shotWidth: canvas.width, shotHeight: canvas.height };
    },
    { shot: png.toString('base64'), l },
  );
}

// A touch on the screen: a finger down at frame pixel `from`, moved to each
// of `to` in turn (the editor reading each place), and lifted.
async function touchDrag(page, cdp, points) {
  const at = async ([x, y]) => {
    const [px, py] = await pagePoint(page, x, y);
    return [{ x: px, y: py }];
  };
  await cdp.send('Input.dispatchTouchEvent', {
    type: 'touchStart',
    touchPoints: await at(points[0]),
  });
  await settle(page);
  for (const p of points.slice(1)) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: await at(p) });
    await settle(page);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await settle(page);
}

// A tap on one of the page's own keys.
async function tapKey(page, label) {
  const exactly = new RegExp(`^${label.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`);
  const box = await page.locator('#keys button', { hasText: exactly }).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await settle(page);
}

// An 8-bit BMP of width x 1 pixels: the 14-byte file header and the
// 40-byte information header, 256 colours of 4 bytes, one row of pixels
// padded to a multiple of 4 bytes.
function bmpBytes(width) {
  const stride = Math.ceil(width / 4) * 4;
  const bytes = Buffer.alloc(54 + 1024 + stride);
  bytes.write('BM', 0, 'latin1');
  bytes.writeUInt32LE(bytes.length, 2);
  bytes.writeUInt32LE(54 + 1024, 10);
  bytes.writeUInt32LE(40, 14);
  bytes.writeInt32LE(width, 18);
  bytes.writeInt32LE(1, 22);
  bytes.writeUInt16LE(1, 26);
  bytes.writeUInt16LE(8, 28);
  bytes.writeUInt32LE(0, 30);
  bytes.writeUInt32LE(stride, 34);
  for (let i = 0; i < 256; i++) bytes.writeUInt8(i, 54 + 4 * i + 2); // a red ramp
  return bytes;
}

// --- CPU use while idle ---------------------------------------------------

// User and system CPU seconds of every process below this one (the browser's).
function browserCpuSeconds() {
  const tick = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim()) || 100;
  const parent = new Map();
  const cpu = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(entry), Number(fields[1]));
    cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / tick);
  }
  let total = 0;
  for (const [pid, seconds] of cpu) {
    for (let p = parent.get(pid); p !== undefined && p > 1; p = parent.get(p)) {
      if (p === process.pid) {
        total += seconds;
        break;
      }
    }
  }
  return total;
}

async function measureIdle(page, seconds) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskSeconds = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const t0 = await taskSeconds();
  const c0 = browserCpuSeconds();
  const w0 = performance.now();
  await page.waitForTimeout(seconds * 1000);
  const t1 = await taskSeconds();
  const c1 = browserCpuSeconds();
  const wall = (performance.now() - w0) / 1000;
  await cdp.detach();
  return { wall, mainThread: (t1 - t0) / wall, processes: (c1 - c0) / wall };
}

// --- The desktop: named steps on one page ----------------------------------

// The key line's format word (PIC or BMP), as the pixels that draw it.
function formatWord(sc) {
  const out = [];
  for (let y = 190; y < 200; y++) for (let x = 160; x < 200; x++) out.push(sc.at(x, y).join(','));
  return out.join(' ');
}

// Where the screen is on the page and how big.
async function screenPlace(page) {
  return page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return [r.left, r.top, r.width, r.height].join(',');
  });
}

// Whether the screen comes to `place` within a few seconds: after a reload
// the page lays itself out again as its parts arrive (the file list, a
// session offered for restoring), and the screen settles once they have.
async function screenComesTo(page, place) {
  return page
    .waitForFunction(
      (expected) => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return [r.left, r.top, r.width, r.height].join(',') === expected;
      },
      place,
      { timeout: 5000 },
    )
    .then(
      () => true,
      () => false,
    );
}

// The page on a desktop, with the mouse and the keyboard: one page through
// every step, each step going on from where the one before left it (`d`
// holds what they share: the page, the colours read off the screen, the
// picture painted and saved).
const desktopSteps = [
  [
    'the page opens',
    async (d) => {
      d.context = await d.browser.newContext({
        viewport: DESKTOP,
        acceptDownloads: true,
      });
      d.page = await newPage(d.context);
      await openPage(d.page, d.url);
    },
  ],

  // The canvas: a whole-number scale, the largest that fits, crisp.
  [
    'the canvas is laid out',
    async ({ page }) => {
      const layout = await deviceLayout(page);
      const style = await page.evaluate(() => {
        const st = getComputedStyle(document.getElementById('screen'));
        return { rendering: st.imageRendering, cursor: st.cursor, touch: st.touchAction };
      });
      const scale = layout.width / 320;
      await check(
        Number.isInteger(scale) && scale >= 1 && layout.height === 200 * scale,
        `the canvas is scaled by a whole number (${layout.width} x ${layout.height})`,
      );
      await check(
        320 * (scale + 1) > layout.areaWidth || 200 * (scale + 1) > layout.areaHeight,
        `the scale ${scale} is the largest that fits ${layout.areaWidth} x ${layout.areaHeight}`,
      );
      await check(style.rendering === 'pixelated', `image-rendering is ${style.rendering}`);
      await check(
        style.cursor === 'none',
        'the host pointer is hidden over the canvas (the editor draws its own)',
      );
      await check(
        style.touch === 'none',
        `no scrolling or zooming over the screen (touch-action: ${style.touch})`,
      );
    },
  ],

  // The heading and the legend, beside the screen and not over it.
  [
    'the heading and the legend',
    async ({ page }) => {
      const legend = await page.evaluate(() => {
        const box = (e) => e.getBoundingClientRect();
        const overlaps = (a, b) =>
          a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        const c = box(document.getElementById('screen'));
        const help = document.getElementById('help');
        return {
          heading: document.querySelector('h1').textContent,
          text: help.innerText,
          shown: help.offsetHeight > 0,
          apart: [
            help,
            document.getElementById('files'),
            document.getElementById('keys'),
            document.getElementById('top'),
          ].every((e) => !overlaps(box(e), c)),
        };
      });
      await check(legend.heading === 'paint13', `the page has its heading (${legend.heading})`);
      const told = [
        'N',
        'S',
        'L',
        'Tab',
        'E, Esc',
        'PIC',
        'BMP',
        'browser',
        'download',
        'drop',
      ].filter((w) => !legend.text.includes(w));
      await check(
        legend.shown && told.length === 0,
        `the legend tells the keys, the two formats and where pictures live${told.length ? ' (missing ' + told.join(', ') + ')' : ''}`,
      );
      await check(
        legend.apart,
        'the heading, the legend, the keys and the file list are beside the screen, not over it',
      );
    },
  ],

  [
    'the editor starts with an empty picture',
    async (d) => {
      const { page } = d;
      await park(page);
      const s = await screen(page);
      d.empty = s.at(0, 0); // an empty cell
      d.gap = s.at(3, 3); // between the cells
      await check(
        !same(d.empty, d.gap),
        `cells (${show(d.empty)}) stand out from the gaps (${show(d.gap)})`,
      );
      await check(
        showsPicture(s, grid(20, 20, d.empty), d.gap),
        'the editor starts with an empty 20 x 20 picture',
      );

      // The pointer: our arrow follows the mouse over the frame.
      const arrowAt = s.at(PARK[0] + 1, PARK[1] + 3);
      await check(
        !same(arrowAt, s.at(PARK[0] + 30, PARK[1] + 3)),
        'the pointer is drawn where the mouse is',
      );

      // The palette bar: 16 x 16 colours of 4 x 4 pixels from (255, 135).
      d.paletteAt = [255 + 4 * 2 + 1, 135 + 4 * 5 + 1];
      d.p = s.at(...d.paletteAt);
      // The bar of defined colours: 4 x 4 colours of 16 x 16 pixels from (256, 72).
      d.definedAt = [256 + 16 * 1 + 8, 72 + 16 * 2 + 8];
      d.q = s.at(...d.definedAt);
      await check(
        !same(d.p, d.empty) && !same(d.q, d.empty) && !same(d.p, d.q),
        `two colours to paint with: ${show(d.p)} and ${show(d.q)}`,
      );
    },
  ],

  [
    'both colour bars paint',
    async (d) => {
      const { page, empty, gap, p, q } = d;
      await clickFrame(page, ...d.paletteAt);
      await clickFrame(page, CELL * 2 + 1, CELL * 3 + 1);
      await park(page);
      d.painted = grid(20, 20, empty);
      d.painted[3][2] = p;
      await check(
        await waitForScreen(page, (sc) => showsPicture(sc, d.painted, gap)),
        'a colour from the palette bar paints cell (2, 3) and its pixel in the small picture',
      );

      await clickFrame(page, ...d.definedAt);
      await clickFrame(page, CELL * 4 + 1, CELL * 1 + 1);
      await park(page);
      d.painted[1][4] = q;
      await check(
        await waitForScreen(page, (sc) => showsPicture(sc, d.painted, gap)),
        'a defined colour paints cell (4, 1)',
      );
    },
  ],

  // Input in order: two clicks back to back, with no wait between them
  // (within one animation frame, as automation gives them), pick the
  // colour and then paint with it; a held-button drag across ten cells,
  // however fast, paints all ten.
  [
    'input comes in order',
    async ({ page, painted, gap, p, paletteAt }) => {
      const [sx, sy] = await pagePoint(page, ...paletteAt);
      const [cx, cy] = await pagePoint(page, CELL * 6 + 1, CELL * 6 + 1);
      await page.mouse.click(sx, sy);
      await page.mouse.click(cx, cy);
      await settle(page);
      const [dx, dy] = await pagePoint(page, 1, CELL * 8 + 1);
      await page.mouse.move(dx, dy);
      await page.mouse.down();
      for (let i = 1; i < 10; i++) {
        const [mx, my] = await pagePoint(page, CELL * i + 1, CELL * 8 + 1);
        await page.mouse.move(mx, my);
      }
      await page.mouse.up();
      await settle(page);
      await park(page);
      painted[6][6] = p;
      for (let i = 0; i < 10; i++) painted[8][i] = p;
      await check(
        await waitForScreen(page, (sc) => showsPicture(sc, painted, gap)),
        'two clicks back to back pick and then paint cell (6, 6); a fast drag paints cells (0-9, 8)',
      );
    },
  ],

  // The Screenshot button downloads the frame (320 x 200, indexed, 5:6
  // pixels) and its 4:3 copy (1600 x 1200).
  [
    'the Screenshot button',
    async ({ page }) => {
      const shots = [];
      const listener = (d) => shots.push(d);
      page.on('download', listener);
      await page.locator('#screenshot').click();
      const deadline = Date.now() + WAIT_MS;
      while (shots.length < 2 && Date.now() < deadline) await page.waitForTimeout(25);
      page.off('download', listener);
      const names = shots.map((d) => d.suggestedFilename()).sort();
      await check(
        names.join(' ') === 'paint13-0001-4x3.png paint13-0001.png',
        `the Screenshot button downloads two pictures (${names.join(', ')})`,
      );
      const pngs = {};
      for (const d of shots) pngs[d.suggestedFilename()] = fs.readFileSync(await d.path());
      const header = (png) =>
        png &&
        png.length > 33 &&
        png.toString('latin1', 1, 4) === 'PNG' &&
        png.toString('latin1', 12, 16) === 'IHDR'
          ? {
              w: png.readUInt32BE(16),
              h: png.readUInt32BE(20),
              depth: png[24],
              type: png[25],
              phys: (() => {
                const at = png.indexOf('pHYs', 0, 'latin1');
                return at < 0
                  ? null
                  : [png.readUInt32BE(at + 4), png.readUInt32BE(at + 8), png[at + 12]];
              })(),
            }
          : null;
      const frame = header(pngs['paint13-0001.png']);
      const big = header(pngs['paint13-0001-4x3.png']);
      await check(
        frame &&
          frame.w === 320 &&
          frame.h === 200 &&
          frame.depth === 8 &&
          frame.type === 3 &&
          frame.phys &&
          frame.phys[0] * 5 === frame.phys[1] * 6 &&
          frame.phys[2] === 0,
        `the frame is 320 x 200, 8-bit indexed, its pixels 5 wide to 6 tall (${JSON.stringify(frame)})`,
      );
      await check(
        big && big.w === 1600 && big.h === 1200 && big.type === 3,
        `the copy is 1600 x 1200, indexed (${JSON.stringify(big)})`,
      );
      await check(
        await page.evaluate(() => document.activeElement && document.activeElement.id === 'screen'),
        'the focus goes back to the editor after the button',
      );
    },
  ],

  // The Record button downloads the session so far as a script.
  [
    'the Record button',
    async ({ page }) => {
      const download = page.waitForEvent('download', { timeout: WAIT_MS });
      await page.locator('#record').click();
      const d = await download;
      const text = fs.readFileSync(await d.path(), 'utf8');
      const lines = text.split('\n');
      await check(
        d.suggestedFilename() === 'paint13-session.script' &&
          lines[0].startsWith('# ') &&
          lines.includes('press left') &&
          lines.includes('shot now paint13-0001.png') &&
          lines.some((l) => l.startsWith('# t=')) &&
          lines.some((l) => l.startsWith('passes ')),
        `the Record button downloads the session as a script (${lines.length} lines)`,
      );
    },
  ],

  // N with a size: the prompt box shows, then the new canvas; it takes paint.
  [
    'N makes a 5 x 4 canvas that takes paint',
    async (d) => {
      const { page, empty, gap, p, q } = d;
      const beforePrompt = await screen(page);
      await page.keyboard.press('n');
      await check(
        await waitForScreen(
          page,
          (sc) =>
            !same(sc.at(100, 60), beforePrompt.at(100, 60)) &&
            !same(sc.at(150, 140), beforePrompt.at(150, 140)),
        ),
        'N opens the size prompt',
      );
      await typeLine(page, '5');
      await typeLine(page, '4');
      await park(page);
      await check(
        await waitForScreen(page, (sc) => showsPicture(sc, grid(5, 4, empty), gap)),
        'N, 5, 4 makes an empty 5 x 4 canvas (squares at x 0-18, y 0-14; small picture at 202-206, 0-3)',
      );

      // Paint on it: q at (1, 1), p at (3, 2).
      d.picture = grid(5, 4, empty);
      await clickFrame(page, ...d.definedAt);
      await clickFrame(page, CELL * 1 + 1, CELL * 1 + 1);
      d.picture[1][1] = q;
      await clickFrame(page, ...d.paletteAt);
      await clickFrame(page, CELL * 3 + 1, CELL * 2 + 1);
      d.picture[2][3] = p;
      await park(page);
      await check(
        await waitForScreen(page, (sc) => showsPicture(sc, d.picture, gap)),
        'the 5 x 4 canvas takes paint',
      );
    },
  ],

  // Tab switches the format on the key line, and the focus stays on the editor.
  [
    'Tab switches the format',
    async ({ page }) => {
      const format0 = formatWord(await screen(page));
      await page.keyboard.press('Tab');
      await check(
        await waitForScreen(page, (sc) => formatWord(sc) !== format0),
        'Tab changes the format on the key line',
      );
      await check(
        await page.evaluate(() => document.activeElement && document.activeElement.id === 'screen'),
        'the focus stays on the editor after Tab',
      );
      await page.keyboard.press('Tab');
      await check(
        await waitForScreen(page, (sc) => formatWord(sc) === format0),
        'Tab again brings the first format back',
      );
    },
  ],

  // S saves; the page lists the file.
  [
    'S saves and the page lists the file',
    async ({ page, picture, gap }) => {
      await page.keyboard.press('s');
      await typeLine(page, 'web1');
      await park(page);
      await check(
        await waitForScreen(page, (sc) => showsPicture(sc, picture, gap)),
        'the editor shows the picture after S',
      );
      await check(await waitForListed(page, 'web1'), 'the saved file is listed on the page');
    },
  ],

  // A reload starts the editor afresh; the file is still there and loads.
  [
    'the saved file loads after a reload',
    async ({ page, picture, empty, gap }) => {
      await page.reload();
      await waitForFirstFrame(page);
      await park(page);
      await check(
        await waitForScreen(page, (sc) => showsPicture(sc, grid(20, 20, empty), gap)),
        'after a reload the editor starts with an empty picture again',
      );
      await check(
        await waitForListed(page, 'web1'),
        'the saved file is still listed after the reload',
      );
      await check(
        await load(page, 'web1', picture, gap),
        'L web1 loads the saved cells after the reload',
      );
    },
  ],

  // The download link gives the file's bytes, and the keys go back to the editor.
  [
    'the download link',
    async (d) => {
      const { page, picture, empty, gap } = d;
      const download = page.waitForEvent('download', { timeout: WAIT_MS });
      await page.locator('#file-list a', { hasText: 'web1' }).click();
      d.saved = fs.readFileSync(await (await download).path());
      const kept = Buffer.from(
        await page.evaluate(() => Array.from(Module.paint13Files.read('web1'))),
      );
      await check(
        d.saved.length > 0 && d.saved.equals(kept),
        `the download link gives the saved file (${d.saved.length} bytes)`,
      );
      await check(
        await focusComes(page, 'screen'),
        'after the download the editor has the keys again',
      );
      const beforeN = await screen(page);
      await page.keyboard.press('n');
      await check(
        await waitForScreen(page, (sc) => !same(sc.at(100, 60), beforeN.at(100, 60))),
        'after clicking a download link, N opens the size prompt',
      );
      await typeLine(page, '3');
      await typeLine(page, '2');
      await park(page);
      await check(
        await waitForScreen(page, (sc) => showsPicture(sc, grid(3, 2, empty), gap)),
        'and its 3, 2 make an empty 3 x 2 canvas',
      );
      await check(await load(page, 'web1', picture, gap), 'L web1 loads it again');
    },
  ],

  // The file button and a drop put files in the editor's folder under their names.
  [
    'the file button and a drop add files',
    async ({ page, picture, empty, gap, saved }) => {
      await page.setInputFiles('#add-file', {
        name: 'copy1',
        mimeType: 'application/octet-stream',
        buffer: saved,
      });
      await check(
        await waitForListed(page, 'copy1'),
        'a file picked with the file button is listed',
      );
      await page.evaluate((bytes) => {
        const dt = new DataTransfer();
        dt.items.add(new File([new Uint8Array(bytes)], 'dropped1'));
        for (const type of ['dragenter', 'dragover', 'drop']) {
          document
            .getElementById('screen')
            .dispatchEvent(
              new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true }),
            );
        }
      }, Array.from(saved));
      await check(await waitForListed(page, 'dropped1'), 'a file dropped on the page is listed');
      await check(
        (await focusedId(page)) === 'screen',
        'after the file button the editor has the keys',
      );

      await check(await newCanvas(page, 3, 2, empty, gap), 'N, 3, 2 makes an empty 3 x 2 canvas');
      await check(
        await load(page, 'copy1', picture, gap),
        'L copy1 loads the file added with the file button',
      );
    },
  ],

  [
    'the added files are kept after a reload',
    async ({ page, picture, gap }) => {
      await page.reload();
      await waitForFirstFrame(page);
      // (The list follows the folder, loaded from IndexedDB once the first
      // frame is shown.)
      const kept = ['copy1', 'dropped1', 'web1'];
      for (const n of kept) await waitForListed(page, n);
      const names = await listedFiles(page);
      await check(
        kept.every((n) => names.includes(n)),
        `the added files are kept too (${names.join(', ')})`,
      );
      await check(
        await load(page, 'dropped1', picture, gap),
        'L dropped1 loads the dropped file after a reload',
      );
    },
  ],

  // Names beyond ASCII: a save under a typed name keeps it in UTF-8.
  [
    'a name beyond ASCII saves',
    async ({ page }) => {
      await page.keyboard.press('s');
      await typeLine(page, 'grün.pic');
      await park(page);
      await check(
        await waitForListed(page, 'grün.pic'),
        'a picture saved as grün.pic is listed under that name',
      );
      const gruenDownload = page.waitForEvent('download', { timeout: WAIT_MS });
      await page.locator('#file-list a', { hasText: 'grün.pic' }).click();
      await check(
        (await gruenDownload).suggestedFilename() === 'grün.pic',
        'its download keeps the name grün.pic',
      );
    },
  ],

  // A file added as café.pic loads by typing its name; €.bmp cannot be typed.
  [
    'names beyond ASCII added and typed',
    async ({ page, picture, empty, gap, saved }) => {
      await page.setInputFiles('#add-file', [
        { name: 'café.pic', mimeType: 'application/octet-stream', buffer: saved },
        { name: '€.bmp', mimeType: 'application/octet-stream', buffer: saved },
      ]);
      await check(
        (await waitForListed(page, 'café.pic')) && (await waitForListed(page, '€.bmp')),
        'files added as café.pic and €.bmp are listed under their names',
      );
      const notes = await page.$$eval('#file-list li', (items) =>
        Object.fromEntries(
          items.map((li) => [
            li.querySelector('a').textContent,
            (li.querySelector('.note') || { textContent: '' }).textContent,
          ]),
        ),
      );
      await check(
        /cannot be typed/.test(notes['€.bmp'] || ''),
        `€.bmp is listed with a note that its name cannot be typed (${notes['€.bmp']})`,
      );
      await check(
        notes['café.pic'] === '' && notes['grün.pic'] === '' && notes.web1 === '',
        'café.pic, grün.pic and web1 have no such note',
      );
      await check(
        await newCanvas(page, 3, 2, empty, gap),
        'N, 3, 2 makes an empty 3 x 2 canvas again',
      );
      await check(
        await load(page, 'café.pic', picture, gap),
        'L café.pic (é typed) loads the file added as café.pic',
      );
    },
  ],

  // Paste: the first line of the text pasted is typed, its characters
  // outside code page 437 left out; Ctrl+V itself never reaches the editor
  // (its 16h would make the name one that cannot be saved).
  [
    'a pasted name saves',
    async ({ page }) => {
      await page.keyboard.press('s');
      await page.keyboard.press('Control+V');
      await page.evaluate(() => {
        const data = new DataTransfer();
        data.setData('text/plain', 'pas€ted-ü.pic\r\nsecond line');
        document.dispatchEvent(
          new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }),
        );
      });
      // The text is typed as fast as the editor reads it; Enter comes after.
      await settle(page);
      await page.keyboard.press('Enter');
      await settle(page);
      await park(page);
      await check(
        await waitForListed(page, 'pasted-ü.pic'),
        `S, Ctrl+V, text pasted and Enter save under the pasted name (${(await listedFiles(page)).join(', ')})`,
      );
    },
  ],

  // Deleting a file asks first; then it leaves the list and IndexedDB.
  [
    'a file is deleted',
    async ({ page }) => {
      await check(await waitForStored(page, 'copy1', true), 'copy1 is kept in IndexedDB');
      const copyItem = page.locator('#file-list li', {
        has: page.locator('a', { hasText: /^copy1$/ }),
      });
      await copyItem.locator('button.delete').click();
      await check(
        await copyItem.locator('button.keep').isVisible(),
        'Delete asks before it deletes',
      );
      await copyItem.locator('button.keep').click();
      await check(
        (await listedFiles(page)).includes('copy1') && (await focusedId(page)) === 'screen',
        'Keep keeps copy1, and the editor has the keys again',
      );
      await copyItem.locator('button.delete').click();
      await copyItem.locator('button.confirm-delete').click();
      await check(
        !(await listedFiles(page)).includes('copy1'),
        'a confirmed Delete takes copy1 off the list',
      );
      await check(await waitForStored(page, 'copy1', false), 'and out of IndexedDB');
      await check(
        (await storedPaths(page)).includes('/paint13/web1'),
        'the other files stay in IndexedDB',
      );
      await check(
        (await focusedId(page)) === 'screen',
        'after a delete the editor has the keys again',
      );
    },
  ],

  // The keyboard's way to the file bar: Shift+Tab leaves the screen for the
  // file button, Esc comes back; the editor sees neither.
  [
    'the keyboard reaches the file bar',
    async ({ page }) => {
      const beforeTab = await screen(page);
      await page.keyboard.press('Shift+Tab');
      await check(
        (await focusedId(page)) === 'add-file',
        'Shift+Tab on the screen goes to the file button',
      );
      await page.keyboard.press('Escape');
      await check(
        (await focusedId(page)) === 'screen',
        'Esc there gives the keys back to the editor',
      );
      await settle(page);
      const afterTab = await screen(page);
      await check(
        !(await page.locator('#ended').isVisible()) &&
          formatWord(afterTab) === formatWord(beforeTab),
        'the editor took neither key (it runs, the format unchanged)',
      );
      // Tab from the page's first control reaches the file button too.
      await page.locator('#help-toggle').focus();
      let tabs = 0;
      while (tabs < 40 && (await focusedId(page)) !== 'add-file') {
        await page.keyboard.press('Tab');
        tabs += 1;
      }
      await check(
        (await focusedId(page)) === 'add-file',
        `Tab from the top of the page reaches the file button (${tabs} presses)`,
      );
      await page.keyboard.press('Tab');
      await check((await focusedId(page)) === 'screen', 'and the next Tab the screen');
    },
  ],

  // The file list grows in its own area: the screen does not move.
  [
    'the file list grows beside the screen',
    async (d) => {
      const { page, saved } = d;
      d.placed = await screenPlace(page);
      await page.setInputFiles(
        '#add-file',
        Array.from({ length: 14 }, (_, i) => ({
          name: `many${String(i).padStart(2, '0')}.pic`,
          mimeType: 'application/octet-stream',
          buffer: saved,
        })),
      );
      await check(await waitForListed(page, 'many13.pic'), 'fourteen more files are listed');
      const scroller = await page.evaluate(() => {
        const f = document.getElementById('files');
        return {
          scrolls: f.scrollHeight > f.clientHeight,
          overflow: getComputedStyle(f).overflowY,
        };
      });
      await check(
        scroller.scrolls && scroller.overflow === 'auto',
        'the file list scrolls in its own area',
      );
      await check(
        (await screenPlace(page)) === d.placed,
        `the screen keeps its place and size (${d.placed})`,
      );
    },
  ],

  // The legend hides on request, and stays hidden after a reload.
  [
    'the legend hides and stays hidden',
    async ({ page, placed }) => {
      await page.locator('#help-toggle').click();
      await check(
        !(await page.locator('#help').isVisible()) && (await focusedId(page)) === 'screen',
        'the legend hides on request, the editor keeping the keys',
      );
      await page.reload();
      await waitForFirstFrame(page);
      await page.waitForFunction(() => !document.documentElement.classList.contains('starting'));
      await check(
        !(await page.locator('#help').isVisible()),
        'the legend is still hidden after a reload',
      );
      await check(await screenComesTo(page, placed), 'and the screen where it was');
      await page.locator('#help-toggle').click();
      await check(await page.locator('#help').isVisible(), 'the legend shows again on request');
    },
  ],

  // Idle: the editor waits in its loop (its CPU use is reported, not checked).
  [
    'the editor idles',
    async ({ page }) => {
      await park(page);
      await page.waitForTimeout(1000);
      const idle = await measureIdle(page, 10);
      console.log(
        `web_e2e: idle over ${idle.wall.toFixed(1)} s: renderer main thread busy ${(100 * idle.mainThread).toFixed(2)} %, ` +
          `all browser processes ${(100 * idle.processes).toFixed(2)} % of one core`,
      );
    },
  ],

  // Esc ends the editor; a normal end leaves nothing on the text screen.
  [
    'Esc ends the editor',
    async ({ page }) => {
      await page.keyboard.press('Escape');
      await check(
        (await waitForEnded(page)) &&
          (await page.locator('#ended').innerText()).includes('The editor has ended') &&
          !(await page.locator('#console-text').isVisible()),
        'Esc ends the editor and the page says so',
      );
      await check(await page.locator('#restart').isVisible(), 'and offers to start it again');
    },
  ],

  [
    'the page asks for nothing else',
    async ({ context, served }) => {
      const own =
        /^\/(index\.html|paint13_page\.js|page_pictures\.js|page_session\.js|paint13\.js|paint13\.wasm|manifest\.webmanifest|service_worker\.js|icon-(maskable-)?(192|512)\.png)$/;
      const outside = served.log.map((r) => r.name).filter((n) => !own.test(n));
      await check(
        outside.length === 0,
        `the page asks for nothing but its own files${outside.length ? ': ' + outside.join(', ') : ''}`,
      );
      await context.close();
    },
  ],
];

// --- The status line ----------------------------------------------------------

// What the status line shows: the picture's status (`text`), the note
// that stands in its place for a while after a save or a load (`note`,
// '' when none shows), the swatch's colour and the data it carries.
async function statusLine(page) {
  return page.evaluate(() => {
    const box = document.getElementById('status');
    const note = document.getElementById('status-note');
    const swatch = getComputedStyle(document.getElementById('status-swatch')).backgroundColor;
    return {
      text: document.getElementById('status-text').textContent,
      note: box.classList.contains('noting') ? note.textContent : '',
      shown: box.innerText.trim(),
      swatch: (swatch.match(/\d+/g) || []).slice(0, 3).map(Number),
      unsaved: box.dataset.unsaved,
      colour: box.dataset.colour,
    };
  });
}

// Waits until `test(statusLine)` holds; the status line then (or at the end).
async function waitForStatus(page, test) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const line = await statusLine(page);
    if (test(line) || Date.now() > deadline) return line;
    await page.waitForTimeout(25);
  }
}

// Keeps every note the status line shows, as it shows it, in
// window.statusNotes: a note stands for a few seconds, which a loaded
// machine may take to look.
async function keepNotes(page) {
  await page.evaluate(() => {
    window.statusNotes = [];
    const box = document.getElementById('status');
    new MutationObserver(() => {
      if (!box.classList.contains('noting')) return;
      const shown = box.innerText.trim();
      if (window.statusNotes[window.statusNotes.length - 1] !== shown)
        window.statusNotes.push(shown);
    }).observe(box, { attributes: true, childList: true, subtree: true, characterData: true });
  });
}

// Waits until the status line has shown `count` notes; all it has shown.
async function waitForNotes(page, count) {
  try {
    await page.waitForFunction((n) => window.statusNotes.length >= n, count, { timeout: WAIT_MS });
  } catch {
    // (the notes so far)
  }
  return page.evaluate(() => window.statusNotes.slice());
}

// The status text of a picture: its name ('' for a new one), size,
// format, colour and whether it is unsaved.
function statusText(name, w, h, format, colour, unsaved) {
  return (
    `${name || 'new picture'}, ${w} \u00d7 ${h}, ${format}, colour ${colour}` +
    (unsaved ? ', unsaved' : '')
  );
}

// The size of `name` in the editor's folder, as the status line counts it.
async function byteCount(page, name) {
  const size = await page.evaluate(
    (n) => (Module.paint13Files.list().find((f) => f.name === n) || { size: -1 }).size,
    name,
  );
  return `${size.toLocaleString('en-US')} byte${size === 1 ? '' : 's'}`;
}

// The palette bar's swatch of colour `index`: 16 columns of 16 from (255, 135).
const swatchAt = (index) => [255 + 4 * Math.floor(index / 16) + 1, 135 + 4 * (index % 16) + 1];

// The status line beside the screen, on a desktop: a paint, a save, a
// failed save, a load and New, each seen in it; the swatch in the colour
// the screen shows for the painting colour.
const statusSteps = [
  [
    'the page opens with a new picture',
    async (d) => {
      d.context = await d.browser.newContext({ viewport: DESKTOP });
      d.page = await newPage(d.context);
      await openPage(d.page, d.url);
      await keepNotes(d.page);
      await park(d.page);
      const s = await screen(d.page);
      d.empty = s.at(0, 0);
      d.gap = s.at(3, 3);
      const line = await waitForStatus(
        d.page,
        (l) => l.text === statusText('', 20, 20, 'PIC', 0, false),
      );
      await check(
        line.text === statusText('', 20, 20, 'PIC', 0, false) && line.shown === line.text,
        `the status line shows "${line.shown}"`,
      );
      await check(
        same(line.swatch, s.at(...swatchAt(0))) && line.unsaved === 'false',
        `its swatch is colour 0 as the screen shows it (${show(line.swatch)})`,
      );
      const apart = await d.page.evaluate(() => {
        const a = document.getElementById('status').getBoundingClientRect();
        const c = document.getElementById('screen').getBoundingClientRect();
        return a.top >= c.bottom && a.left < c.right && c.left < a.right;
      });
      await check(apart, 'the status line is below the screen, not over it');
    },
  ],

  [
    'a paint makes it unsaved',
    async (d) => {
      const { page } = d;
      d.colour = 16 * 2 + 5;
      const s = await screen(page);
      d.p = s.at(...swatchAt(d.colour));
      await clickFrame(page, ...swatchAt(d.colour));
      let line = await waitForStatus(page, (l) => l.colour === String(d.colour));
      await check(
        line.text === statusText('', 20, 20, 'PIC', d.colour, false) && same(line.swatch, d.p),
        `a colour picked shows with its swatch (${line.text}, ${show(line.swatch)})`,
      );
      await clickFrame(page, CELL * 1 + 1, CELL * 1 + 1);
      await park(page);
      line = await waitForStatus(page, (l) => l.unsaved === 'true');
      await check(
        line.text === statusText('', 20, 20, 'PIC', d.colour, true),
        `a paint makes the picture unsaved (${line.text})`,
      );
    },
  ],

  [
    'a save names it and says what it wrote',
    async (d) => {
      const { page } = d;
      await page.keyboard.press('s');
      await typeLine(page, 'status1.pic');
      await park(page);
      await check(await waitForListed(page, 'status1.pic'), 'the picture is saved as status1.pic');
      d.bytes = await byteCount(page, 'status1.pic');
      const notes = await waitForNotes(page, 1);
      await check(
        notes.length === 1 && notes[0] === `saved status1.pic, ${d.bytes}`,
        `the status line says what the save wrote (${notes.join('; ')})`,
      );
      const line = await waitForStatus(page, (l) => l.note === '');
      await check(
        line.text === statusText('status1.pic', 20, 20, 'PIC', d.colour, false) &&
          line.shown === line.text &&
          line.unsaved === 'false',
        `then the picture's name, no longer unsaved (${line.shown})`,
      );
    },
  ],

  [
    'a failed save leaves it unsaved',
    async (d) => {
      const { page } = d;
      await clickFrame(page, CELL * 3 + 1, CELL * 1 + 1);
      await park(page);
      let line = await waitForStatus(page, (l) => l.unsaved === 'true');
      await check(
        line.text === statusText('status1.pic', 20, 20, 'PIC', d.colour, true),
        `a paint after the save makes it unsaved again (${line.text})`,
      );
      // Into a folder that is not there: the editor says it cannot, and
      // waits for a key.
      await page.keyboard.press('s');
      await typeLine(page, 'nofolder/x.pic');
      await check(
        await page.evaluate(() => document.body.classList.contains('prompt-open')),
        'the save fails with its message',
      );
      await page.keyboard.press('Space');
      await settle(page);
      await park(page);
      line = await statusLine(page);
      const notes = await page.evaluate(() => window.statusNotes.slice());
      await check(
        line.text === statusText('status1.pic', 20, 20, 'PIC', d.colour, true) &&
          line.unsaved === 'true' &&
          notes.length === 1,
        `after the failed save the picture is still unsaved, and nothing says it was saved (${line.shown}; ${notes.join('; ')})`,
      );
    },
  ],

  [
    'a load says what it read',
    async (d) => {
      const { page, empty, gap, p } = d;
      const cells = grid(20, 20, empty);
      cells[1][1] = p;
      await check(
        await load(page, 'status1.pic', cells, gap),
        'L status1.pic loads the saved cells (the later paint gone)',
      );
      const notes = await waitForNotes(page, 2);
      await check(
        notes.length === 2 && notes[1] === `loaded status1.pic, ${d.bytes}`,
        `the status line says what the load read (${notes.join('; ')})`,
      );
      const line = await waitForStatus(page, (l) => l.note === '');
      await check(
        line.text === statusText('status1.pic', 20, 20, 'PIC', 0, false) &&
          line.unsaved === 'false',
        `then the loaded picture's name and size, not unsaved (${line.shown})`,
      );
    },
  ],

  [
    'New gives a new picture, and Tab its format',
    async ({ page, empty, gap, context }) => {
      await check(await newCanvas(page, 3, 2, empty, gap), 'N, 3, 2 makes a 3 x 2 canvas');
      let line = await waitForStatus(page, (l) => l.text.startsWith('new picture'));
      await check(
        line.text === statusText('', 3, 2, 'PIC', 0, false),
        `New gives a new picture (${line.text})`,
      );
      await page.keyboard.press('Tab');
      line = await waitForStatus(page, (l) => l.text.includes('BMP'));
      await check(
        line.text === statusText('', 3, 2, 'BMP', 0, false),
        `Tab changes its format (${line.text})`,
      );
      await context.close();
    },
  ],
];

// A touch on the screen held at frame pixel `at` (the editor reading the
// place), moved to each of `then` in turn; the finger stays down.
async function touchHold(page, cdp, type, [x, y]) {
  const [px, py] = await pagePoint(page, x, y);
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: [{ x: px, y: py }] });
  await settle(page);
  return [px, py];
}

// The magnifier as the page shows it: its box, the frame pixel it marks,
// and whether each of its squares shows the frame pixel it should (the
// screen's own, black beyond the frame's edge); with the element under
// its middle, which must not be it (it takes no input).
async function magnifierNow(page) {
  return page.evaluate(() => {
    const m = document.getElementById('magnifier');
    if (m.hidden) return { shown: false };
    const r = m.getBoundingClientRect();
    const zoom = Number(m.dataset.zoom);
    const fx = Number(m.dataset.x);
    const fy = Number(m.dataset.y);
    const columns = m.width / zoom;
    const rows = m.height / zoom;
    const big = m.getContext('2d').getImageData(0, 0, m.width, m.height).data;
    const frame = document
      .getElementById('screen')
      .getContext('2d')
      .getImageData(0, 0, 320, 200).data;
    let wrong = 0;
    let first = '';
    for (let j = 0; j < rows; j++) {
      for (let i = 0; i < columns; i++) {
        const x = fx - (columns - 1) / 2 + i;
        const y = fy - (rows - 1) / 2 + j;
        const inside = x >= 0 && x < 320 && y >= 0 && y < 200;
        const f = (y * 320 + x) * 4;
        const want = inside ? [frame[f], frame[f + 1], frame[f + 2]] : [0, 0, 0];
        const at = ((j * zoom + zoom / 2) * m.width + i * zoom + zoom / 2) * 4;
        if (big[at] !== want[0] || big[at + 1] !== want[1] || big[at + 2] !== want[2]) {
          wrong += 1;
          if (!first) first = `(${x}, ${y})`;
        }
      }
    }
    const under = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return {
      shown: true,
      box: { left: r.left, top: r.top, right: r.right, bottom: r.bottom },
      x: fx,
      y: fy,
      columns,
      rows,
      cssPerPixel: r.width / columns,
      screenPerPixel: document.getElementById('screen').getBoundingClientRect().width / 320,
      wrong,
      first,
      takesInput: under === m,
      inViewport:
        r.left >= 0 &&
        r.top >= 0 &&
        r.right <= document.documentElement.clientWidth &&
        r.bottom <= document.documentElement.clientHeight,
    };
  });
}

// Whether the prompt box's field shows any text: a pixel of it other than
// the box's own colour (the field is centred at (159, 99)).
function promptFieldHasText(s) {
  const paper = s.at(61, 51);
  for (let y = 91; y <= 107; y++) {
    for (let x = 90; x <= 228; x++) if (!same(s.at(x, y), paper)) return true;
  }
  return false;
}

// A phone held upright: touch alone, the on-page keys, the text field of
// the on-screen keyboard with its own Enter, and the magnifier; one page
// through every step (`d` holds what they share).
const touchSteps = [
  [
    'the phone opens upright',
    async (d) => {
      d.context = await d.browser.newContext({
        viewport: { width: 390, height: 844 },
        deviceScaleFactor: 3,
        hasTouch: true,
        isMobile: true,
      });
      d.page = await newPage(d.context);
      d.cdp = await d.context.newCDPSession(d.page);
      const { page } = d;
      await openPage(page, d.url);

      // Upright: the keys and the file list below the screen.
      const placed = await page.evaluate(() => {
        const box = (id) => document.getElementById(id).getBoundingClientRect();
        return { screen: box('screen'), keys: box('keys'), panel: box('panel') };
      });
      await check(
        placed.keys.top >= placed.screen.bottom && placed.panel.top >= placed.keys.bottom,
        'held upright, the keys and then the file list come below the screen',
      );
      const layout = await deviceLayout(page);
      await check(
        whole(layout.width / 320) &&
          layout.height === (200 * layout.width) / 320 &&
          320 * (layout.scale + 1) > layout.areaWidth,
        `the screen is as wide as a whole scale allows (${layout.width} x ${layout.height} device pixels in ${layout.areaWidth})`,
      );

      await park(page); // the editor's pointer off the cells, where the mouse would leave it
      const s = await screen(page);
      d.empty = s.at(0, 0);
      d.gap = s.at(3, 3);
      d.paletteAt = [255 + 4 * 9 + 1, 135 + 4 * 3 + 1];
      d.p = s.at(...d.paletteAt);
      await check(!same(d.p, d.empty), `a swatch to paint with: ${show(d.p)}`);
    },
  ],

  [
    'a tap and a finger paint',
    async (d) => {
      const { page, cdp, empty, gap, p, paletteAt } = d;
      // A tap picks the colour; a finger dragged across five cells paints them.
      const [tx, ty] = await pagePoint(page, ...paletteAt);
      await page.touchscreen.tap(tx, ty);
      await settle(page);
      const row = 5;
      await touchDrag(
        page,
        cdp,
        [2, 3, 4, 5, 6].map((cx) => [CELL * cx + 1, CELL * row + 1]),
      );
      await park(page); // the pointer off the cells
      const painted = grid(20, 20, empty);
      for (let cx = 2; cx <= 6; cx++) painted[row][cx] = p;
      let differs = await waitForPicture(page, painted, gap);
      await check(
        differs === '',
        `a tap on a swatch and a finger dragged across five cells paint those five, and nothing else${differs ? ' (' + differs + ')' : ''}`,
      );

      // A tap on a cell paints it as a click does.
      const [cx9, cy9] = await pagePoint(page, CELL * 9 + 1, CELL * 2 + 1);
      await page.touchscreen.tap(cx9, cy9);
      await settle(page);
      await park(page);
      painted[2][9] = p;
      differs = await waitForPicture(page, painted, gap);
      await check(
        differs === '',
        `a tap on a cell paints it${differs ? ' (' + differs + ')' : ''}`,
      );
    },
  ],

  // While a finger is down, the frame around it shows enlarged beside it.
  [
    'the magnifier follows the finger',
    async ({ page, cdp }) => {
      await check(!(await magnifierNow(page)).shown, 'no magnifier shows while no finger is down');
      // On a swatch of the palette bar (its squares are 4 x 4 frame pixels).
      const swatch = [255 + 4 * 5 + 2, 135 + 4 * 9 + 2];
      const [sx, sy] = await touchHold(page, cdp, 'touchStart', swatch);
      let m = await magnifierNow(page);
      await check(
        m.shown && m.x === swatch[0] && m.y === swatch[1],
        `a finger on a swatch shows the magnifier, marking frame pixel (${m.x}, ${m.y})`,
      );
      await check(
        m.shown && m.wrong === 0,
        `it shows the ${m.columns} x ${m.rows} frame pixels around the finger, each enlarged${m.wrong ? ` (${m.wrong} are not, the first at ${m.first})` : ''}`,
      );
      await check(
        m.shown && m.cssPerPixel >= 6 && m.cssPerPixel >= 3 * m.screenPerPixel - 0.01,
        `enlarged to ${m.cssPerPixel.toFixed(2)} CSS pixels a frame pixel (the screen ${m.screenPerPixel.toFixed(2)})`,
      );
      const clear = (box, x, y) => x < box.left || x > box.right || y < box.top || y > box.bottom;
      await check(
        m.shown && m.inViewport && clear(m.box, sx, sy) && !m.takesInput,
        'it lies inside the page, clear of the finger, and takes no input',
      );

      // Moved to the top row of cells: it follows, and goes below the finger.
      const cell = [CELL * 7 + 1, 1];
      const [cx, cy] = await touchHold(page, cdp, 'touchMove', cell);
      m = await magnifierNow(page);
      await check(
        m.shown && m.x === cell[0] && m.y === cell[1] && m.wrong === 0,
        `it follows the finger to frame pixel (${m.x}, ${m.y})${m.wrong ? ` (${m.wrong} pixels wrong)` : ''}`,
      );
      await check(
        m.shown && m.inViewport && clear(m.box, cx, cy),
        `near the top it stays in the page, clear of the finger (${JSON.stringify(m.box)})`,
      );
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await settle(page);
      await check(!(await magnifierNow(page)).shown, 'it goes when the finger is lifted');
      // (The finger painted the cell it ended on, as any touch does.)
      await park(page);
    },
  ],

  // N on the page's keys opens the prompt: the text field takes the
  // on-screen keyboard's typing and hands it to the editor.
  [
    "the page's keys type into the prompts",
    async ({ page, empty, gap }) => {
      await tapKey(page, 'N');
      await check(
        await page.evaluate(() => document.body.classList.contains('prompt-open')),
        'the page knows that the size prompt is open',
      );
      await check(
        (await focusedId(page)) === 'type-field',
        'the text field has the focus (the on-screen keyboard rises)',
      );
      await page.keyboard.insertText('7');
      await settle(page);
      await tapKey(page, 'Enter');
      await check(
        (await focusedId(page)) === 'type-field',
        "a tap on the page's Enter leaves the focus in the field",
      );
      await page.keyboard.insertText('35');
      await settle(page);
      // An on-screen keyboard's Backspace: the field loses a character.
      await page.evaluate(() => {
        const f = document.getElementById('type-field');
        f.value = f.value.slice(0, -1);
        f.dispatchEvent(
          new InputEvent('input', { inputType: 'deleteContentBackward', bubbles: true }),
        );
      });
      await settle(page);
      await tapKey(page, 'Enter');
      await park(page);
      const differs = await waitForPicture(page, grid(7, 3, empty), gap);
      await check(
        differs === '',
        `typed 7, Enter, 35, Backspace, Enter: an empty 7 x 3 canvas${differs ? ' (' + differs + ')' : ''}`,
      );
      await check(
        !(await page.evaluate(() => document.body.classList.contains('prompt-open'))) &&
          (await focusedId(page)) === 'screen',
        'the prompt closed, the screen has the focus again',
      );

      // S, and a name that the keyboard composes and corrects as it goes
      // ("te" becomes "ta") before it commits it.
      await tapKey(page, 'S');
      await page.evaluate(() => {
        const f = document.getElementById('type-field');
        const base = f.value;
        for (const [text, composing] of [
          ['t', true],
          ['te', true],
          ['ta', true],
          ['ta', false],
        ]) {
          f.value = base + text;
          f.dispatchEvent(
            new InputEvent('input', {
              inputType: 'insertCompositionText',
              isComposing: composing,
              bubbles: true,
            }),
          );
        }
        f.dispatchEvent(new CompositionEvent('compositionend', { data: 'ta', bubbles: true }));
      });
      await page.keyboard.insertText('1');
      await tapKey(page, 'Enter');
      await check(
        await waitForListed(page, 'ta1'),
        'the name composed on the on-screen keyboard saves ta1',
      );
    },
  ],

  // The keyboard's own Enter (its done key) in the text field ends a
  // prompt, once for each press, whichever way it comes: as a key, as the
  // submit of the field's form, as a line break the field would insert.
  [
    "the keyboard's Enter in the text field ends the prompts",
    async ({ page, empty, gap }) => {
      await park(page);
      await tapKey(page, 'N');
      await check(
        (await focusedId(page)) === 'type-field' &&
          (await page.locator('#type-field').getAttribute('enterkeyhint')) === 'done',
        'the text field has the focus, its Enter key labelled done',
      );
      await page.keyboard.insertText('4');
      await settle(page);
      const typed = promptFieldHasText(await screen(page));
      await page.keyboard.press('Enter');
      await settle(page);
      await check(
        typed &&
          !promptFieldHasText(await screen(page)) &&
          (await focusedId(page)) === 'type-field' &&
          (await page.evaluate(() => document.body.classList.contains('prompt-open'))),
        "the keyboard's Enter ends the width (the field shown empty again), and the height is asked in the field",
      );
      await page.keyboard.insertText('2');
      await page.evaluate(() => document.getElementById('type-form').requestSubmit());
      await settle(page);
      await park(page);
      const differs = await waitForPicture(page, grid(4, 2, empty), gap);
      await check(
        differs === '',
        `4, Enter as a key, 2, Enter as the form's submit: an empty 4 x 2 canvas${differs ? ' (' + differs + ')' : ''}`,
      );
      await check(
        !(await page.evaluate(() => document.body.classList.contains('prompt-open'))) &&
          (await focusedId(page)) === 'screen',
        'the prompt closed, the screen has the focus again',
      );

      await tapKey(page, 'S');
      await page.keyboard.insertText('en1');
      const taken = await page.evaluate(() => {
        const f = document.getElementById('type-field');
        const e = new InputEvent('beforeinput', {
          inputType: 'insertLineBreak',
          bubbles: true,
          cancelable: true,
        });
        f.dispatchEvent(e);
        return e.defaultPrevented;
      });
      await check(taken, 'the field takes a line break for itself');
      await check(
        await waitForListed(page, 'en1'),
        'S, en1 and a line break in the field save en1',
      );
      await settle(page);
      await check(
        !(await page.evaluate(() => document.body.classList.contains('prompt-open'))),
        'and the prompt closed',
      );
    },
  ],

  // Esc on the page's keys ends the editor (through port 60h, as the key does).
  [
    "Esc on the page's keys ends the editor",
    async ({ page, context }) => {
      await park(page);
      await tapKey(page, 'Esc');
      await check(await waitForEnded(page), "Esc on the page's keys ends the editor");
      await context.close();
    },
  ],
];

// --- Phones: the page at their sizes -------------------------------------------

// The page's layout as a phone shows it: what lies outside the viewport
// across, whether the page scrolls sideways, the page's buttons smaller
// than 44 CSS pixels either way, and the parts that cannot be seen whole:
// each is scrolled into view within its scrolling area (the panel, on a
// phone) and must then lie inside the viewport and every box that clips
// it, its text not cut short. With `offered`, a session is offered for
// restoring: its button shows among the keys, and the status line tells
// of it.
async function phoneLayout(page, offered) {
  return page.evaluate((offered) => {
    const vw = document.documentElement.clientWidth;
    const vh = document.documentElement.clientHeight;
    const name = (e) =>
      e.id ? `#${e.id}` : `${e.tagName.toLowerCase()}${e.className ? '.' + e.className : ''}`;
    const label = (e) => `${name(e)} "${(e.textContent || '').trim().slice(0, 24)}"`;
    const across = [];
    for (const e of document.body.querySelectorAll('*')) {
      const r = e.getBoundingClientRect();
      if (r.width === 0 && r.height === 0) continue;
      if (r.left < -0.5 || r.right > vw + 0.5) {
        across.push(`${label(e)} at ${r.left.toFixed(1)} to ${r.right.toFixed(1)}`);
      }
    }
    const small = [];
    for (const e of document.querySelectorAll('button, input[type=file]')) {
      const r = e.getBoundingClientRect();
      if (r.width === 0 && r.height === 0) continue; // not shown
      if (r.width < 44 - 0.01 || r.height < 44 - 0.01) {
        small.push(`${label(e)} ${r.width.toFixed(1)} x ${r.height.toFixed(1)}`);
      }
    }
    const wanted = [
      '#top h1',
      '#top .tagline',
      '#help-toggle',
      '#status-swatch',
      offered ? '#status-standing' : '#status-text',
      '#keys button:not([hidden])',
      ...(offered ? ['#restore'] : []),
      '#help h2',
      '#help dt',
      '#help dd',
      '#help p',
      '#tools button',
      '#files h2',
      '#file-list li',
      '#file-list a',
      '#file-list .size',
      '#file-list button.delete',
      '#message',
      '#add-file-label',
      '#add-file',
      '#files .hint',
      '#screen',
    ];
    const cut = [];
    const missing = [];
    for (const selector of wanted) {
      const found = Array.from(document.querySelectorAll(selector));
      if (found.length === 0) missing.push(selector);
      for (const e of found) {
        e.scrollIntoView({ block: 'nearest', inline: 'nearest' });
        const r = e.getBoundingClientRect();
        const why = [];
        if (r.width === 0 || r.height === 0) why.push('not shown');
        if (r.left < -0.5 || r.top < -0.5 || r.right > vw + 0.5 || r.bottom > vh + 0.5) {
          why.push('outside the viewport');
        }
        for (let a = e.parentElement; a && a !== document.documentElement; a = a.parentElement) {
          const st = getComputedStyle(a);
          if (st.overflowX === 'visible' && st.overflowY === 'visible') continue;
          const b = a.getBoundingClientRect();
          if (
            r.left < b.left - 0.5 ||
            r.top < b.top - 0.5 ||
            r.right > b.right + 0.5 ||
            r.bottom > b.bottom + 0.5
          ) {
            why.push(`clipped by ${name(a)}`);
          }
        }
        const st = getComputedStyle(e);
        if (
          (st.overflowX !== 'visible' || st.textOverflow === 'ellipsis') &&
          e.scrollWidth > e.clientWidth + 1
        ) {
          why.push('its text cut short');
        }
        if (why.length > 0) cut.push(`${label(e)}: ${why.join(', ')}`);
      }
    }
    for (const e of document.querySelectorAll('*')) {
      if (e.scrollTop !== 0) e.scrollTop = 0;
    }
    return {
      vw,
      vh,
      across,
      small,
      cut,
      missing,
      scrollsSideways: document.documentElement.scrollWidth > vw || document.body.scrollWidth > vw,
    };
  }, offered);
}

// Phones of three sizes, held upright and on their side: nothing of the
// page outside the viewport or cut off, no sideways scrolling, buttons a
// finger can take, and the screen as large as the viewport allows at a
// whole number of device pixels per frame pixel (upright, as wide as the
// phone: the width is what limits it).
const phoneSizes = [
  [360, 640, 3],
  [390, 844, 3],
  [412, 915, 3.5],
];
const phoneSteps = [];
for (const [narrow, long, ratio] of phoneSizes) {
  for (const upright of [true, false]) {
    const [width, height] = upright ? [narrow, long] : [long, narrow];
    const how = `${width} x ${height} at ${ratio}, ${upright ? 'upright' : 'on its side'}`;
    phoneSteps.push([
      how,
      async ({ browser, url }) => {
        const context = await browser.newContext({
          viewport: { width, height },
          deviceScaleFactor: ratio,
          hasTouch: true,
          isMobile: true,
        });
        const page = await newPage(context);
        await openPage(page, url);
        await page.waitForFunction(() => !document.documentElement.classList.contains('starting'));
        await waitForStatus(page, (l) => l.text !== '');
        // A file in the list under a long name: its link, its size and
        // its delete button must fit as well.
        const name = 'a-picture-with-a-rather-long-name-for-a-phone.pic';
        await page.setInputFiles('#add-file', {
          name,
          mimeType: 'application/octet-stream',
          buffer: Buffer.from('1\r\n1\r\n4  \r\n'),
        });
        await check(await waitForListed(page, name), `${how}: a file added is listed`);
        for (const offered of [false, true]) {
          if (offered) {
            // A session that did not end cleanly, kept as the page keeps
            // one (once the page has made its storage).
            await waitForStoredRests(page, 1);
            await storeSession(page, 'left', [...Buffer.from('paint13 session 1 0\n')], Date.now());
            await page.reload();
            await waitForFirstFrame(page);
            await check((await waitForOffer(page)).button, `${how}: a session is offered`);
          }
          const l = await phoneLayout(page, offered);
          const alsoOffered = offered ? ', a session offered' : '';
          await check(
            l.vw === width && !l.scrollsSideways && l.across.length === 0,
            `${how}${alsoOffered}: nothing lies outside the page across, and it does not scroll sideways` +
              (l.across.length ? ` (${l.across.join('; ')})` : ''),
          );
          await check(
            l.cut.length === 0 && l.missing.length === 0,
            `${how}${alsoOffered}: the subtitle, the status line, the keys, the legend, the tools and the file bar (a file in it) are seen whole` +
              (l.cut.length ? ` (${l.cut.join('; ')})` : '') +
              (l.missing.length ? ` (missing ${l.missing.join(', ')})` : ''),
          );
          await check(
            l.small.length === 0,
            `${how}${alsoOffered}: every button of the page is at least 44 CSS pixels each way` +
              (l.small.length ? ` (${l.small.join('; ')})` : ''),
          );
        }
        const d = await deviceLayout(page);
        const s = Math.round(d.width / 320);
        const limitedAcross = 320 * (s + 1) > width * ratio;
        await check(
          whole(d.width / 320) &&
            Math.abs(d.height - 200 * s) < 0.05 &&
            s === d.scale &&
            s >= 2 &&
            (320 * (s + 1) > d.areaWidth || 200 * (s + 1) > d.areaHeight) &&
            (!upright || limitedAcross),
          `${how}: the screen is ${Math.round(d.width)} x ${Math.round(d.height)} device pixels ` +
            `(${(d.width / ratio).toFixed(1)} CSS pixels wide), ${s} a frame pixel, the most that fits ` +
            `${d.areaWidth} x ${d.areaHeight}${upright ? " and the phone's width" : ''}`,
        );
        await context.close();
      },
    ]);
  }
}

// At 100, 125, 150 and 200 %: a whole number of device pixels per frame
// pixel, every one an equal square; and the page follows a change.
async function scaleSession(browser, url) {
  const report = [];
  const checkAt = async (page, ratio, how, screenshot) => {
    const l = await deviceLayout(page);
    const s = l.width / 320;
    // Under the test's emulation of a change, Chromium places boxes on
    // 1/64 CSS pixel: a few hundredths of a device pixel off.
    const near = (v) => Math.abs(v - Math.round(v)) < (screenshot ? 0.01 : 0.05);
    const box = screenshot
      ? l.boxWidth === 320 * Math.round(s) && l.boxHeight === 200 * Math.round(s)
      : true;
    await check(
      Math.abs(l.ratio - ratio) < 1e-6 &&
        near(l.left) &&
        near(l.top) &&
        near(s) &&
        Math.abs(l.height - 200 * s) < 0.05 &&
        box &&
        l.scale === Math.round(s),
      `${how} at ${ratio * 100} %: the screen is ${Math.round(l.width)} x ${Math.round(l.height)} device pixels, ` +
        `${s.toFixed(2)} times 320 x 200, on whole device pixels (${l.left.toFixed(2)}, ${l.top.toFixed(2)})`,
    );
    await check(
      320 * (Math.round(s) + 1) > l.areaWidth || 200 * (Math.round(s) + 1) > l.areaHeight,
      `${how} at ${ratio * 100} %: scale ${Math.round(s)} is the largest that fits ${l.areaWidth} x ${l.areaHeight}`,
    );
    if (screenshot) {
      const squares = await squaresInScreenshot(page, l);
      await check(
        squares.wrong === 0,
        `${how} at ${ratio * 100} %: in a screenshot every frame pixel is a ${Math.round(s)} x ${Math.round(s)} ` +
          `square of its colour${squares.wrong ? ` (${squares.wrong} are not, the first at ${squares.first})` : ''}`,
      );
    }
    report.push(`${how} ${ratio}: ${Math.round(s)}`);
  };
  // The browser's own device scale factor, as a screen at that scale gives it.
  for (const ratio of [1, 1.25, 1.5, 2]) {
    const scaled = await chromium.launch({
      ...launchOptions,
      args: [
        ...launchOptions.args,
        `--force-device-scale-factor=${ratio}`,
        '--window-size=1100,760',
      ],
    });
    try {
      const context = await scaled.newContext({ viewport: null });
      const page = await newPage(context);
      await openPage(page, url);
      await park(page);
      await checkAt(page, ratio, 'opened', true);
    } finally {
      await scaled.close();
    }
  }
  // The factor changes while the page is open (as with the browser's zoom,
  // which also resizes the viewport): the page lays the screen out anew.
  const context = await browser.newContext({
    viewport: DESKTOP,
    deviceScaleFactor: 1,
  });
  const page = await newPage(context);
  await openPage(page, url);
  await park(page);
  const cdp = await context.newCDPSession(page);
  let width = 1100;
  for (const ratio of [1.5, 1.25, 2]) {
    width += 1;
    await cdp.send('Emulation.setDeviceMetricsOverride', {
      width,
      height: 760,
      deviceScaleFactor: ratio,
      mobile: false,
    });
    await page.waitForFunction((r) => window.devicePixelRatio === r, ratio);
    await page.waitForTimeout(100);
    await settle(page);
    await checkAt(page, ratio, 'changed', false);
  }
  await context.close();
  console.log(`web_e2e: device pixels per frame pixel: ${report.join(', ')}`);
}

// A BMP 32767 pixels wide asks for more than a canvas can have: the editor
// ends with its message on the text screen, and the page shows it.
async function endMessageSession(browser, url) {
  const context = await browser.newContext({ viewport: DESKTOP });
  const page = await newPage(context);
  await openPage(page, url);
  // Put into the folder as a save would leave it: the file bar refuses a
  // picture wider than a canvas (web.pictures), as the window's desktop
  // opening does; the editor's own Load still meets it.
  await page.evaluate(
    (bytes) => {
      Module.paint13Files.write('wide.bmp', new Uint8Array(bytes));
    },
    Array.from(bmpBytes(32767)),
  );
  await check(
    await waitForListed(page, 'wide.bmp'),
    `a BMP 32767 x 1 (${bmpBytes(32767).length} bytes) is listed`,
  );
  await page.keyboard.press('Tab'); // to BMP
  await settle(page);
  await page.keyboard.press('l');
  await typeLine(page, 'wide.bmp');
  const ended = await waitForEnded(page);
  const text = ended ? await page.locator('#console-text').innerText() : '';
  await check(
    ended && text.includes('Sorry, not enough memory to make 32767 * 1 image'),
    `loading it ends the editor with its message (${JSON.stringify(text)})`,
  );
  await check((await page.evaluate(() => window.paint13ExitStatus)) === 1, 'with exit status 1');
  await page.locator('#restart').click();
  await page.waitForFunction(
    () =>
      window.paint13FirstFrameMs !== undefined && !document.getElementById('ended').offsetParent,
    null,
    { timeout: WAIT_MS },
  );
  await park(page);
  const s = await screen(page);
  await check(
    showsPicture(s, grid(20, 20, s.at(0, 0)), s.at(3, 3)),
    'Start it again starts the editor afresh',
  );
  await context.close();
}

// After one visit: installable, and offline it starts and paints; a new
// build's service worker replaces the cache. Also the page's transfer size.
async function offlineSession(browser, url) {
  // A profile of its own on disk: Chromium installs nothing from an
  // incognito context, which is what a new context is.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'paint13-web-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    ...launchOptions,
    viewport: DESKTOP,
  });
  const page = await newPage(context);
  const before = served.log.length;
  await openPage(page, url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const workerCache = await page.evaluate(async () => {
    const names = await caches.keys();
    const cache = await caches.open(names[0]);
    return { names, urls: (await cache.keys()).map((r) => new URL(r.url).pathname) };
  });
  const wanted = [
    '/',
    '/paint13_page.js',
    '/paint13.js',
    '/paint13.wasm',
    '/manifest.webmanifest',
    '/icon-192.png',
    '/icon-512.png',
    '/icon-maskable-192.png',
    '/icon-maskable-512.png',
  ];
  await check(
    workerCache.names.length === 1 && wanted.every((u) => workerCache.urls.includes(u)),
    `the service worker keeps the page in one cache (${workerCache.names.join(', ')}: ${workerCache.urls.join(' ')})`,
  );
  // What the page had fetched by its first frame (the browser's resource
  // timing), and everything the first visit asked of the server, the
  // worker's copies included.
  await page.waitForTimeout(500);
  const early = await page.evaluate(() => {
    const entries = [performance.getEntriesByType('navigation')[0]]
      .concat(performance.getEntriesByType('resource'))
      .filter((e) => e.responseEnd <= window.paint13FirstFrameMs);
    return entries.map((e) => ({ name: new URL(e.name).pathname, bytes: e.encodedBodySize }));
  });
  const firstVisit = served.log.slice(before);
  const bytes = (list) => list.reduce((sum, r) => sum + r.bytes, 0);
  const gzipped = (list) =>
    list.reduce((sum, r) => {
      const name = r.name.endsWith('/') ? r.name + 'index.html' : r.name;
      const file = path.join(pageFolder, name);
      return fs.existsSync(file)
        ? sum + zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length
        : sum;
    }, 0);
  console.log(
    `web_e2e: transfer size of a first visit: ${bytes(early)} bytes up to the first frame ` +
      `(${early.map((r) => r.name).join(' ')}; ${gzipped(early)} bytes if served gzipped); ` +
      `${bytes(firstVisit)} bytes in ${firstVisit.length} requests in all, with the manifest, the icons, ` +
      `the service worker and its copies`,
  );

  // Installable: Chromium finds nothing missing, and the manifest's icons.
  const cdp = await context.newCDPSession(page);
  const errors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors;
  await check(
    errors.length === 0,
    `Chromium finds the page installable${errors.length ? ': ' + JSON.stringify(errors) : ''}`,
  );
  const manifest = await page.evaluate(async () => {
    const m = await (await fetch('manifest.webmanifest')).json();
    const sizes = [];
    for (const icon of m.icons) {
      const image = new Image();
      image.src = icon.src;
      await image.decode();
      sizes.push(`${icon.purpose} ${icon.sizes} ${image.naturalWidth}x${image.naturalHeight}`);
    }
    return { name: m.name, display: m.display, sizes };
  });
  await check(
    manifest.name === 'paint13' &&
      manifest.display === 'standalone' &&
      [
        'any 192x192 192x192',
        'any 512x512 512x512',
        'maskable 192x192 192x192',
        'maskable 512x512 512x512',
      ].every((e) => manifest.sizes.includes(e)),
    `the manifest names the app and its icons at 192 and 512, maskable too (${manifest.sizes.join('; ')})`,
  );

  // Offline: the server answers nothing and the browser has no network.
  served.offline = true;
  served.refused = [];
  await context.setOffline(true);
  await page.reload();
  await waitForFirstFrame(page);
  await park(page);
  let s = await screen(page);
  const empty = s.at(0, 0);
  const gap = s.at(3, 3);
  await check(showsPicture(s, grid(20, 20, empty), gap), 'offline, a reload starts the editor');
  const paletteAt = [255 + 4 * 6 + 1, 135 + 4 * 7 + 1];
  const p = s.at(...paletteAt);
  await clickFrame(page, ...paletteAt);
  await clickFrame(page, CELL * 3 + 1, CELL * 4 + 1);
  await park(page);
  const painted = grid(20, 20, empty);
  painted[4][3] = p;
  await check(await waitForScreen(page, (sc) => showsPicture(sc, painted, gap)), 'and it paints');
  // (The browser's own look for a newer service worker may try the server.)
  const asked = served.refused.filter((n) => n !== '/service_worker.js');
  await check(
    asked.length === 0,
    `with nothing of the page asked of the server${asked.length ? ': ' + asked.join(', ') : ''}`,
  );
  await context.setOffline(false);
  served.offline = false;

  // A new build: its worker's text differs, so it is installed, and it
  // takes over with a cache of its own, the old one removed.
  served.workerBuild = 'nextbuild';
  await page.reload();
  await waitForFirstFrame(page);
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r && r.update()));
  let names = [];
  const deadline = Date.now() + WAIT_MS;
  while (Date.now() < deadline) {
    names = await page.evaluate(() => caches.keys());
    if (names.length === 1 && names[0] === 'paint13-nextbuild') break;
    await page.waitForTimeout(100);
  }
  await check(
    names.length === 1 && names[0] === 'paint13-nextbuild',
    `a new build's worker replaces the cache (${names.join(', ')})`,
  );
  served.workerBuild = null;
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

// The prompt box's message row (y 132-139, inside the box's x 60-258)
// holds ink: a message of ErrorMsg is on the screen. The field's text is
// at y 95, so a prompt alone leaves the row the box's colour.
function showsMessage(s) {
  const box = s.at(62, 140);
  const boxShown = same(box, s.at(250, 60)) && same(box, s.at(62, 52)) && !same(box, s.at(59, 100));
  if (!boxShown) return false;
  for (let y = 132; y < 140; y++) {
    for (let x = 60; x <= 258; x++) {
      if (!same(s.at(x, y), box)) return true;
    }
  }
  return false;
}

// Waits until the file list marks exactly `names` as not kept.
async function waitForNotKept(page, names) {
  try {
    await page.waitForFunction(
      (wanted) =>
        Array.from(document.querySelectorAll('#file-list li.not-kept a:not(.png)'))
          .map((a) => a.textContent)
          .join('/') === wanted.join('/'),
      names,
      { timeout: WAIT_MS },
    );
    return true;
  } catch {
    return false;
  }
}

// Names that leave the page's folder, a file its storage refuses, and a
// name pasted from a line of 10 MB.
async function filesSession(browser, url) {
  const context = await browser.newContext({ viewport: DESKTOP });
  // The browser's storage refuses what passes a quota: in this context a
  // file of the folder larger than window.paint13TestQuota bytes, as the
  // storage does (a QuotaExceededError). Chromium's own quota cannot be
  // set that low here (the protocol's override does not reach it).
  await context.addInitScript(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      const limit = window.paint13TestQuota;
      const contents = value && value.contents;
      if (limit !== undefined && contents && contents.length > limit) {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      }
      return put.call(this, value, key);
    };
  });
  const page = await newPage(context);
  await openPage(page, url);
  await park(page);
  const outside = () =>
    page.evaluate(() =>
      ['/up.pic', '/bs.pic', '/abs.pic', '/paint13/bs.pic'].filter((p) => FS.analyzePath(p).exists),
    );
  // Saves under names that leave the folder: the save's failure message,
  // nothing written anywhere; a name inside it saves as ever.
  for (const [name, leaves] of [
    ['../up.pic', true],
    ['\\..\\bs.pic', true],
    ['/abs.pic', true],
    ['in.pic', false],
  ]) {
    await page.keyboard.press('s');
    await typeLine(page, name);
    if (leaves) {
      await check(
        await waitForScreen(page, showsMessage),
        `Save as ${name} shows the save's failure message`,
      );
      await page.keyboard.press('x'); // dismisses it; the editor ignores x
      await settle(page);
      await check(
        (await listedFiles(page)).length === 0,
        `nothing is listed after Save as ${name} (${await listedFiles(page)})`,
      );
    } else {
      await check(await waitForListed(page, name), `Save as ${name} saves and lists it`);
      await check(!showsMessage(await screen(page)), 'with no message');
    }
  }
  await check((await outside()).length === 0, `no file outside the folder (${await outside()})`);
  // Load does not find a file outside the folder, even one that is there.
  await page.evaluate(() => FS.writeFile('/up.pic', '1\r\n1\r\n0  \r\n'));
  const before = await screen(page);
  await page.keyboard.press('l');
  await typeLine(page, '../up.pic');
  await check(await waitForScreen(page, showsMessage), 'Load of ../up.pic says it is not found');
  await page.keyboard.press('x');
  await park(page);
  await check(
    await waitForScreen(page, (sc) => same(sc.at(1, 1), before.at(1, 1)) && !showsMessage(sc)),
    'and the canvas stays',
  );

  // The storage refuses a file of more than 20,000 bytes: a small picture
  // is kept, a BMP of 200 x 200 (41,078 bytes) is not, and the page says
  // so and marks it in the list.
  await page.evaluate(() => {
    window.paint13TestQuota = 20000;
  });
  await newCanvas(page, 2, 2, before.at(1, 1), before.at(3, 3));
  await page.keyboard.press('s');
  await typeLine(page, 'small.pic');
  await check(await waitForStored(page, 'small.pic', true), 'a small picture is kept');
  await newCanvas(page, 200, 200, before.at(1, 1), before.at(3, 3));
  await page.keyboard.press('Tab');
  await settle(page);
  await page.keyboard.press('s');
  await typeLine(page, 'big.bmp');
  await check(await waitForListed(page, 'big.bmp'), 'the big picture is in the list');
  await check(await waitForNotKept(page, ['big.bmp']), 'marked as not kept, and only it');
  const said = await page.locator('#message').innerText();
  await check(
    said.includes('refused to store big.bmp') && said.includes('QuotaExceededError') === false,
    `the page tells the user (${JSON.stringify(said)})`,
  );
  const stored = await storedPaths(page);
  await check(
    !stored.includes('/paint13/big.bmp') && stored.includes('/paint13/small.pic'),
    `the storage holds small.pic and not big.bmp (${stored})`,
  );
  // Once the storage takes it, the next save keeps it and the mark goes.
  await page.evaluate(() => {
    window.paint13TestQuota = undefined;
  });
  await page.keyboard.press('s');
  await typeLine(page, 'big.bmp');
  await check(await waitForStored(page, 'big.bmp', true), 'saved again, it is kept');
  await check(await waitForNotKept(page, []), 'and no file is marked');

  // A pasted line of 10 MB types its first 255 characters, as a shorter
  // line's: the name saved.
  await page.keyboard.press('s');
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', 'q'.repeat(10 * 1024 * 1024) + '\nsecond line');
    document.dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }),
    );
  });
  await settle(page);
  await page.keyboard.press('Enter');
  await settle(page);
  await check(
    await waitForListed(page, 'q'.repeat(255)),
    'a pasted line of 10 MB saves under its first 255 characters',
  );
  await context.close();
}

// --- The parts --------------------------------------------------------------

// Each part is a list of named steps, run in order on what they share; a
// failed check names its part and step, and a step that throws ends its
// part (the steps after it depend on where it left the page).
// A part of one step: a session with a page of its own.
const alone = (step, session) => [[step, ({ browser, url }) => session(browser, url)]];
// --- Pictures of every kind in the file bar -------------------------------

// Each picture is made here by ImageMagick from pixels the test chooses;
// what the editor should show is computed here from the colour rule: the
// nearest colour of the screen's palette (the sum of the differences of
// red, green and blue; the lowest index of equals), a pixel with alpha
// below 128 colour 0. The palette is read from the screen's palette bar
// (each 6-bit DAC level there widened to 8 bits, as v * 4 in the palette
// the rule maps to).
const PICTURE_W = 7;
const PICTURE_H = 5;

// The screen's palette, each entry [red, green, blue] as the rule uses it
// (the level v of the DAC as v * 4), and as the screen shows it.
function screenPalette(s) {
  const shown = Array.from({ length: 256 }, (_, i) => s.at(...swatchAt(i)));
  return { shown, rule: shown.map((c) => c.map((v) => (v >> 2) * 4)) };
}

function nearestIndex(rule, r, g, b) {
  let best = 0;
  let bestDistance = Infinity;
  for (let k = 0; k < 256; k++) {
    const [pr, pg, pb] = rule[k];
    const d = Math.abs(r - pr) + Math.abs(g - pg) + Math.abs(b - pb);
    if (d < bestDistance) {
      best = k;
      bestDistance = d;
    }
  }
  return best;
}

// The pixels the pictures are made of, RGBA row by row: colours spread
// over the cube (an LCG), each palette's first colours exactly, and in the
// last row one of the palette's colours, a clear pixel, one of alpha 127
// and one of 128.
function picturePixels() {
  const px = Buffer.alloc(PICTURE_W * PICTURE_H * 4);
  let seed = 12345;
  const next = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return (seed >> 8) & 255;
  };
  for (let i = 0; i < PICTURE_W * PICTURE_H; i++) {
    px[4 * i] = next();
    px[4 * i + 1] = next();
    px[4 * i + 2] = next();
    px[4 * i + 3] = 255;
  }
  const last = (PICTURE_H - 1) * PICTURE_W;
  px.set([84, 84, 84, 255], 4 * last); // the palette's colour 8 exactly
  px[4 * (last + 1) + 3] = 0;
  px.set([252, 0, 0, 127], 4 * (last + 2));
  px.set([252, 0, 0, 128], 4 * (last + 3));
  return px;
}

// ImageMagick: `args` on the raw RGBA pixels given, into `file`; and a
// file decoded back into RGBA.
function magick(pixels, w, h, args, file, format = '') {
  execFileSync('convert', ['-size', `${w}x${h}`, '-depth', '8', 'rgba:-', ...args, format + file], {
    input: pixels,
  });
  return fs.readFileSync(file);
}
function magickRgba(file) {
  return execFileSync('convert', [file, '-depth', '8', 'rgba:-']);
}

// The cells the rule gives RGBA pixels, row by row.
function ruleCells(rule, rgba, w, h) {
  return Array.from({ length: h }, (_, y) =>
    Array.from({ length: w }, (_, x) => {
      const i = 4 * (y * w + x);
      return rgba[i + 3] < 128 ? 0 : nearestIndex(rule, rgba[i], rgba[i + 1], rgba[i + 2]);
    }),
  );
}

// An indexed PNG's size, palette and pixels, read with Node's zlib.
function readIndexedPng(png) {
  if (!png || png.toString('latin1', 1, 4) !== 'PNG') return null;
  const out = { w: png.readUInt32BE(16), h: png.readUInt32BE(20), type: png[25], idat: [] };
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === 'PLTE')
      out.palette = Array.from({ length: length / 3 }, (_, i) => [
        ...data.subarray(3 * i, 3 * i + 3),
      ]);
    if (type === 'IDAT') out.idat.push(data);
    at += 12 + length;
  }
  out.zlib = Buffer.concat(out.idat);
  const raw = zlib.inflateSync(out.zlib);
  out.filters = [];
  out.rows = Array.from({ length: out.h }, (_, y) => {
    out.filters.push(raw[y * (out.w + 1)]);
    return [...raw.subarray(y * (out.w + 1) + 1, (y + 1) * (out.w + 1))];
  });
  out.raw = raw;
  return out;
}

// A grey PNG of w x h pixels, made here (ImageMagick's limits stop short
// of the widths to refuse): its chunks with their CRCs (zlib.crc32).
function greyPng(w, h) {
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), data])) >>> 0, 0);
    return Buffer.concat([head, data, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr.set([8, 0, 0, 0, 0], 8); // 8-bit grey
  const raw = Buffer.alloc((w + 1) * h, 128);
  for (let y = 0; y < h; y++) raw[y * (w + 1)] = 0; // no filter
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

async function pickFiles(page, files) {
  await page.setInputFiles(
    '#add-file',
    files.map((f) => ({ name: f.name, mimeType: 'application/octet-stream', buffer: f.bytes })),
  );
}

async function dropFile(page, name, bytes) {
  await page.evaluate(
    ([n, b]) => {
      const dt = new DataTransfer();
      dt.items.add(new File([new Uint8Array(b)], n));
      for (const type of ['dragenter', 'dragover', 'drop']) {
        document
          .getElementById('screen')
          .dispatchEvent(
            new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true }),
          );
      }
    },
    [name, Array.from(bytes)],
  );
}

async function messageText(page) {
  return page.$eval('#message', (m) => m.textContent);
}

async function waitForMessage(page, test) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const text = await messageText(page);
    if (test(text)) return text;
    if (Date.now() > deadline) return text;
    await page.waitForTimeout(25);
  }
}

// A listed file's small picture: its size and its pixels, as the page draws it.
// Read in the same turn as it is found loaded: the list is drawn anew when
// the folder is stored, and a picture just put in has no pixels yet.
async function thumbnail(page, name) {
  const found = await page.waitForFunction(
    (n) => {
      const li = Array.from(document.querySelectorAll('#file-list li')).find(
        (l) => l.querySelector('a').textContent === n,
      );
      const img = li && li.querySelector('.thumb img');
      if (!img || !img.complete || img.naturalWidth === 0) return null;
      const c = document.createElement('canvas');
      c.width = img.naturalWidth;
      c.height = img.naturalHeight;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const box = img.getBoundingClientRect();
      return {
        w: img.naturalWidth,
        h: img.naturalHeight,
        shownW: box.width,
        shownH: box.height,
        data: Array.from(g.getImageData(0, 0, c.width, c.height).data),
      };
    },
    name,
    { timeout: WAIT_MS },
  );
  return found.jsonValue();
}

const pictureSteps = [
  [
    'the page opens',
    async (d) => {
      d.context = await d.browser.newContext({
        viewport: DESKTOP,
        acceptDownloads: true,
      });
      d.page = await newPage(d.context);
      await openPage(d.page, d.url);
      const s = await screen(d.page);
      d.empty = s.at(0, 0);
      d.gap = s.at(3, 3);
      d.palette = screenPalette(s);
      d.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pictures-'));
      d.pixels = picturePixels();
    },
  ],

  // Each format, made by ImageMagick, is kept as a BMP in the screen's
  // palette and loads with the cells of the rule.
  [
    'pictures of every format open with the colour rule',
    async (d) => {
      const { page, dir, pixels, palette, gap } = d;
      const W = PICTURE_W;
      const H = PICTURE_H;
      // A JPEG of flat blocks (its colours decoded where they lie), and
      // the rest from the pixels themselves.
      const blocks = Buffer.alloc(16 * 8 * 4);
      for (let y = 0; y < 8; y++)
        for (let x = 0; x < 16; x++)
          blocks.set(x < 8 ? [252, 84, 84, 255] : [0, 168, 168, 255], 4 * (y * 16 + x));
      const made = [
        ['rgba.png', pixels, W, H, ['PNG32:']],
        ['interlaced.png', pixels, W, H, ['-interlace', 'PNG', 'PNG32:']],
        ['frame.gif', pixels, W, H, []],
        ['lossless.webp', pixels, W, H, ['-define', 'webp:lossless=true']],
        ['true.bmp', pixels, W, H, ['-alpha', 'off', '-type', 'TrueColor', 'BMP3:']],
        ['mono.bmp', pixels, W, H, ['-alpha', 'off', '-monochrome', 'BMP3:']],
        [
          'blocks.jpg',
          blocks,
          16,
          8,
          ['-alpha', 'off', '-quality', '100', '-sampling-factor', '1x1'],
        ],
      ].map(([name, px, w, h, args]) => {
        const file = path.join(dir, name);
        const format = args.length && args[args.length - 1].endsWith(':') ? args.pop() : '';
        const bytes = magick(px, w, h, args, file, format);
        return { name, bytes, w, h, cells: ruleCells(palette.rule, magickRgba(file), w, h) };
      });
      d.made = made;
      // The editor's format to BMP, for its loads.
      await page.keyboard.press('Tab');
      await settle(page);
      // All but the last through the file button, the last dropped.
      await pickFiles(page, made.slice(0, -1));
      const dropped = made[made.length - 1];
      await dropFile(page, dropped.name, dropped.bytes);
      for (const f of made) {
        // Kept under its own name with .bmp (a BMP the editor does not
        // read keeps its name).
        f.kept = f.name.replace(/\.[a-z]+$/, '') + '.bmp';
        const listed = await waitForListed(page, f.kept);
        await check(listed, `${f.name} is listed as ${f.kept}`);
        if (!listed) continue;
        const stored = await page.evaluate((n) => Array.from(Module.paint13Files.read(n)), f.kept);
        const table = Array.from({ length: 256 }, (_, i) => [
          stored[54 + 4 * i + 2],
          stored[54 + 4 * i + 1],
          stored[54 + 4 * i],
        ]);
        await check(
          stored[0] === 0x42 &&
            stored[1] === 0x4d &&
            stored[28] === 8 &&
            table.every((c, i) => same(c, palette.rule[i])),
          `${f.kept} is an 8-bit BMP whose colour table is the screen's palette`,
        );
        const shown = f.cells.map((row) => row.map((k) => palette.shown[k]));
        await page.keyboard.press('l');
        await typeLine(page, f.kept);
        await park(page);
        // The cells and the size (a picture in black and white ends in
        // cells of the gap's and the background's colour).
        const size = `${f.w} × ${f.h}`;
        const loaded = await waitForScreen(page, (s) => cellsDifference(s, shown) === '');
        const status = (await statusLine(page)).text;
        await check(
          loaded && status.includes(size),
          `L ${f.kept} shows the ${size} cells of the colour rule ` +
            `(${cellsDifference(await screen(page), shown) || status})`,
        );
      }
      const semi = made[0].cells[H - 1];
      await check(
        semi[0] === 8 &&
          semi[1] === 0 &&
          semi[2] === 0 &&
          semi[3] === nearestIndex(palette.rule, 252, 0, 0),
        'alpha 0 and 127 give colour 0, alpha 128 the colour itself',
      );
    },
  ],

  // A PIC and an 8-bit BMP are kept as they are, byte for byte.
  [
    'a PIC and an 8-bit BMP are kept as they are',
    async (d) => {
      const { page } = d;
      const pic = Buffer.from('3 2\r\n1 2 3\r\n4 5 6\r\n', 'latin1');
      const bmp = bmpBytes(5);
      await pickFiles(page, [
        { name: 'six.pic', bytes: pic },
        { name: 'ramp.bmp', bytes: bmp },
      ]);
      for (const [name, bytes] of [
        ['six.pic', pic],
        ['ramp.bmp', bmp],
      ]) {
        await check(await waitForListed(page, name), `${name} is listed under its own name`);
        const stored = await page.evaluate((n) => Array.from(Module.paint13Files.read(n)), name);
        await check(Buffer.from(stored).equals(bytes), `${name} is kept byte for byte`);
      }
      d.six = [
        [1, 2, 3],
        [4, 5, 6],
      ];
    },
  ],

  // A file that is no picture and a picture too wide for any canvas are
  // refused with the file's name and the reason; nothing is kept.
  [
    'refusals',
    async (d) => {
      const { page, dir } = d;
      const before = await listedFiles(page);
      const wide = greyPng(16384, 1);
      const cases = [
        ['notes.txt', Buffer.from('no picture here\n'), /notes\.txt.*no picture/],
        ['wide.png', wide, /wide\.png.*16384 x 1 pixels.*16383 wide and 32767 high/],
        ['empty.png', Buffer.alloc(0), /empty\.png.*empty/],
        ['wide.pic', Buffer.from('16384 1 5'), /wide\.pic.*16384 x 1 pixels.*16383 wide/],
      ];
      for (const [name, bytes, wanted] of cases) {
        await say(page, '');
        await pickFiles(page, [{ name, bytes }]);
        const text = await waitForMessage(page, (t) => wanted.test(t));
        await check(wanted.test(text), `${name} is refused with its reason (${text})`);
      }
      const after = await listedFiles(page);
      await check(
        after.join('/') === before.join('/'),
        `nothing is kept of a refused file (${after.join(', ')})`,
      );
    },
  ],

  // Each file the editor reads has its small picture: its cells in the
  // screen's colours; and a PNG download: an indexed PNG of its cells with
  // the screen's palette.
  [
    'thumbnails and PNG downloads',
    async (d) => {
      const { page, palette } = d;
      const files = [
        ['six.pic', d.six],
        [d.made[0].kept, d.made[0].cells],
        [d.made[5].kept, d.made[5].cells],
      ];
      for (const [name, cells] of files) {
        const t = await thumbnail(page, name);
        const h = cells.length;
        const w = cells[0].length;
        let wrong = '';
        for (let y = 0; y < h && !wrong; y++)
          for (let x = 0; x < w && !wrong; x++) {
            const i = 4 * (y * t.w + x);
            if (!same(t.data.slice(i, i + 3), palette.shown[cells[y][x]])) wrong = `(${x}, ${y})`;
          }
        await check(
          t.w === w && t.h === h && wrong === '',
          `${name}'s small picture is its ${w} x ${h} cells in the screen's colours (${t.w} x ${t.h}${wrong ? ', differs at ' + wrong : ''})`,
        );
        await check(
          t.shownW > 0 && t.shownW <= 32 && t.shownH <= 32,
          `${name}'s small picture is at most 32 pixels a side (${t.shownW} x ${t.shownH})`,
        );
        const item = page.locator('#file-list li', { has: page.locator('a', { hasText: name }) });
        const download = page.waitForEvent('download', { timeout: WAIT_MS });
        await item.locator('a.png').click();
        const got = await download;
        const png = readIndexedPng(fs.readFileSync(await got.path()));
        const pngName = name.replace(/\.[^.]+$/, '') + '.png';
        await check(got.suggestedFilename() === pngName, `its PNG is offered as ${pngName}`);
        await check(
          png &&
            png.type === 3 &&
            png.w === w &&
            png.h === h &&
            png.palette.length === 256 &&
            png.palette.every((c, i) => same(c, palette.shown[i])) &&
            png.rows.every((row, y) => row.every((k, x) => k === cells[y][x])),
          `${pngName} read back is indexed, the screen's palette, and the cells (${png && png.w} x ${png && png.h})`,
        );
      }
      const noThumb = await page.evaluate(() =>
        Array.from(document.querySelectorAll('#file-list li'))
          .filter((li) => li.querySelector('a').textContent === 'ramp.bmp')
          .map((li) => !!li.querySelector('a.png')),
      );
      await check(noThumb[0] === true, 'an 8-bit BMP kept as it is has its PNG too');
    },
  ],

  // The screenshots are compressed: each within 1.5 times the PNG the
  // window writes (libpng: the same scanlines, zlib's default level), and
  // the 4:3 copy shows the screen, 5 x 6 pixels for each.
  [
    'screenshots are compressed',
    async ({ page }) => {
      await park(page);
      const s = await screen(page);
      // (The canvas shows the pointer, from PARK on; a screenshot does not.)
      const pointer = (x, y) =>
        x >= PARK[0] && x < PARK[0] + 16 && y >= PARK[1] && y < PARK[1] + 20;
      const shots = [];
      const listener = (dl) => shots.push(dl);
      page.on('download', listener);
      await page.locator('#screenshot').click();
      const deadline = Date.now() + WAIT_MS;
      while (shots.length < 2 && Date.now() < deadline) await page.waitForTimeout(25);
      page.off('download', listener);
      for (const dl of shots) {
        const bytes = fs.readFileSync(await dl.path());
        const png = readIndexedPng(bytes);
        const windows = bytes.length - png.zlib.length + zlib.deflateSync(png.raw).length;
        const compressed = (png.zlib[2] & 6) !== 0; // the first block's type: not stored
        await check(
          compressed && bytes.length <= 1.5 * windows,
          `${dl.suggestedFilename()} is ${bytes.length} bytes, within 1.5 x the window's ${windows}`,
        );
        const scale = png.w / 320;
        let wrong = '';
        for (let y = 0; y < png.h && !wrong; y += 7)
          for (let x = 0; x < png.w && !wrong; x += 3) {
            const fx = Math.floor(x / scale);
            const fy = Math.floor((y * 200) / png.h);
            if (!pointer(fx, fy) && !same(png.palette[png.rows[y][x]], s.at(fx, fy)))
              wrong = `(${x}, ${y})`;
          }
        await check(
          png.filters.every((f) => f === 0) && wrong === '',
          `${dl.suggestedFilename()} shows the screen${wrong ? ' (differs at ' + wrong + ')' : ''}`,
        );
      }
      await check(shots.length === 2, `two screenshots (${shots.length})`);
    },
  ],
];

// --- Undo and redo, and leaving the page unsaved --------------------------------

// Whether the page's leave-page handler asks before the page goes.
async function asksBeforeLeaving(page) {
  return page.evaluate(() => {
    const e = new Event('beforeunload', { cancelable: true });
    window.dispatchEvent(e);
    return e.defaultPrevented;
  });
}

async function undoSession(browser, url) {
  const context = await browser.newContext({ viewport: DESKTOP });
  const page = await newPage(context);
  await openPage(page, url);
  await park(page);
  let s = await screen(page);
  const empty = s.at(0, 0);
  const gap = s.at(3, 3);
  // A colour of the palette bar (16 x 16 colours of 4 x 4 pixels from (255, 135)).
  const paletteAt = [255 + 4 * 2 + 1, 135 + 4 * 5 + 1];
  const p = s.at(...paletteAt);
  await check(!same(p, empty), `a colour to paint with: ${show(p)}`);
  await check(!(await asksBeforeLeaving(page)), 'nothing painted: leaving the page asks nothing');
  await clickFrame(page, ...paletteAt);
  const before = grid(20, 20, empty);
  const painted = grid(20, 20, empty);
  painted[3][2] = p;
  const ways = [
    ['Control+z', 'Control+y', 'Ctrl+Z undoes, Ctrl+Y redoes'],
    ['Meta+z', 'Control+Shift+z', 'Cmd+Z undoes, Ctrl+Shift+Z redoes'],
    ['Control+z', 'Meta+Shift+z', 'Ctrl+Z undoes, Cmd+Shift+Z redoes'],
    ['#undo', '#redo', 'the Undo and Redo buttons'],
  ];
  // The pointer comes back where it was at the rest gone to (over the
  // cell just painted, after a redo); a move of the mouse takes it off.
  const act = async (how) => {
    if (how.startsWith('#')) await page.locator(how).click();
    else await page.keyboard.press(how);
    await settle(page);
    await page.mouse.move(...(await pagePoint(page, PARK[0] + 10, PARK[1])));
    await park(page);
  };
  await clickFrame(page, CELL * 2 + 1, CELL * 3 + 1);
  await park(page);
  await check((await waitForPicture(page, painted, gap)) === '', 'cell (2, 3) is painted');
  await check(await asksBeforeLeaving(page), 'painted and unsaved: leaving the page asks first');
  for (const [undo, redo, what] of ways) {
    await act(undo);
    const back = await waitForPicture(page, before, gap);
    await act(redo);
    const again = await waitForPicture(page, painted, gap);
    await check(
      back === '' && again === '',
      `${what}: the cell as it was, then painted again (${back || again || 'as wanted'})`,
    );
  }
  await check(
    (await focusedId(page)) === 'screen',
    `the screen keeps the keys after the buttons (${await focusedId(page)})`,
  );
  // Undo while the save's prompt is open: back to the picture, nothing saved.
  await page.keyboard.press('s');
  await settle(page);
  await typeText(page, 'undone.pic');
  await settle(page);
  s = await screen(page);
  await check(!showsPicture(s, painted, gap), 'the save prompt shows over the screen');
  await act('Control+z');
  await check(
    (await waitForPicture(page, painted, gap)) === '',
    'Ctrl+Z in the prompt leaves it: the painted picture again',
  );
  await page.keyboard.press('Enter'); // at rest, Enter ends no prompt
  await settle(page);
  await check(
    !(await listedFiles(page)).includes('undone.pic'),
    `nothing saved (${(await listedFiles(page)).join(', ')})`,
  );
  await check(await asksBeforeLeaving(page), 'still unsaved: leaving asks first');
  // Paint looks the same after the undo in the prompt: the editor goes on.
  const more = painted.map((row) => row.slice());
  more[1][5] = p;
  await clickFrame(page, CELL * 5 + 1, CELL * 1 + 1);
  await park(page);
  await check((await waitForPicture(page, more, gap)) === '', 'painting goes on after it');
  await page.keyboard.press('s');
  await typeLine(page, 'kept.pic');
  await check(await waitForListed(page, 'kept.pic'), 'S saves kept.pic');
  await park(page);
  await check(!(await asksBeforeLeaving(page)), 'saved: leaving the page asks nothing');
  // An undo after the save: the file stays, and the picture is unsaved again.
  await act('Control+z');
  await check((await waitForPicture(page, painted, gap)) === '', 'undo after the save');
  await check(
    (await listedFiles(page)).includes('kept.pic') && (await asksBeforeLeaving(page)),
    'kept.pic stays, and leaving asks again',
  );
  await context.close();
}

// --- The session kept for recovery ----------------------------------------------

// The sessions the page keeps in IndexedDB (the database paint13-sessions:
// a record { id, updated } each in `sessions`, its bytes in `chunks` under
// [id, n]), oldest first, each with its bytes joined in order; none when
// there is no such database (which this look does not make).
async function storedSessions(page) {
  return page.evaluate(
    () =>
      new Promise((resolve) => {
        const request = indexedDB.open('paint13-sessions');
        request.onupgradeneeded = () => request.transaction.abort();
        request.onerror = (e) => {
          e.preventDefault();
          resolve([]);
        };
        request.onsuccess = () => {
          const db = request.result;
          const t = db.transaction(['sessions', 'chunks'], 'readonly');
          const sessions = t.objectStore('sessions').getAll();
          const keys = t.objectStore('chunks').getAllKeys();
          const chunks = t.objectStore('chunks').getAll();
          t.oncomplete = () => {
            db.close();
            const out = sessions.result
              .sort((a, b) => a.updated - b.updated)
              .map((s) => {
                const bytes = [];
                keys.result.forEach((k, i) => {
                  if (k[0] === s.id) bytes.push(...Array.from(new Uint8Array(chunks.result[i])));
                });
                return { id: s.id, updated: s.updated, bytes };
              });
            resolve(out);
          };
        };
      }),
  );
}

// Replaces what IndexedDB keeps of session `id` with `bytes`, in one
// chunk, as written at `updated` (a time in milliseconds).
async function storeSession(page, id, bytes, updated) {
  await page.evaluate(
    ({ id, bytes, updated }) =>
      new Promise((resolve, reject) => {
        const request = indexedDB.open('paint13-sessions');
        request.onsuccess = () => {
          const db = request.result;
          const t = db.transaction(['sessions', 'chunks'], 'readwrite');
          const chunks = t.objectStore('chunks');
          chunks.delete(IDBKeyRange.bound([id, 0], [id, Infinity]));
          chunks.put(new Uint8Array(bytes), [id, 0]);
          t.objectStore('sessions').put({ id, updated });
          t.oncomplete = () => {
            db.close();
            resolve();
          };
          t.onabort = () => reject(t.error);
        };
        request.onerror = () => reject(request.error);
      }),
    { id, bytes, updated },
  );
}

// The records of a stored session as the format lays them out: a line
// naming it, then records of a tag byte, its fields and a check byte; the
// fields of C (a file's bytes) 8 bytes and the length in its bytes 4 to 7,
// of I 8, F 14, R 41, T 12. Where each record begins, its tag and length,
// up to the first that is unknown or cut short.
function sessionRecords(bytes) {
  const fields = { C: 8, I: 8, F: 14, R: 41, T: 12 };
  const out = [];
  let at = bytes.indexOf(10) + 1;
  while (at > 0 && at < bytes.length) {
    const tag = String.fromCharCode(bytes[at]);
    if (!(tag in fields)) break;
    let length = fields[tag];
    if (tag === 'C') {
      length +=
        bytes[at + 5] | (bytes[at + 6] << 8) | (bytes[at + 7] << 16) | (bytes[at + 8] << 24);
    }
    if (at + length + 2 > bytes.length) break;
    out.push({ at, tag, length: length + 2 });
    at += length + 2;
  }
  return out;
}

const restsIn = (bytes) => sessionRecords(bytes).filter((r) => r.tag === 'R').length;

// Waits until IndexedDB keeps a session of `rests` rests at least: the
// page keeps each rest within about a second of it.
async function waitForStoredRests(page, rests) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const sessions = await storedSessions(page);
    if (sessions.some((s) => restsIn(s.bytes) >= rests)) return true;
    if (Date.now() > deadline) return false;
    await page.waitForTimeout(50);
  }
}

// Every pixel of the canvas, as R, G, B, A bytes.
async function canvasPixels(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
  });
}

// How many of the canvas's pixels differ from `pixels`.
function pixelsDiffering(a, b) {
  return pixelDifference(a, b).count;
}

// The pixels that differ: how many, and the box around them ('' if none).
function pixelDifference(a, b) {
  let count = Math.abs(a.length - b.length);
  let [x0, y0, x1, y1] = [320, 200, -1, -1];
  for (let i = 0; i < Math.min(a.length, b.length); i += 4) {
    if (a[i] === b[i] && a[i + 1] === b[i + 1] && a[i + 2] === b[i + 2]) continue;
    count += 1;
    const x = (i / 4) % 320;
    const y = Math.floor(i / 4 / 320);
    [x0, y0, x1, y1] = [Math.min(x0, x), Math.min(y0, y), Math.max(x1, x), Math.max(y1, y)];
  }
  return { count, box: count > 0 ? `(${x0}, ${y0}) to (${x1}, ${y1})` : '' };
}

// Waits until the canvas is `pixels` again; '' then, else how many pixels
// differ and where.
async function waitForPixels(page, pixels) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const d = pixelDifference(await canvasPixels(page), pixels);
    if (d.count === 0) return '';
    if (Date.now() > deadline) return `${d.count} pixels differ, ${d.box}`;
    await page.waitForTimeout(25);
  }
}

// What the page shows of a session offered: the Restore button (shown,
// its size) and the status line's standing text.
async function offerShown(page) {
  return page.evaluate(() => {
    const b = document.getElementById('restore');
    const r = b.getBoundingClientRect();
    const box = document.getElementById('status');
    return {
      button: !b.hidden && r.width > 0,
      width: r.width,
      height: r.height,
      standing: box.classList.contains('standing')
        ? document.getElementById('status-standing').textContent
        : '',
    };
  });
}

async function waitForOffer(page) {
  await page.waitForFunction(() => window.paint13Session.looked, null, { timeout: WAIT_MS });
  return offerShown(page);
}

// Closes the page as a killed tab goes: no beforeunload, and the page
// hears neither that it is hidden nor that it is left, so what it kept
// is what it had written by then.
async function killPage(page) {
  await page.evaluate(() => {
    const stop = (e) => e.stopImmediatePropagation();
    window.addEventListener('pagehide', stop, true);
    document.addEventListener('visibilitychange', stop, true);
  });
  await page.close({ runBeforeUnload: false });
}

// A page of the same origin that is not the editor, to look into the
// storage (in a context without service workers: the page's own would
// answer any address of the page with the editor).
async function storagePage(context, url) {
  const page = await context.newPage();
  await page.goto(new URL('icon-192.png', url).href);
  return page;
}

// Picks a colour of the palette bar and paints cells with it, a step
// each, parking the pointer after each: the canvas's pixels after each
// step, and the colour.
const PALETTE_AT = [255 + 4 * 2 + 1, 135 + 4 * 5 + 1];
async function paintSteps(page, cells) {
  await park(page);
  const shots = [await canvasPixels(page)];
  await clickFrame(page, ...PALETTE_AT);
  await park(page);
  shots.push(await canvasPixels(page));
  for (const [cx, cy] of cells) {
    await clickFrame(page, CELL * cx + 1, CELL * cy + 1);
    await park(page);
    shots.push(await canvasPixels(page));
  }
  return shots;
}

// Opens the editor, and waits until it has looked at the sessions kept
// (the page looks at them after its first frame, and offers one).
async function openLooking(context, url) {
  const page = await newPage(context);
  await openPage(page, url);
  await page.waitForFunction(() => window.paint13Session.looked, null, { timeout: WAIT_MS });
  return page;
}

// Waits until `count` pages hold the lock of their session (a page closed
// lets go of its own a moment later); whether they came to that.
async function waitForSessionLocks(look, count) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const held = await look.evaluate(async () => {
      const locks = await navigator.locks.query();
      return locks.held.filter((l) => l.name.startsWith('paint13-session:')).length;
    });
    if (held === count) return true;
    if (Date.now() > deadline) return false;
    await look.waitForTimeout(25);
  }
}

async function recoverSession(browser, url) {
  const viewport = { viewport: DESKTOP, serviceWorkers: 'block' };

  // Killed after painting: the next page offers the session, and Restore
  // brings back the very screen; the kept session is this page's own then.
  {
    const context = await browser.newContext(viewport);
    let page = await openLooking(context, url);
    const offered = await offerShown(page);
    await check(
      !offered.button && offered.standing === '',
      'a first visit offers nothing to restore',
    );
    const shots = await paintSteps(page, [
      [2, 3],
      [5, 1],
    ]);
    // The first rest, the colour picked and two cells painted.
    await check(await waitForStoredRests(page, 4), 'the session is kept as it goes, rest by rest');
    await killPage(page);
    page = await openLooking(context, url);
    const offer = await waitForOffer(page);
    await check(
      offer.button &&
        offer.width >= 44 &&
        offer.height >= 44 &&
        /did not end cleanly/.test(offer.standing) &&
        /Restore/.test(offer.standing),
      `after a killed tab the status names the restore, and its button is there (${offer.width} x ${offer.height}: ${JSON.stringify(offer.standing)})`,
    );
    await keepNotes(page);
    await page.locator('#restore').click();
    await settle(page);
    await park(page);
    const differing = await waitForPixels(page, shots[shots.length - 1]);
    await check(
      differing === '',
      `Restore brings back the screen it was killed on (${differing || 'the same'})`,
    );
    const notes = await waitForNotes(page, 1);
    await check(
      notes.some((n) => n === 'Session restored'),
      `the status says so (${notes.join(' | ')})`,
    );
    const after = await offerShown(page);
    await check(!after.button && after.standing === '', 'and the offer is gone');
    await check(
      await asksBeforeLeaving(page),
      'the picture restored is unsaved: leaving asks first',
    );
    // The restored course is the page's own: undo goes back through it.
    await page.keyboard.press('Control+z');
    await settle(page);
    await park(page);
    const back = await waitForPixels(page, shots[shots.length - 2]);
    await check(
      back === '',
      `Ctrl+Z after it goes back a step of the session restored (${back || 'the same'})`,
    );
    const stored = await storedSessions(page);
    await check(
      stored.length === 1,
      `the session restored is stored once, as this page's own (${stored.length} sessions)`,
    );
    await context.close();
  }

  // Two tabs at once keep two sessions; each later page offers the newest
  // that no page holds: Ctrl+R restores it as the button does.
  {
    const context = await browser.newContext(viewport);
    const first = await openLooking(context, url);
    const firstShots = await paintSteps(first, [[1, 1]]);
    const second = await openLooking(context, url);
    let secondShots = await paintSteps(second, [[7, 2]]);
    await check(
      (await waitForStoredRests(first, 3)) && (await waitForStoredRests(second, 3)),
      'both tabs keep their sessions',
    );
    const both = await storedSessions(second);
    await check(both.length === 2, `two tabs, two sessions stored (${both.length})`);
    // Left unsaved: the browser's question is not asked here, and each
    // page keeps its session as it goes. The second goes on after the
    // first has gone: it is the newest.
    await first.close({ runBeforeUnload: false });
    await clickFrame(second, CELL * 8 + 1, CELL * 2 + 1);
    await park(second);
    secondShots = [...secondShots, await canvasPixels(second)];
    await check(await waitForStoredRests(second, 4), 'the second tab keeps its step after that');
    await second.close({ runBeforeUnload: false });
    const look = await storagePage(context, url);
    await check(await waitForSessionLocks(look, 0), 'closed, the tabs hold their sessions no more');
    const third = await openLooking(context, url);
    const offer = await waitForOffer(third);
    await check(offer.button, 'the next page offers a session');
    await third.locator('#screen').focus();
    await third.keyboard.press('Control+r');
    await settle(third);
    await park(third);
    const newest = await waitForPixels(third, secondShots[secondShots.length - 1]);
    await check(newest === '', `Ctrl+R restores the tab closed last (${newest || 'the same'})`);
    // The third page holds the second's course now; a fourth is offered the first's.
    const fourth = await openLooking(context, url);
    await waitForOffer(fourth);
    await fourth.locator('#restore').click();
    await settle(fourth);
    await park(fourth);
    const older = await waitForPixels(fourth, firstShots[firstShots.length - 1]);
    await check(
      older === '',
      `another page is offered the other session, which no page holds, and restores it (${older || 'the same'})`,
    );
    // A new step lapses the offer; the session stays stored for later.
    await fourth.close({ runBeforeUnload: false });
    await waitForSessionLocks(look, 1);
    const fifth = await openLooking(context, url);
    await check((await waitForOffer(fifth)).button, 'a session is offered again');
    await clickFrame(fifth, ...PALETTE_AT);
    await park(fifth);
    let lapsed = await offerShown(fifth);
    for (const deadline = Date.now() + WAIT_MS; lapsed.button && Date.now() < deadline;) {
      await fifth.waitForTimeout(25);
      lapsed = await offerShown(fifth);
    }
    await check(
      !lapsed.button && lapsed.standing === '',
      'a new step instead lapses the offer: no button, the status as before',
    );
    const sixth = await openLooking(context, url);
    await check(
      (await waitForOffer(sixth)).button,
      'the lapsed session stays stored: a later page offers it',
    );
    await context.close();
  }

  // A session damaged, or of another version, restores what it can and
  // says so.
  {
    const context = await browser.newContext(viewport);
    const page = await openLooking(context, url);
    const shots = await paintSteps(page, [
      [3, 3],
      [4, 4],
    ]);
    await check(await waitForStoredRests(page, 4), 'a session of three steps is kept');
    await killPage(page);
    // (This page looks into the storage: it holds what it is offered,
    // and the cases below are stored under ids of their own, each newer
    // than any other.)
    const look = await openLooking(context, url);
    const kept = (await storedSessions(look)).sort(
      (a, b) => restsIn(b.bytes) - restsIn(a.bytes),
    )[0];
    const records = sessionRecords(kept.bytes);
    const lastRest = records.filter((r) => r.tag === 'R').pop();
    const damaged = kept.bytes.slice();
    damaged[lastRest.at + 5] ^= 0x40; // within its fields: its check fails
    const head = kept.bytes.indexOf(10);
    const otherVersion = [...Buffer.from('paint13 session 1 0.0-other'), ...kept.bytes.slice(head)];
    const cases = [
      ['damaged in its last rest', damaged, /last good part/, shots[shots.length - 2]],
      [
        'cut short in its last rest',
        kept.bytes.slice(0, lastRest.at + 10),
        /last good part/,
        shots[shots.length - 2],
      ],
      ['of another version', otherVersion, /another version/, shots[shots.length - 1]],
    ];
    for (const [i, [what, bytes, said, wanted]] of cases.entries()) {
      await storeSession(look, `case-${i}`, bytes, Date.now() + 1e9 + i);
      const p = await openLooking(context, url);
      await waitForOffer(p);
      await keepNotes(p);
      await p.locator('#restore').click();
      await settle(p);
      await park(p);
      const differing = await waitForPixels(p, wanted);
      const notes = await waitForNotes(p, 1);
      await check(
        differing === '' && notes.some((n) => said.test(n)),
        `a session ${what} restores up to its last good rest and says so (${differing || 'the same'}; ${notes.join(' | ')})`,
      );
      await killPage(p);
    }
    await context.close();
  }

  // A clean end removes the session: the editor ended with nothing
  // unsaved, or the page left with nothing unsaved.
  {
    const context = await browser.newContext(viewport);
    const page = await openLooking(context, url);
    await paintSteps(page, [[6, 6]]);
    await page.keyboard.press('s');
    await typeLine(page, 'clean.pic');
    await check(await waitForListed(page, 'clean.pic'), 'S saves clean.pic');
    await check(await waitForStoredRests(page, 3), 'the session is kept');
    await page.keyboard.press('Escape');
    await check(await waitForEnded(page), 'Esc ends the editor at once, nothing being unsaved');
    const look = await storagePage(context, url);
    let gone = await storedSessions(look);
    for (const deadline = Date.now() + WAIT_MS; gone.length > 0 && Date.now() < deadline;) {
      await look.waitForTimeout(50);
      gone = await storedSessions(look);
    }
    await check(gone.length === 0, `the clean end removes the session (${gone.length} left)`);
    const left = await openLooking(context, url);
    await paintSteps(left, [[6, 7]]);
    await left.keyboard.press('Control+z');
    await left.keyboard.press('Control+z');
    await settle(left);
    await settle(left);
    await check(
      (await storedSessions(look)).length === 1 && !(await asksBeforeLeaving(left)),
      'a page that undid its every step keeps its session, nothing unsaved',
    );
    // Left with nothing unsaved, the session goes: at once, or, should the
    // page go before that is stored, when the next page starts.
    await left.close({ runBeforeUnload: false });
    await waitForSessionLocks(look, 1);
    const next = await openLooking(context, url);
    gone = await storedSessions(look);
    for (const deadline = Date.now() + WAIT_MS; gone.length !== 1 && Date.now() < deadline;) {
      await look.waitForTimeout(50);
      gone = await storedSessions(look);
    }
    await check(
      gone.length === 1 && !(await offerShown(next)).button,
      `leaving with nothing unsaved removes the session: the next page offers nothing and keeps its own alone (${gone.length} stored)`,
    );
    await check(
      (await listedFiles(next)).every((n) => !/session/.test(n)),
      'the file list shows no session',
    );
    await context.close();
  }
}

// --- The end with the picture unsaved ----------------------------------------------

// Whether the page stands on the editor's last screen, waiting: the status
// says that the editor ended without saving and that Ctrl+Z (or Undo)
// goes back, and the end is not shown.
async function endWaitShown(page) {
  return page.evaluate(() => {
    const box = document.getElementById('status');
    const text = box.classList.contains('standing')
      ? document.getElementById('status-standing').textContent
      : '';
    return {
      text,
      waiting:
        /ended without saving/.test(text) &&
        /Ctrl\+Z/.test(text) &&
        /Undo/.test(text) &&
        document.getElementById('ended').hidden,
    };
  });
}

async function waitForEndWait(page) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const shown = await endWaitShown(page);
    if (shown.waiting || Date.now() > deadline) return shown;
    await page.waitForTimeout(25);
  }
}

async function unsavedEndSession(browser, url) {
  const context = await browser.newContext({ viewport: DESKTOP });
  const page = await openLooking(context, url);
  const shots = await paintSteps(page, [[2, 2]]);
  const painted = shots[shots.length - 1];
  // The ways to end the editor, each with the picture unsaved, and the
  // way back each time.
  const ends = [
    ['E', 'e', 'Control+z'],
    ['Esc held', 'Escape', '#undo'],
  ];
  for (const [how, key, back] of ends) {
    await page.keyboard.down(key);
    const waiting = await waitForEndWait(page);
    await check(
      waiting.waiting,
      `${how} with the picture unsaved: the page waits (${JSON.stringify(waiting.text)})`,
    );
    await check(
      pixelsDiffering(await canvasPixels(page), painted) === 0,
      `${how}: the last screen stays`,
    );
    // Nothing else reaches the editor meanwhile: N opens no prompt, a
    // click paints nothing; the key held still repeating ends nothing.
    await page.keyboard.down(key);
    await page.keyboard.up(key);
    await page.keyboard.press('n');
    await clickFrame(page, CELL * 9 + 1, CELL * 9 + 1);
    await page.waitForTimeout(200);
    await check(
      (await endWaitShown(page)).waiting &&
        pixelsDiffering(await canvasPixels(page), painted) === 0 &&
        (await page.evaluate(() => window.paint13ExitStatus)) === undefined,
      `${how}: keys and clicks meanwhile do nothing, nor the key repeating`,
    );
    if (back.startsWith('#')) await page.locator(back).click();
    else await page.keyboard.press(back);
    await settle(page);
    await park(page);
    const differing = await waitForPixels(page, painted);
    const after = await endWaitShown(page);
    await check(
      differing === '' && !after.waiting && after.text === '',
      `${back === '#undo' ? 'the Undo button' : 'Ctrl+Z'} goes back to the picture (${differing || 'the same'})`,
    );
  }
  // The editor goes on from there: a cell more, then the end, and Enter ends it.
  await clickFrame(page, CELL * 4 + 1, CELL * 4 + 1);
  await park(page);
  const more = await canvasPixels(page);
  await check(pixelsDiffering(more, painted) > 0, 'painting goes on after it');
  await page.keyboard.press('e');
  await check((await waitForEndWait(page)).waiting, 'E again: the page waits');
  await page.keyboard.press('Enter');
  await check(await waitForEnded(page), 'Enter ends it as the page ends');
  await check(
    (await page.evaluate(() => window.paint13ExitStatus)) === 0,
    "with the editor's status 0",
  );
  // Nothing unsaved: the end comes at once.
  const fresh = await openLooking(context, url);
  await park(fresh);
  await fresh.keyboard.press('e');
  await check(await waitForEnded(fresh), 'nothing unsaved: E ends the editor at once');
  await context.close();
}

// --- A run again hands control back to the browser ---------------------------------

async function replaySession(browser, url) {
  const context = await browser.newContext({ viewport: DESKTOP });
  const page = await openLooking(context, url);
  const shots = await paintSteps(page, [
    [1, 1],
    [2, 1],
    [3, 1],
  ]);
  const before = await statusLine(page);
  // The page goes to the browser at every chance during the run again of
  // an undo. A timer set as the run again starts runs before it ends;
  // Tab pressed then (a switch of the format, a step) reaches the editor
  // after it, not amid it.
  await page.evaluate(() => {
    Module.paint13ReplaySliceMs = 0;
    window.replayMarks = [];
    Module.onReplay = (started) => {
      window.replayMarks.push(started ? 'started' : 'over');
      if (!started) return;
      setTimeout(() => {
        window.replayMarks.push(Module.paint13Replaying ? 'timer amid it' : 'timer after it');
        const screen = document.getElementById('screen');
        for (const type of ['keydown', 'keyup']) {
          screen.dispatchEvent(
            new KeyboardEvent(type, { key: 'Tab', code: 'Tab', bubbles: true, cancelable: true }),
          );
        }
      }, 0);
    };
  });
  await page.keyboard.press('Control+z');
  await page.waitForFunction(() => window.replayMarks.includes('over'), null, { timeout: WAIT_MS });
  await settle(page);
  await park(page);
  const marks = await page.evaluate(() => window.replayMarks.join(', '));
  await check(
    marks.startsWith('started, timer amid it, over'),
    `a timer set as an undo's run again starts runs before it ends (${marks})`,
  );
  const after = await waitForStatus(page, (l) => l.text.includes('BMP'));
  await check(
    before.text.includes('PIC') && after.text.includes('BMP'),
    `Tab pressed amid it switches the format after it (${before.text} | ${after.text})`,
  );
  // Back before the Tab and the last cell: the undo took that cell off.
  await page.evaluate(() => {
    Module.onReplay = null;
  });
  await page.keyboard.press('Control+z');
  await settle(page);
  await park(page);
  const differing = await waitForPixels(page, shots[shots.length - 2]);
  await check(
    differing === '',
    `the undo took the last cell off, as asked (${differing || 'the same'})`,
  );
  await context.close();
}

async function say(page, text) {
  await page.evaluate((t) => {
    document.getElementById('message').textContent = t;
  }, text);
}

const parts = new Map([
  ['desktop', desktopSteps],
  ['status', statusSteps],
  ['pictures', pictureSteps],
  ['touch', touchSteps],
  ['phones', phoneSteps],
  ['scales', alone('whole device pixels at each scale', scaleSession)],
  ['end', alone('the editor ends with its message', endMessageSession)],
  ['offline', alone('installable, and offline after one visit', offlineSession)],
  ['files', alone('names stay in the folder; a refused file is told; a long paste', filesSession)],
  ['undo', alone('undo and redo by keys and buttons; leaving asks while unsaved', undoSession)],
  ['recover', alone('the session kept in the browser, offered and restored', recoverSession)],
  ['unsaved', alone('ended unsaved, the page waits on the last screen', unsavedEndSession)],
  ['replay', alone('a run again hands control back to the browser', replaySession)],
]);

// WEB_TEST_ONLY names some of the parts (desktop, status, pictures, touch,
// phones, scales, end, offline, files, undo, recover, unsaved, replay;
// several with commas or spaces) to run
// those alone.
const only = (process.env.WEB_TEST_ONLY || '').split(/[ ,]+/).filter(Boolean);
const unknown = only.filter((name) => !parts.has(name));
if (unknown.length > 0) {
  console.error(
    `web_e2e: no part named ${unknown.join(', ')} (WEB_TEST_ONLY); the parts are ${[...parts.keys()].join(', ')}`,
  );
  process.exit(2);
}

async function runPart(name, steps, shared) {
  const state = { ...shared };
  for (let i = 0; i < steps.length; i++) {
    const [stepName, step] = steps[i];
    currentStep = `${name}: ${stepName}`;
    console.log(`-- ${currentStep}`);
    try {
      await step(state);
    } catch (e) {
      await check(false, `the step ran to its end (${e && e.stack ? e.stack : e})`);
      notRun.push(...steps.slice(i + 1).map(([n]) => `${name}: ${n}`));
      break;
    }
  }
  currentStep = '';
}

const served = await servePage(pageFolder);
const url = served.url;
const launchOptions = {
  executablePath: chromiumPath,
  headless: true,
  args: [
    '--headless',
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--force-color-profile=srgb',
  ],
};
const browser = await chromium.launch(launchOptions);
try {
  for (const [name, steps] of parts) {
    if (only.length > 0 && !only.includes(name)) continue;
    await runPart(name, steps, { browser, url, served });
  }
} finally {
  await browser.close();
  served.server.close();
}
if (failedSteps.length > 0) console.log(`failed steps: ${failedSteps.join('; ')}`);
if (notRun.length > 0) console.log(`steps not run: ${notRun.join('; ')}`);
console.log(`${passed} passed, ${failed} failed`);
if (passed + failed === 0) console.log('web_e2e: FAIL no check ran');
process.exit(failed === 0 && passed > 0 ? 0 : 1);
