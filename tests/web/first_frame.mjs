// The page's first frame against a minimal canvas page (minimal_canvas.html),
// measured in one browser: each page opened afresh, in a new browser
// context as on a first visit, and reloaded once (its service worker and
// its storage then in place), the two pages in turn, `runs` times; the
// medians and their ratios. With `emptyUrl`, a third page is measured in
// turn with them: an empty program of the page's toolchain and runtime
// (bench/web_empty_program). Each page notes the time of its first frame in
// window.paint13FirstFrameMs (milliseconds since it began to load).
//
// As a program (the benchmark bench/web_first_frame.sh runs it):
//   node first_frame.mjs PAGE_FOLDER [CHROMIUM] [RUNS] [EMPTY_PROGRAM_FOLDER]
// prints the figures as `name value` lines, then the description.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const WAIT_MS = 20000;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function firstFrame(page) {
  await page.waitForFunction(() => window.paint13FirstFrameMs !== undefined, null, {
    timeout: WAIT_MS,
  });
  return page.evaluate(() => window.paint13FirstFrameMs);
}

export async function measureFirstFrames(browser, pageUrl, minimalUrl, runs, emptyUrl = null) {
  const pages = [
    ['minimal', minimalUrl],
    ['page', pageUrl],
  ];
  if (emptyUrl) pages.push(['empty', emptyUrl]);
  const times = {};
  for (const [which] of pages) {
    times[which] = [];
    times[`${which}Reload`] = [];
  }
  for (let i = 0; i < runs; i++) {
    for (const [which, address] of pages) {
      const context = await browser.newContext({ viewport: { width: 1100, height: 760 } });
      const page = await context.newPage();
      await page.goto(address);
      times[which].push(await firstFrame(page));
      await page.waitForTimeout(300);
      await page.reload();
      times[`${which}Reload`].push(await firstFrame(page));
      await context.close();
    }
  }
  const m = { runs, times };
  for (const name of Object.keys(times)) m[name] = median(times[name]);
  return m;
}

export function describeFirstFrames(m) {
  const ms = (v) => v.toFixed(1);
  const lines = [
    `first frame, median of ${m.runs} first visits: the page ${ms(m.page)} ms, a minimal canvas page ` +
      `${ms(m.minimal)} ms: ${(m.page / m.minimal).toFixed(2)} times (reloads: ${ms(m.pageReload)} and ` +
      `${ms(m.minimalReload)} ms, ${(m.pageReload / m.minimalReload).toFixed(2)} times)`,
  ];
  if (m.empty !== undefined) {
    lines.push(
      `the toolchain's empty program ${ms(m.empty)} ms: ${(m.empty / m.minimal).toFixed(2)} times the ` +
        `minimal page; the page ${(m.page / m.empty).toFixed(2)} times it`,
    );
  }
  lines.push(
    `first visits: ${Object.keys(m.times)
      .filter((k) => !k.endsWith('Reload'))
      .map((k) => `${k} ${m.times[k].map((t) => t.toFixed(0)).join(' ')}`)
      .join('; ')}`,
  );
  return lines;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, chromiumPath = '/usr/bin/chromium', runsText = '9', emptyFolder] =
    process.argv.slice(2);
  const isPage = (f) => f && fs.existsSync(path.join(f, 'index.html'));
  if (
    !isPage(folder) ||
    !/^[1-9][0-9]*$/.test(runsText) ||
    (emptyFolder !== undefined && !isPage(emptyFolder))
  ) {
    console.error(
      'usage: node first_frame.mjs PAGE_FOLDER [CHROMIUM] [RUNS] [EMPTY_PROGRAM_FOLDER]',
    );
    process.exit(2);
  }
  const { chromium } = await import('playwright-core');
  const { servePage } = await import('./page_server.mjs');
  const served = await servePage(folder);
  const servedEmpty = emptyFolder === undefined ? null : await servePage(emptyFolder);
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: [
      '--headless',
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  try {
    const m = await measureFirstFrames(
      browser,
      served.url,
      served.url + 'minimal_canvas.html',
      Number(runsText),
      servedEmpty && servedEmpty.url,
    );
    for (const key of Object.keys(m.times)) console.log(`${key} ${m[key].toFixed(1)}`);
    for (const line of describeFirstFrames(m)) console.log(`# ${line}`);
  } finally {
    await browser.close();
    served.server.close();
    if (servedEmpty) servedEmpty.server.close();
  }
}
