// Runs the WebAssembly build of core_timings in headless chromium: opens
// core_timings.html from URL (served with core_timings.js/.wasm and
// photo.bmp beside it) in a fresh page and prints the lines it reports.
//
//   node core_timings_browser.js URL RUNS PROFILE_DIR
'use strict';

const puppeteer = require('puppeteer-core');

const [url, runs, profile] = process.argv.slice(2);

(async () => {
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
  try {
    const page = await browser.newPage();
    await page.goto(`${url}core_timings.html?runs=${runs}`);
    await page.waitForFunction(() => window.coreTimings, { timeout: 300000 });
    const lines = await page.evaluate(() => window.coreTimings);
    console.log(lines.join('\n'));
    if (lines.some((line) => line.startsWith('!'))) process.exitCode = 1;
  } finally {
    await browser.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
