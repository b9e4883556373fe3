// The web page end to end, in Debian's Chromium driven by playwright-core:
// paints with the mouse and both colour bars, makes a new canvas with N,
// switches the format with Tab, saves with S, reloads the page and loads
// the picture again with L; downloads it from the page's file list, adds
// it back with the file button and by dropping it, and loads those; saves
// and adds files with names beyond ASCII (grün.pic, café.pic) and loads
// one by typing its name, and sees the note on a name the editor cannot
// type (€.bmp); pastes a name into the Save prompt; ends the editor with
// Esc. Every expected colour is read from the editor's own screen (the
// colour bars, an empty cell, the gaps between cells).
// Also measures the time to the first frame and the page's CPU use while
// it idles, and prints both (they are reported, not checked).
//
// Usage: node web_e2e_test.mjs PAGE_FOLDER [CHROMIUM]
// PAGE_FOLDER holds the built page (build-web/web); CHROMIUM defaults to
// the chromium on PATH.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { chromium } from 'playwright-core';

const pageFolder = process.argv[2];
const chromiumPath = process.argv[3] || whichChromium();
if (!pageFolder || !fs.existsSync(path.join(pageFolder, 'index.html'))) {
  console.error('usage: node web_e2e_test.mjs PAGE_FOLDER [CHROMIUM] (PAGE_FOLDER with index.html)');
  process.exit(2);
}

const WAIT_MS = 20000;  // the longest wait for the page to show something
const CELL = 4;         // a canvas cell on the screen: a 3 x 3 square and a gap
const PREVIEW_X = 202;  // the picture at its real size, top left
const PREVIEW_Y = 0;
const PARK = [120, 100];  // an empty part of the screen, for the pointer

// With WEB_TEST_SHOTS set to a folder, each failed check leaves a
// screenshot of the page there.
const shots = process.env.WEB_TEST_SHOTS;
let currentPage = null;
let passed = 0;
let failed = 0;

async function check(ok, what) {
  if (ok) {
    passed += 1;
    console.log(`ok   ${what}`);
  } else {
    failed += 1;
    console.log(`FAIL ${what}`);
    if (shots && currentPage) {
      const file = path.join(shots, `fail-${failed}.png`);
      await currentPage.screenshot({ path: file }).then(() => console.log(`     screenshot: ${file}`), () => {});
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

// --- A static file server for the page, on the loopback address ----------

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
};
const requested = [];

function serve(folder) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    if (name.endsWith('/')) name += 'index.html';
    requested.push(name);
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {
        'content-type': TYPES[path.extname(file)] || 'application/octet-stream',
        'cache-control': 'no-store',
      });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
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
  for (let cy = 0; cy < cells.length; cy++) {
    for (let cx = 0; cx < cells[cy].length; cx++) {
      if (!squareIs(s, cx, cy, cells[cy][cx])) return false;
      if (!same(s.at(PREVIEW_X + cx, PREVIEW_Y + cy), cells[cy][cx])) return false;
      if (!same(s.at(CELL * cx + 3, CELL * cy + 3), gap)) return false;
    }
  }
  const w = cells[0].length;
  const h = cells.length;
  // Nothing past the picture's right and bottom edges.
  return squareIs(s, w, 0, gap) && squareIs(s, 0, h, gap) &&
      !same(s.at(PREVIEW_X + w, PREVIEW_Y), cells[0][w - 1]) &&
      !same(s.at(PREVIEW_X, PREVIEW_Y + h), cells[h - 1][0]);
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
  return [b.x + (x + 0.5) * b.width / 320, b.y + (y + 0.5) * b.height / 200];
}

// Waits until the editor has taken every input given so far: it counts
// its waits for a frame, and waits only when an input of its loop has
// nothing new. Three waits more mean the loop has gone round once idle
// (after whatever the input set off, such as the pause when a defined
// colour is picked). Every click is followed by this, so that a check
// sees what the click did (the clicks need no wait between them: the page
// queues its input, and the editor sees each press where it happened).
async function settle(page) {
  const start = await page.evaluate(() => Module.paint13FrameWaits || 0);
  await page.waitForFunction((n) => (Module.paint13FrameWaits || 0) >= n + 3, start, { timeout: WAIT_MS });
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
        screen.dispatchEvent(new KeyboardEvent(type, { key, code: '', bubbles: true, cancelable: true }));
      }
    }, ch);
  }
}

