// Times putting a 12-megapixel JPEG on the page, made to fit the window:
// from the drop until c:\test.bmp is stored (the page's own measure "store
// test.bmp" ends then), the busy sign shown from the start. Prints the
// median over RUNS drops, each on a fresh page, with the first sign's delay.
//
//   node put_bench.js URL PHOTO.jpg RUNS PROFILE_DIR
'use strict';

const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [url, photo, runsText, profile] = process.argv.slice(2);
const runs = Number(runsText) || 5;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

(async () => {
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
  const bytes = fs.readFileSync(photo).toString('base64');
  const times = [], signs = [];
  let offer = '';
  for (let run = 0; run < runs; ++run) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1366, height: 768 });
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.program === 'running' && !document.getElementById('put-picture').disabled);
    const [took, sign] = await page.evaluate(async (name, base64) => {
      const file = new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name, { type: 'image/jpeg' });
      performance.clearMeasures();
      const busy = document.getElementById('busy');
      let shown = null;
      new MutationObserver(() => { if (!busy.hidden && shown === null) shown = performance.now(); })
        .observe(busy, { attributes: true });
      const transfer = new DataTransfer();
      transfer.items.add(file);
      const start = performance.now();
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      for (;;) {
        const stored = performance.getEntriesByName('store test.bmp')[0];
        if (stored) return [stored.startTime + stored.duration - start, shown - start];
        await new Promise((resolve) => setTimeout(resolve, 5));
      }
    }, path.basename(photo), bytes);
    times.push(took);
    signs.push(sign);
    offer = await page.$eval('#put-fit', (p) => (p.hidden ? '(no offer)' : p.textContent.trim()));
    await page.waitForFunction(() => document.body.dataset.drive === 'saved', { timeout: 60000 });
    await page.close();
  }
  await browser.close();
  console.log(`${offer}`);
  console.log(`put and made to fit, drop to stored: median ${median(times).toFixed(0)} ms (${times.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`busy sign shown after ${signs.map((t) => t.toFixed(1)).join(', ')} ms`);
})().catch((error) => { console.error(error); process.exit(1); });
