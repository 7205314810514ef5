// Drive c: in headless chromium, where a browser can lose a file: two tabs
// writing, a reload the moment a result is listed, a full quota, a browser
// that refuses the page storage, the drive of an earlier version of the
// page, and the page without its server. Each scenario runs in a browser of
// its own (a fresh profile) and ends by reading what is stored, byte for
// byte against colorop-batch.
//
//   node drive_test.js URL SITE_DIR WORK_DIR BATCH
//
// URL serves SITE_DIR; the offline scenario serves a copy of SITE_DIR itself,
// to stop and change it. WORK_DIR holds photo.bmp, gray.bmp, large.bmp,
// noise.bmp and noise.jpg (browser_test.sh). Prints PASS/FAIL lines and
// ends with "N passed, N failed"; exit status 1 on any failure. ONLY=NAME
// runs the one scenario of that function's name.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { spawnSync } = require('child_process');
const driver = require('./page_driver.js');
const { pass, fail, check } = driver;

const [url, siteDir, work, batch] = process.argv.slice(2);
const downloads = path.join(work, 'drive-downloads');
const photo = path.join(work, 'photo.bmp'), gray = path.join(work, 'gray.bmp'), large = path.join(work, 'large.bmp');
const noise = path.join(work, 'noise.bmp');

// ---- the browser and its pages ---------------------------------------------

let profiles = 0;
const launch = () => driver.launch(path.join(work, `drive-profile-${++profiles}`));

// A page of the site, once the program waits; before(page, cdp) runs before
// it loads.
async function newPage(browser, address = url, before = async () => {}) {
  const { page, cdp } = await driver.blankPage(browser, downloads);
  await before(page, cdp);
  await page.goto(address);
  await idle(page);
  return page;
}

const idle = (page) => driver.idle(page, { timeout: 30000, polling: 100 });

// The item of the menu, opened in the page brought to the front.
async function menuItem(page, title, item) {
  await page.bringToFront();
  return driver.menuItem(page, title, item);
}

const choose = async (page, title, item) => (await menuItem(page, title, item)).click();

async function run(page, title, item) {
  await choose(page, title, item);
  await idle(page);
}

const open = (page) => run(page, 'File', 'Open');
const command = (page, item) => run(page, 'Color Operation', item);

// Puts the file as c:\test.bmp; true once the page says it is stored.
async function put(page, file) {
  await page.bringToFront();
  await (await page.$('input[type="file"]')).uploadFile(file);
  const said = await page.waitForFunction((name) => {
    const status = document.getElementById('drive-status').textContent;
    const warning = document.getElementById('drive-warning');
    if (status.startsWith(`${name} `)) return 'stored';
    return warning && !warning.hidden && warning.textContent.includes(name) ? 'warned' : false;
  }, { timeout: 20000, polling: 100 }, path.basename(file));
  await idle(page);
  return (await said.jsonValue()) === 'stored';
}

// The names the panel lists, with their sizes and whether they are kept.
function listing(page) {
  return page.$$eval('#drive-files li', (items) => items.filter((li) => li.querySelector('a')).map((li) => ({
    name: li.querySelector('a').download, size: li.querySelector('.size').textContent,
    kept: !li.querySelector('.not-kept') })));
}

const names = async (page) => (await listing(page)).map((f) => f.name).join(' ');

// Whether the page comes to list these names (another tab's doing) within 5 s.
async function lists(page, wanted) {
  for (let i = 0; i < 50; ++i) {
    if (await names(page) === wanted) return true;
    await driver.sleep(100);
  }
  return false;
}

// Holds drive c:'s store in a transaction of the test's own, so that the
// page's next write waits for releaseDriveStore().
function holdDriveStore(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('colorop-drive-c');
    request.onsuccess = () => {
      const entries = request.result.transaction('entries', 'readwrite').objectStore('entries');
      window.driveHeld = true;
      const again = () => { if (window.driveHeld) entries.get('').onsuccess = again; };
      again();
      resolve();
    };
    request.onerror = () => reject(request.error);
  }));
}

const releaseDriveStore = (page) => page.evaluate(() => { window.driveHeld = false; });

async function download(page, name) {
  await page.bringToFront();
  return driver.download(page, downloads, name);
}

const warning = (page) => page.evaluate(() => {
  const box = document.getElementById('drive-warning');
  return box && !box.hidden ? box.querySelector('#drive-warning-text').textContent : '';
});

// ---- what colorop-batch makes ---------------------------------------------

const references = new Map();
function reference(op, input) {
  const key = `${op} ${input}`;
  if (!references.has(key)) {
    const out = path.join(work, `drive-reference-${references.size}.bmp`);
    const made = spawnSync(batch, [op, input, out], { encoding: 'utf8' });
    if (made.status !== 0) throw new Error(`colorop-batch ${op} ${input}: ${made.stderr}`);
    references.set(key, fs.readFileSync(out));
  }
  return references.get(key);
}