async function typeLine(page, text) {
  await typeText(page, text);
  await page.keyboard.press('Enter');
  await settle(page);
}

async function openPage(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.paint13FirstFrameMs !== undefined, null, { timeout: WAIT_MS });
  return page.evaluate(() => window.paint13FirstFrameMs);
}

async function listedFiles(page) {
  return page.$$eval('#file-list a', (links) => links.map((a) => a.textContent));
}

async function waitForListed(page, name) {
  try {
    await page.waitForFunction(
        (n) => Array.from(document.querySelectorAll('#file-list a')).some((a) => a.textContent === n),
        name, { timeout: WAIT_MS });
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

// --- The test -------------------------------------------------------------

async function run(page, url) {
  const firstFrames = [];
  firstFrames.push(await openPage(page, url));

  // The canvas: a whole-number scale, the largest that fits, crisp.
  const layout = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const a = document.getElementById('screen-area');
    const st = getComputedStyle(c);
    return { w: c.clientWidth, h: c.clientHeight, areaW: a.clientWidth, areaH: a.clientHeight,
             rendering: st.imageRendering, cursor: st.cursor };
  });
  const scale = layout.w / 320;
  await check(Number.isInteger(scale) && scale >= 1 && layout.h === 200 * scale,
      `the canvas is scaled by a whole number (${layout.w} x ${layout.h})`);
  await check(320 * (scale + 1) > layout.areaW || 200 * (scale + 1) > layout.areaH,
      `the scale ${scale} is the largest that fits ${layout.areaW} x ${layout.areaH}`);
  await check(layout.rendering === 'pixelated', `image-rendering is ${layout.rendering}`);
  await check(layout.cursor === 'none', 'the host pointer is hidden over the canvas (the editor draws its own)');

  await park(page);
  let s = await screen(page);
  const empty = s.at(0, 0);  // an empty cell
  const gap = s.at(3, 3);    // between the cells
  await check(!same(empty, gap), `cells (${show(empty)}) stand out from the gaps (${show(gap)})`);
  await check(showsPicture(s, grid(20, 20, empty), gap), 'the editor starts with an empty 20 x 20 picture');

  // The pointer: our arrow follows the mouse over the frame.
  const arrowAt = s.at(PARK[0] + 1, PARK[1] + 3);
  await check(!same(arrowAt, s.at(PARK[0] + 30, PARK[1] + 3)), 'the pointer is drawn where the mouse is');

  // The palette bar: 16 x 16 colours of 4 x 4 pixels from (255, 135).
  const paletteAt = [255 + 4 * 2 + 1, 135 + 4 * 5 + 1];
  const p = s.at(...paletteAt);
  // The bar of defined colours: 4 x 4 colours of 16 x 16 pixels from (256, 72).
  const definedAt = [256 + 16 * 1 + 8, 72 + 16 * 2 + 8];
  const q = s.at(...definedAt);
  await check(!same(p, empty) && !same(q, empty) && !same(p, q),
      `two colours to paint with: ${show(p)} and ${show(q)}`);

  await clickFrame(page, ...paletteAt);
  await clickFrame(page, CELL * 2 + 1, CELL * 3 + 1);
  await park(page);
  const painted = grid(20, 20, empty);
  painted[3][2] = p;
  await check(await waitForScreen(page, (sc) => showsPicture(sc, painted, gap)),
      'a colour from the palette bar paints cell (2, 3) and its pixel in the small picture');

  await clickFrame(page, ...definedAt);
  await clickFrame(page, CELL * 4 + 1, CELL * 1 + 1);
  await park(page);
  painted[1][4] = q;
  await check(await waitForScreen(page, (sc) => showsPicture(sc, painted, gap)),
      'a defined colour paints cell (4, 1)');

  // Input in order: two clicks back to back, with no wait between them
  // (within one animation frame, as automation gives them), pick the
  // colour and then paint with it; a held-button drag across ten cells,
  // however fast, paints all ten.
  {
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
    await check(await waitForScreen(page, (sc) => showsPicture(sc, painted, gap)),
        'two clicks back to back pick and then paint cell (6, 6); a fast drag paints cells (0-9, 8)');
  }

  // The Screenshot button downloads the frame (320 x 200, indexed, 5:6
  // pixels) and its 4:3 copy (1600 x 1200).
  {
    const shots = [];
    const listener = (d) => shots.push(d);
    page.on('download', listener);
    await page.locator('#screenshot').click();
    const deadline = Date.now() + WAIT_MS;
    while (shots.length < 2 && Date.now() < deadline) await page.waitForTimeout(25);
    page.off('download', listener);
    const names = shots.map((d) => d.suggestedFilename()).sort();
    await check(names.join(' ') === 'paint13-0001-4x3.png paint13-0001.png',
        `the Screenshot button downloads two pictures (${names.join(', ')})`);
    const pngs = {};
    for (const d of shots) pngs[d.suggestedFilename()] = fs.readFileSync(await d.path());
    const header = (png) => png && png.length > 33 && png.toString('latin1', 1, 4) === 'PNG' &&
        png.toString('latin1', 12, 16) === 'IHDR' ? {
          w: png.readUInt32BE(16), h: png.readUInt32BE(20), depth: png[24], type: png[25],
          phys: (() => {
            const at = png.indexOf('pHYs', 0, 'latin1');
            return at < 0 ? null : [png.readUInt32BE(at + 4), png.readUInt32BE(at + 8), png[at + 12]];
          })(),
        } : null;
    const frame = header(pngs['paint13-0001.png']);
    const big = header(pngs['paint13-0001-4x3.png']);
    await check(frame && frame.w === 320 && frame.h === 200 && frame.depth === 8 && frame.type === 3 &&
        frame.phys && frame.phys[0] * 5 === frame.phys[1] * 6 && frame.phys[2] === 0,
        `the frame is 320 x 200, 8-bit indexed, its pixels 5 wide to 6 tall (${JSON.stringify(frame)})`);
    await check(big && big.w === 1600 && big.h === 1200 && big.type === 3,
        `the copy is 1600 x 1200, indexed (${JSON.stringify(big)})`);
    await check(await page.evaluate(() => document.activeElement && document.activeElement.id === 'screen'),
        'the focus goes back to the editor after the button');
  }

  // The Record button downloads the session so far as a script.
  {
    const download = page.waitForEvent('download', { timeout: WAIT_MS });
    await page.locator('#record').click();
    const d = await download;
    const text = fs.readFileSync(await d.path(), 'utf8');
    const lines = text.split('\n');
    await check(d.suggestedFilename() === 'paint13-session.script' && lines[0].startsWith('# ') &&
        lines.includes('press left') &&
        lines.includes('shot now paint13-0001.png') && lines.some((l) => l.startsWith('# t=')) &&
        lines.some((l) => l.startsWith('passes ')),
        `the Record button downloads the session as a script (${lines.length} lines)`);
  }

  // N with a size: the prompt box shows, then the new canvas.
  const beforePrompt = await screen(page);
  await page.keyboard.press('n');
  await check(await waitForScreen(page, (sc) => !same(sc.at(100, 60), beforePrompt.at(100, 60)) &&
                                          !same(sc.at(150, 140), beforePrompt.at(150, 140))),
      'N opens the size prompt');
  await typeLine(page, '5');
  await typeLine(page, '4');
  await park(page);
  await check(await waitForScreen(page, (sc) => showsPicture(sc, grid(5, 4, empty), gap)),
      'N, 5, 4 makes an empty 5 x 4 canvas (squares at x 0-18, y 0-14; small picture at 202-206, 0-3)');

  // Paint on it: q at (1, 1), p at (3, 2).
  const picture = grid(5, 4, empty);
  await clickFrame(page, ...definedAt);
  await clickFrame(page, CELL * 1 + 1, CELL * 1 + 1);
  picture[1][1] = q;
  await clickFrame(page, ...paletteAt);
  await clickFrame(page, CELL * 3 + 1, CELL * 2 + 1);
  picture[2][3] = p;
  await park(page);
  await check(await waitForScreen(page, (sc) => showsPicture(sc, picture, gap)), 'the 5 x 4 canvas takes paint');

  // Tab switches the format on the key line, and the focus stays on the editor.
  const typeWord = (sc) => {
    const out = [];
    for (let y = 190; y < 200; y++) for (let x = 160; x < 200; x++) out.push(sc.at(x, y).join(','));
    return out.join(' ');
  };
  const format0 = typeWord(await screen(page));
  await page.keyboard.press('Tab');
  await check(await waitForScreen(page, (sc) => typeWord(sc) !== format0), 'Tab changes the format on the key line');
  await check(await page.evaluate(() => document.activeElement && document.activeElement.id === 'screen'),
      'the focus stays on the editor after Tab');
  await page.keyboard.press('Tab');
  await check(await waitForScreen(page, (sc) => typeWord(sc) === format0), 'Tab again brings the first format back');

  // S saves; the page lists the file.
  await page.keyboard.press('s');
  await typeLine(page, 'web1');
  await park(page);
  await check(await waitForScreen(page, (sc) => showsPicture(sc, picture, gap)), 'the editor shows the picture after S');
  await check(await waitForListed(page, 'web1'), 'the saved file is listed on the page');

  // A reload starts the editor afresh; the file is still there and loads.
  await page.reload();
  await page.waitForFunction(() => window.paint13FirstFrameMs !== undefined, null, { timeout: WAIT_MS });
  firstFrames.push(await page.evaluate(() => window.paint13FirstFrameMs));
  await park(page);
  await check(await waitForScreen(page, (sc) => showsPicture(sc, grid(20, 20, empty), gap)),
      'after a reload the editor starts with an empty picture again');
  await check(await waitForListed(page, 'web1'), 'the saved file is still listed after the reload');
  await check(await load(page, 'web1', picture, gap), 'L web1 loads the saved cells after the reload');

  // The download link gives the file's bytes.
  const download = page.waitForEvent('download', { timeout: WAIT_MS });
  await page.locator('#file-list a', { hasText: 'web1' }).click();
  const saved = fs.readFileSync(await (await download).path());
  const kept = Buffer.from(await page.evaluate(() => Array.from(Module.paint13Files.read('web1'))));
  await check(saved.length > 0 && saved.equals(kept), `the download link gives the saved file (${saved.length} bytes)`);

  // The file button and a drop put files in the editor's folder under their names.
  await page.setInputFiles('#add-file', { name: 'copy1', mimeType: 'application/octet-stream', buffer: saved });
  await check(await waitForListed(page, 'copy1'), 'a file picked with the file button is listed');
  await page.evaluate((bytes) => {
    const dt = new DataTransfer();
    dt.items.add(new File([new Uint8Array(bytes)], 'dropped1'));
    for (const type of ['dragenter', 'dragover', 'drop']) {
      document.getElementById('screen').dispatchEvent(
          new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true }));
    }
  }, Array.from(saved));
  await check(await waitForListed(page, 'dropped1'), 'a file dropped on the page is listed');

  await page.locator('#screen').focus();
  await check(await newCanvas(page, 3, 2, empty, gap), 'N, 3, 2 makes an empty 3 x 2 canvas');
  await check(await load(page, 'copy1', picture, gap), 'L copy1 loads the file added with the file button');

  await page.reload();
  await page.waitForFunction(() => window.paint13FirstFrameMs !== undefined, null, { timeout: WAIT_MS });
  firstFrames.push(await page.evaluate(() => window.paint13FirstFrameMs));
  const names = await listedFiles(page);
  await check(['copy1', 'dropped1', 'web1'].every((n) => names.includes(n)),
      `the added files are kept too (${names.join(', ')})`);
  await check(await load(page, 'dropped1', picture, gap), 'L dropped1 loads the dropped file after a reload');

  // Names beyond ASCII: a save under a typed name keeps it in UTF-8.
  await page.keyboard.press('s');
  await typeLine(page, 'grün.pic');
  await park(page);
  await check(await waitForListed(page, 'grün.pic'), 'a picture saved as grün.pic is listed under that name');
  const gruenDownload = page.waitForEvent('download', { timeout: WAIT_MS });
  await page.locator('#file-list a', { hasText: 'grün.pic' }).click();
  await check((await gruenDownload).suggestedFilename() === 'grün.pic', 'its download keeps the name grün.pic');

  // A file added as café.pic loads by typing its name; €.bmp cannot be typed.
  await page.setInputFiles('#add-file', [
    { name: 'café.pic', mimeType: 'application/octet-stream', buffer: saved },
    { name: '€.bmp', mimeType: 'application/octet-stream', buffer: saved },
  ]);
  await check(await waitForListed(page, 'café.pic') && await waitForListed(page, '€.bmp'),
      'files added as café.pic and €.bmp are listed under their names');
  const notes = await page.$$eval('#file-list li', (items) => Object.fromEntries(items.map((li) =>
      [li.querySelector('a').textContent, (li.querySelector('.note') || { textContent: '' }).textContent])));
  await check(/cannot be typed/.test(notes['€.bmp'] || ''), `€.bmp is listed with a note that its name cannot be typed (${notes['€.bmp']})`);
  await check(notes['café.pic'] === '' && notes['grün.pic'] === '' && notes.web1 === '',
      'café.pic, grün.pic and web1 have no such note');
  await page.locator('#screen').focus();
  await check(await newCanvas(page, 3, 2, empty, gap), 'N, 3, 2 makes an empty 3 x 2 canvas again');
  await check(await load(page, 'café.pic', picture, gap), 'L café.pic (é typed) loads the file added as café.pic');

  // Paste: the first line of the text pasted is typed, its characters
  // outside code page 437 left out; Ctrl+V itself never reaches the editor
  // (its 16h would make the name one that cannot be saved).
  await page.keyboard.press('s');
  await page.keyboard.press('Control+V');
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', 'pas€ted-ü.pic\r\nsecond line');
    document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  });
  // The text is typed as fast as the editor reads it; Enter comes after.
  await settle(page);
  await page.keyboard.press('Enter');
  await settle(page);
  await park(page);
  await check(await waitForListed(page, 'pasted-ü.pic'),
      `S, Ctrl+V, text pasted and Enter save under the pasted name (${(await listedFiles(page)).join(', ')})`);

  // Idle: the editor waits in its loop.
  await park(page);
  await page.waitForTimeout(1000);
  const idle = await measureIdle(page, 10);

  // Esc ends the editor.
  await page.keyboard.press('Escape');
  try {
    await page.locator('#ended').waitFor({ state: 'visible', timeout: WAIT_MS });
    await check((await page.locator('#ended').innerText()).includes('The editor has ended'),
        'Esc ends the editor and the page says so');
  } catch {
    await check(false, 'Esc ends the editor and the page says so');
  }

  const outside = requested.filter((n) => !['/index.html', '/paint13_page.js', '/paint13.js', '/paint13.wasm'].includes(n));
  await check(outside.length === 0, `the page asks for nothing but its own four files${outside.length ? ': ' + outside.join(', ') : ''}`);

  console.log(`web_e2e: first frame ${firstFrames.map((ms) => ms.toFixed(0)).join(', ')} ms after the page began to load (first visit, reloads)`);
  console.log(`web_e2e: idle over ${idle.wall.toFixed(1)} s: renderer main thread busy ${(100 * idle.mainThread).toFixed(2)} %, ` +
      `all browser processes ${(100 * idle.processes).toFixed(2)} % of one core`);
}

const server = await serve(pageFolder);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: chromiumPath,
  headless: true,
  args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
try {
  const context = await browser.newContext({ viewport: { width: 1100, height: 760 }, acceptDownloads: true });
  const page = await context.newPage();
  currentPage = page;
  page.on('pageerror', (e) => console.log(`page error: ${e.stack || e}`));
  page.on('console', (m) => {
    // (Chromium advises on the test's own repeated canvas reads; not the page's business.)
    if ((m.type() === 'error' || m.type() === 'warning') && !m.text().includes('willReadFrequently')) {
      console.log(`page console: ${m.text()}`);
    }
  });
  await run(page, url);
} catch (e) {
  await check(false, `the test ran to its end (${e && e.stack ? e.stack : e})`);
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
