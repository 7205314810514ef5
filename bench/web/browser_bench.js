// Times the browser edition in headless chromium: how soon the page is
// usable (menu bar shown, program waiting for input) after navigation
// starts, and the 24-megapixel photo's Open, Invert, Color to Grayscale and
// True to 256, each from the menu click until the program waits again (the
// whole command: reading c:\test.bmp, the operation, writing its file, the
// device bitmap and the canvas, storing the file written) and until the
// frame with the new picture was painted; and the longest task (the page
// unresponsive) during the command: in all, until the drive starts storing
// what it wrote, and while it stores; and how long the storing takes; then the same commands again with the
// inspector's panel shown (its counts and panes made as each command ends),
// and how long showing the panel takes (F2 until the next frame); then Open
// in a fresh page left idle for 2 s first. With GRAY.bmp, then Histogram
// Equalization of it (timed from the dialog's OK), twice with the panel
// hidden and twice shown (the second over the first's result), and Contrast
// Stretching. Prints
// medians over RUNS fresh pages.
//
//   node browser_bench.js URL PHOTO.bmp RUNS PROFILE_DIR [GRAY.bmp]
'use strict';

const puppeteer = require('puppeteer-core');

const [url, photo, runsText, profile, gray] = process.argv.slice(2);
const runs = Number(runsText) || 5;
const SETTLE_MS = 2000;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Records when the main window's aria-busy changes, from the start; when the
// drive starts storing; when a frame after each putImageData began (the
// pixels painted); the long tasks.
function watchBusy() {
  window.busyTimes = [];
  window.savingTimes = [];
  window.paintedTimes = [];
  window.longTasks = [];
  new MutationObserver((records) => {
    for (const r of records) {
      if (r.attributeName === 'aria-busy' && r.target.id === 'main-window')
        window.busyTimes.push([r.target.getAttribute('aria-busy'), performance.now()]);
      if (r.attributeName === 'data-drive' && r.target === document.body && document.body.dataset.drive === 'saving')
        window.savingTimes.push(performance.now());
    }
  }).observe(document, { attributes: true, subtree: true, attributeFilter: ['aria-busy', 'data-drive'] });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    requestAnimationFrame(() => window.paintedTimes.push(performance.now()));
  };
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.longTasks.push([e.startTime, e.duration]);
  }).observe({ type: 'longtask', buffered: true });
}

const clearRecords = (page) => page.evaluate(() => {
  window.busyTimes = [];
  window.savingTimes = [];
  window.paintedTimes = [];
  window.longTasks = [];
  return performance.now();
});

// { idle, painted, longest, working, storing, stored }: ms from the click
// (for a command with a dialog, from its OK, its fields given by texts)
// until the program waits again, until the last frame with new pixels, and
// the longest task between: in all, before the drive starts storing, and
// from then on; and how long the storing took.
async function timeCommand(page, title, item, texts) {
  let start = await clearRecords(page);
  const titleButton = await page.$(`[role="menubar"] ::-p-aria([name="${title}"][role="menuitem"])`);
  await titleButton.click();
  const menu = await page.$(`[role="menu"][aria-labelledby="${await titleButton.evaluate((e) => e.id)}"]`);
  await (await menu.$(`::-p-aria([name="${item}"][role="menuitem"])`)).click();
  if (texts) {
    const dialog = await page.waitForSelector('::-p-aria([name="InputBox"][role="dialog"])', { timeout: 10000 });
    for (let i = 0; i < texts.length; ++i) {  // in tab order, each field's text selected as focus enters it
      if (i) await page.keyboard.press('Tab');
      await page.keyboard.type(texts[i]);
    }
    await page.waitForFunction(() => window.busyTimes.some(([state]) => state === 'false'));
    start = await clearRecords(page);
    await page.keyboard.press('Enter');
    await page.waitForFunction((d) => !d.isConnected, { timeout: 10000 }, dialog);
  }
  await page.waitForFunction(() => window.busyTimes.some(([state]) => state === 'false'), { timeout: 120000 });
  if (await page.$('[role="alertdialog"]')) throw new Error(`${item} showed a message box`);
  // The last frame's callback, and long tasks reported after they end.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 100))));
  return page.evaluate((t0) => {
    const busy = window.busyTimes.find(([state]) => state === 'true');
    const idle = window.busyTimes.find(([state]) => state === 'false');
    const from = busy ? busy[1] : t0;
    const saving = window.savingTimes.find((t) => t >= from) ?? idle[1];
    const painted = window.paintedTimes.filter((t) => t <= idle[1] + 1000);
    const longestIn = (first, last) =>
      Math.max(0, ...window.longTasks.filter(([at]) => at >= first && at <= last).map(([, d]) => d));
    return { idle: idle[1] - from, painted: painted.length ? painted[painted.length - 1] - from : NaN,
             longest: longestIn(t0, idle[1]), working: longestIn(t0, saving), storing: longestIn(saving, idle[1]),
             stored: idle[1] - saving };
  }, start);
}