const picture = (file) => fs.readFileSync(file);

// Each file a fresh page of the browser lists, downloaded: stored as one of
// the files expected (several where either of two writers may have won).
async function storedAs(browser, what, expected, address = url) {
  const page = await newPage(browser, address);
  const listed = await names(page);
  const wanted = Object.keys(expected).sort().join(' ');
  check(listed === wanted, `${what}: a fresh page lists ${wanted}`, `it lists ${listed}`);
  for (const [name, allowed] of Object.entries(expected)) {
    if (!listed.split(' ').includes(name)) continue;
    const bytes = await download(page, name);
    const matches = (Array.isArray(allowed) ? allowed : [allowed]).some((b) => b.equals(bytes));
    check(matches, `${what}: ${name} is stored byte for byte as expected (${bytes.length} bytes)`,
      `${bytes.length} bytes, not the file expected`);
  }
  await page.close();
}

// ---- the scenarios --------------------------------------------------------
// Each runs in a browser of its own (launch()), closed once it ends.

// Two tabs of one browser share the drive: each stores only what it wrote,
// sees what the other wrote, and opens what is stored.
async function twoTabs(browser) {
  const b = await newPage(browser);
  const a = await newPage(browser);
  await put(a, photo);
  await open(a);
  await command(a, 'Invert');
  await command(a, 'True to 256');
  check(await lists(b, '256.bmp invert.bmp test.bmp'), 'two tabs: the tab opened first lists what the other wrote',
    `it lists ${await names(b)}`);
  await put(b, gray);
  await open(b);
  await command(b, 'Color to Grayscale');
  check(await lists(a, '256.bmp gray.bmp invert.bmp test.bmp'), 'two tabs: and the other lists its gray.bmp',
    `it lists ${await names(a)}`);
  // The first tab's Open reads the picture the other put since.
  await open(a);
  await command(a, 'Invert');
  await storedAs(browser, 'two tabs', { 'test.bmp': picture(gray), 'invert.bmp': reference('invert', gray),
    '256.bmp': reference('true256', photo), 'gray.bmp': reference('gray', gray) });

  // Both write gray.bmp at once, of different pictures: one whole file wins.
  await put(a, photo);
  await open(a);
  const items = [await menuItem(a, 'Color Operation', 'Color to Grayscale'),
                 await menuItem(b, 'Color Operation', 'Color to Grayscale')];
  await Promise.all(items.map((item) => item.evaluate((e) => e.click())));
  await Promise.all([idle(a), idle(b)]);
  await storedAs(browser, 'two tabs writing gray.bmp at once', { 'test.bmp': picture(photo),
    'invert.bmp': reference('invert', gray), '256.bmp': reference('true256', photo),
    'gray.bmp': [reference('gray', photo), reference('gray', gray)] });
  const sizes = await Promise.all([a, b].map(async (p) => (await listing(p)).find((f) => f.name === 'gray.bmp')?.size));
  check(sizes[0] !== undefined && sizes[0] === sizes[1], 'two tabs writing gray.bmp at once: both list the same gray.bmp',
    sizes.join(' against '));
}

// A tab holds the test.bmp it put or opened in memory; a newer test.bmp
// stored by another writer wins even before this tab hears of it (here
// written to the store directly: no tab tells the others).
async function writtenUnheard(browser) {
  const page = await newPage(browser);
  await put(page, photo);
  await open(page);
  await command(page, 'Invert');
  await page.evaluate((bytes) => new Promise((resolve, reject) => {
    const request = indexedDB.open('colorop-drive-c');
    request.onsuccess = () => {
      const t = request.result.transaction(['entries', 'contents'], 'readwrite');
      t.objectStore('entries').put({ name: 'test.bmp', size: bytes.length, stamp: 'written elsewhere' });
      t.objectStore('contents').put(new Blob([new Uint8Array(bytes)]), 'test.bmp');
      t.oncomplete = () => resolve();
      t.onabort = () => reject(t.error);
    };
    request.onerror = () => reject(request.error);
  }), [...picture(gray)]);
  await open(page);
  await command(page, 'Invert');
  await storedAs(browser, 'test.bmp written unheard', { 'test.bmp': picture(gray),
    'invert.bmp': reference('invert', gray) });
}

