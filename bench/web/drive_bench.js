// Times drive c: in headless chromium: how long storing a result takes (the
// page's "store NAME" measure, from the write's start until its transaction
// has committed), for the 36 MB result of a 12-megapixel picture; then, with
// some 280 MB stored (a 120 MB test.bmp, its Invert and Color to
// Grayscale), how soon a fresh page's menu is usable (the program waiting
// for input, from navigation start). Prints medians over RUNS.
//
//   node drive_bench.js URL PICTURE_12MP.bmp PICTURE_40MP.bmp RUNS PROFILE_DIR
'use strict';

const puppeteer = require('puppeteer-core');

const [url, twelve, forty, runsText, profile] = process.argv.slice(2);
const runs = Number(runsText) || 5;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const list = (values) => values.map((v) => v.toFixed(0)).join(', ');

async function idle(page) {
  await page.waitForFunction(() => document.getElementById('main-window')?.getAttribute('aria-busy') === 'false' &&
    document.body.dataset.drive === 'saved', { timeout: 300000, polling: 50 });
}

async function run(page, title, item) {
  const titleButton = await page.$(`[role="menubar"] ::-p-aria([name="${title}"][role="menuitem"])`);
  await titleButton.click();
  const menu = await page.$(`[role="menu"][aria-labelledby="${await titleButton.evaluate((e) => e.id)}"]`);
  await (await menu.$(`::-p-aria([name="${item}"][role="menuitem"])`)).click();
  await idle(page);
  if (await page.$('[role="alertdialog"]')) throw new Error(`${item} showed a message box`);
}

async function put(page, file) {
  await (await page.$('input[type="file"]')).uploadFile(file);
  await page.waitForFunction((name) => document.getElementById('drive-status').textContent.startsWith(`${name} is now`),
    { timeout: 300000, polling: 50 }, require('path').basename(file));
  await idle(page);
}

const stored = (page, name) => page.evaluate((n) => performance.getEntriesByName(`store ${n}`).map((e) => e.duration), name);

(async () => {
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args, protocolTimeout: 600000 });
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 860 });
  await page.goto(url);
  await idle(page);

  await put(page, twelve);
  await run(page, 'File', 'Open');
  for (let i = 0; i < runs; ++i) await run(page, 'Color Operation', 'Invert');
  const saves = await stored(page, 'invert.bmp');
  console.log(`store invert.bmp, 36 MB: median ${median(saves).toFixed(0)} ms (${list(saves)})`);

  await put(page, forty);
  await run(page, 'File', 'Open');
  await run(page, 'Color Operation', 'Invert');
  await run(page, 'Color Operation', 'Color to Grayscale');
  const held = await page.evaluate(() => document.getElementById('drive-usage').textContent);
  await page.close();

  const usable = [];
  for (let i = 0; i < runs; ++i) {
    const fresh = await browser.newPage();
    await fresh.setViewport({ width: 1280, height: 860 });
    // When the main window first stops being busy: the program waits for input.
    await fresh.evaluateOnNewDocument(() => {
      new MutationObserver((records, observer) => {
        if (records.some((r) => r.target.id === 'main-window' && r.target.getAttribute('aria-busy') === 'false')) {
          window.usableAt = performance.now();
          observer.disconnect();
        }
      }).observe(document, { attributes: true, subtree: true, attributeFilter: ['aria-busy'] });
    });
    await fresh.goto(url);
    await idle(fresh);
    usable.push(await fresh.evaluate(() => window.usableAt));
    await fresh.close();
  }
  console.log(`${held} A fresh page's menu usable after: median ${median(usable).toFixed(0)} ms (${list(usable)})`);
  await browser.close();
})().catch((error) => { console.error(error); process.exit(1); });