(async () => {
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
  const times = { ready: [] };
  const showTimes = {};
  for (let run = 0; run < runs; ++run) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 860 });
    await page.evaluateOnNewDocument(watchBusy);
    await page.goto(url);
    await page.waitForFunction(() => window.busyTimes.some(([state]) => state === 'false'));
    times.ready.push(await page.evaluate(() => window.busyTimes.find(([state]) => state === 'false')[1]));
    if (run === 0) {
      await (await page.$('input[type="file"]')).uploadFile(photo);
      await page.waitForFunction(() => document.body.dataset.drive === 'saved' &&
        [...document.querySelectorAll('#drive a')].some((a) => a.download === 'test.bmp'), { timeout: 120000 });
    }
    const commands = [['File', 'Open'], ['Color Operation', 'Invert'], ['Color Operation', 'Color to Grayscale'],
                      ['Color Operation', 'True to 256']];
    for (const [title, item] of commands) (times[item] ??= []).push(await timeCommand(page, title, item));
    // The panel shown over the last result; from the picture alone after
    // "Open".
    for (const afterOpen of [false, true]) {
      if (afterOpen) await timeCommand(page, 'File', 'Open');
      const shown = await page.evaluate(() => {
        const t0 = performance.now();
        document.getElementById('inspector-toggle').click();
        return new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now() - t0)));
      });
      (showTimes[afterOpen ? 'after Open' : 'after True to 256'] ??= []).push(shown);
      if (!afterOpen) await page.evaluate(() => document.getElementById('inspector-toggle').click());
    }
    for (const [title, item] of commands)
      (times[`${item}, inspector`] ??= []).push(await timeCommand(page, title, item));
    await page.evaluate(() => document.getElementById('inspector-toggle').click());
    await page.waitForFunction(() => document.body.dataset.drive === 'saved', { timeout: 120000 });
    await page.close();
    // Open in a fresh page left idle for a while first, as a user reaching
    // the menu does: the page has read test.bmp ahead and made room for it.
    const settled = await browser.newPage();
    await settled.setViewport({ width: 1280, height: 860 });
    await settled.evaluateOnNewDocument(watchBusy);
    await settled.goto(url);
    await settled.waitForFunction(() => window.busyTimes.some(([state]) => state === 'false'));
    await new Promise((resolve) => setTimeout(resolve, SETTLE_MS));
    (times[`Open, ${SETTLE_MS / 1000} s idle first`] ??= []).push(await timeCommand(settled, 'File', 'Open'));
    await settled.close();
  }
  // The gray picture in place of the photo, stored once; each page opens it.
  const equalize = ['Color Operation', 'Histogram Equalization', ['0', '0', '2.0', '128']];
  for (let run = 0; gray && run < runs; ++run) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 860 });
    await page.evaluateOnNewDocument(watchBusy);
    await page.goto(url);
    await page.waitForFunction(() => window.busyTimes.some(([state]) => state === 'false'));
    if (run === 0) {
      await (await page.$('input[type="file"]')).uploadFile(gray);
      await page.waitForFunction(() => document.body.dataset.drive === 'saved' &&
        [...document.querySelectorAll('#drive a')].some((a) => a.download === 'test.bmp'), { timeout: 120000 });
    }
    for (const shown of [false, true]) {
      const suffix = shown ? ', inspector' : '';
      if (shown) await page.evaluate(() => document.getElementById('inspector-toggle').click());
      // Named apart from the photo's lines, which browser_bench.sh reads.
      (times[`gray: Open${suffix}`] ??= []).push(await timeCommand(page, 'File', 'Open'));
      (times[`gray: Equalization${suffix}`] ??= []).push(await timeCommand(page, ...equalize));
      (times[`gray: Equalization again${suffix}`] ??= []).push(await timeCommand(page, ...equalize));
    }
    (times['gray: Contrast Stretching'] ??= []).push(await timeCommand(page, 'Color Operation', 'Contrast Stretching...',
      ['50', '150', '2.0', '128']));
    await page.evaluate(() => document.getElementById('inspector-toggle').click());
    await page.waitForFunction(() => document.body.dataset.drive === 'saved', { timeout: 120000 });
    await page.close();
  }
  await browser.close();
  console.log(`page usable after ${times.ready.map((t) => t.toFixed(0)).join(', ')} ms (first, then warm)`);
  console.log(`${''.padEnd(32)} median ms: until painted, until waiting again, longest task (0: none of 50 ms or more), ` +
    'longest before storing, longest while storing; storing (each run: painted/longest)');
  for (const [name, runs] of Object.entries(times)) {
    if (name === 'ready') continue;
    const of = (key) => median(runs.map((r) => r[key])).toFixed(0).padStart(6);
    console.log(`${name.padEnd(32)} ${of('painted')} ${of('idle')} ${of('longest')} ${of('working')} ${of('storing')} ${of('stored')}   ` +
      `(${runs.map((r) => `${r.painted.toFixed(0)}/${r.longest.toFixed(0)}`).join(', ')})`);
  }
  for (const [when, runs] of Object.entries(showTimes))
    console.log(`inspector shown ${when}: median ${median(runs).toFixed(0)} ms until the next frame (${runs.map((t) => t.toFixed(0)).join(', ')})`);
})().catch((error) => { console.error(error); process.exit(1); });