// A reload the moment a result's link appears finds it stored; the panel said
// "Saving" before, and leaving while it saves asks first.
async function reloadAtOnce(browser) {
  const page = await newPage(browser);
  await put(page, large);
  await open(page);
  await page.evaluate(() => {
    window.said = [];
    const line = document.getElementById('drive-saving');
    if (line) new MutationObserver(() => window.said.push(line.textContent)).observe(line, { childList: true });
  });
  await choose(page, 'Color Operation', 'Invert');
  await page.waitForSelector('#drive-files a[download="invert.bmp"]', { polling: 'mutation', timeout: 30000 });
  const said = await page.evaluate(() => window.said);
  await page.reload();
  await idle(page);
  check(said.includes('Saving invert.bmp\u2026'), 'reload: the panel said "Saving invert.bmp…" before listing it',
    `it said ${JSON.stringify(said)}`);
  await page.close();
  await storedAs(browser, 'reload the moment invert.bmp is listed', { 'test.bmp': picture(large),
    'invert.bmp': reference('invert', large) });

  // While invert.bmp is being stored (another transaction holds the store
  // meanwhile), closing the page asks first.
  const held = await newPage(browser);
  await open(held);
  await holdDriveStore(held);
  await choose(held, 'Color Operation', 'Color to Grayscale');
  await held.waitForFunction(() => document.getElementById('drive-saving').textContent === 'Saving gray.bmp\u2026',
    { timeout: 10000, polling: 100 });
  const asked = new Promise((resolve) => held.once('dialog', async (dialog) => {
    resolve(dialog.type());
    await dialog.dismiss();
  }));
  await held.close({ runBeforeUnload: true });
  const kind = await Promise.race([asked, new Promise((resolve) => setTimeout(() => resolve('no question'), 5000))]);
  check(kind === 'beforeunload', 'leaving while gray.bmp is being stored asks first', kind);
  await releaseDriveStore(held);
  await idle(held);
  await storedAs(browser, 'after staying', { 'test.bmp': picture(large), 'invert.bmp': reference('invert', large),
    'gray.bmp': reference('gray', large) });
}

// With the origin's quota cut, a result that cannot be stored is said at
// once in the warning box, stays downloadable, and the earlier file stays
// stored; once there is room again, saves work. The quota is 8 MiB: room for
// the site's files, a small picture and its result, and the 4.5 MB of noise
// (which no compression shrinks), not for a result of the noise as well.
// (Chromium's IndexedDB takes a quota cut only before the origin's storage
// is first used; raised, it is taken at once.)
async function fullQuota(browser) {
  const origin = new URL(url).origin;
  let cdp;
  const page = await newPage(browser, url, async (_, session) => {
    cdp = session;
    await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 8 << 20 });
  });
  await put(page, photo);
  await open(page);
  await command(page, 'Invert');
  check(await put(page, noise), 'full quota: the pictures fit', `it says "${await warning(page)}"`);
  await open(page);

  await command(page, 'Invert');
  const said = await warning(page);
  check(said.startsWith('c:\\invert.bmp could not be kept in this browser: its storage is full.'),
    'full quota: Invert is told at once in the warning box', `it says "${said}"`);
  check(await page.$eval('#drive-warning .warning-icon', (i) => i.getAttribute('aria-label')) === 'Warning',
    'full quota: the warning box has the warning icon', 'no icon');
  const listed = (await listing(page)).find((f) => f.name === 'invert.bmp');
  check(listed && !listed.kept, 'full quota: invert.bmp is listed as not kept', JSON.stringify(listed));
  check((await download(page, 'invert.bmp')).equals(reference('invert', noise)),
    'full quota: the invert.bmp not kept downloads whole from the tab', 'it differs');
  check(!(await put(page, path.join(work, 'noise.jpg'))) && (await warning(page)).includes('noise.jpg could not be kept as c:\\test.bmp'),
    'full quota: a picture put is refused in the warning box', `it says "${await warning(page)}"`);
  await storedAs(browser, 'full quota', { 'test.bmp': picture(noise), 'invert.bmp': reference('invert', photo) });

  await cdp.send('Storage.overrideQuotaForOrigin', { origin });
  await open(page);
  await command(page, 'Invert');
  const kept = (await listing(page)).find((f) => f.name === 'invert.bmp');
  check(kept?.kept && !(await warning(page)).includes('c:\\invert.bmp'), 'room again: Invert is stored, its warning gone',
    `${JSON.stringify(kept)}, "${await warning(page)}"`);
  await command(page, 'Color to Grayscale');
  await storedAs(browser, 'room again', { 'test.bmp': picture(noise), 'invert.bmp': reference('invert', noise),
    'gray.bmp': reference('gray', noise) });
}

// A browser that refuses the page storage: the drive lasts for the tab's
// session, and the page says so.
async function storageRefused(browser) {
  const page = await newPage(browser, url, (p) => p.evaluateOnNewDocument(() => {
    indexedDB.open = () => { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };
  }));
  const keeping = await page.$eval('#drive-keeping', (p) => p.textContent);
  check(keeping.includes('lasts only until this tab closes'), 'storage refused: the page says the drive lasts only for the tab',
    `it says "${keeping}"`);
  await put(page, photo);
  await open(page);
  await command(page, 'Invert');
  check((await download(page, 'invert.bmp')).equals(reference('invert', photo)),
    'storage refused: the drive works for the session', 'invert.bmp differs');
}

// Files the page kept before, in the file system's own copy of /c, are moved
// to the drive once.
async function earlierDrive(browser) {
  const page = await browser.newPage();
  await page.goto(`${url}manifest.json`);
  await page.evaluate(async (test, inverted) => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('/c', 21);
      request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const t = db.transaction('FILE_DATA', 'readwrite');
    const store = t.objectStore('FILE_DATA');
    store.put({ timestamp: new Date(), mode: 0o40777 }, '/c');
    store.put({ timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(test) }, '/c/test.bmp');
    store.put({ timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(inverted) }, '/c/invert.bmp');
    await new Promise((resolve) => { t.oncomplete = resolve; });
    db.close();
  }, [...picture(photo)], [...reference('invert', photo)]);
  await storedAs(browser, 'the earlier drive', { 'test.bmp': picture(photo), 'invert.bmp': reference('invert', photo) });
  const gone = await page.waitForFunction(async () => !(await indexedDB.databases()).some((d) => d.name === '/c'),
    { timeout: 5000, polling: 100 }).then(() => true, () => false);
  check(gone, 'the earlier drive: its database is gone once moved', 'it is still there');
}

// A static server of a copy of the site, which the test stops and changes.
async function serveCopy(port = 0) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                  '.json': 'application/json', '.png': 'image/png', '.svg': 'image/svg+xml' };
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://host').pathname) || 'index.html';
    fs.readFile(path.join(copyDir, name), (error, data) => {
      response.writeHead(error ? 404 : 200, { 'content-type': types[path.extname(name)] || 'application/octet-stream' });
      response.end(error ? '' : data);
    });
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return server;
}
const copyDir = path.join(work, 'site-copy');

function stop(server) {
  server.closeAllConnections();
  return new Promise((resolve) => server.close(resolve));
}

// Visited once, the page starts with no server: the menu works, Open reads the
// stored test.bmp, a result is stored. It can be installed. A new version of
// the site on the server replaces the cached one on the next visit.
async function offline(browser) {
  fs.cpSync(siteDir, copyDir, { recursive: true });
  let server = await serveCopy();
  const port = server.address().port;
  const address = `http://127.0.0.1:${port}/`;
  try {
    const page = await newPage(browser, address);
    await page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 20000, polling: 100 });
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0, 'offline: the page can be installed', JSON.stringify(installabilityErrors));
    await put(page, photo);
    await stop(server);

    await page.reload();
    await idle(page);
    check(await names(page) === 'test.bmp', 'offline: the page starts without its server', `it lists ${await names(page)}`);
    await open(page);
    await command(page, 'Invert');
    await storedAs(browser, 'offline', { 'test.bmp': picture(photo), 'invert.bmp': reference('invert', photo) }, address);

    // The next version: another index.html, and so another digest.
    const index = path.join(copyDir, 'index.html'), worker = path.join(copyDir, 'service_worker.js');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>Color Operation</title>',
      '<title>Color Operation</title><meta name="version" content="next">'));
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/version: '([0-9a-f]+)'/, "version: '$1-next'"));
    server = await serveCopy(port);
    await page.reload();
    await idle(page);
    await page.waitForFunction(async () => (await caches.keys()).some((name) => name.endsWith('-next')) &&
      (await caches.keys()).length === 1, { timeout: 20000, polling: 100 }).catch(() => {});
    await page.reload();
    await idle(page);
    check(await page.$('meta[name="version"][content="next"]') !== null, 'offline: a new version of the site shows from the visit after it is found',
      `caches ${await page.evaluate(async () => (await caches.keys()).join(' '))}`);
  } finally {
    await stop(server);
  }
}

(async () => {
  fs.mkdirSync(downloads, { recursive: true });
  for (const scenario of [twoTabs, writtenUnheard, reloadAtOnce, fullQuota, storageRefused, earlierDrive, offline]) {
    if (process.env.ONLY && process.env.ONLY !== scenario.name) continue;
    console.log(`Drive c: ${scenario.name}`);
    try {
      const browser = await launch();
      try {
        await scenario(browser);
      } finally {
        await browser.close();
      }
    } catch (error) {
      fail(`${scenario.name} stopped: ${error.stack || error}`);
    }
  }
  driver.finish();
})();
