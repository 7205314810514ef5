// The workbench in headless chromium, driven as a person would: pictures put
// on drive c: through the page's file input, every command through the menu,
// the InputBox typed into, message boxes read and answered, results
// downloaded from the drive panel and compared byte for byte with
// colorop-batch's, client and histogram canvases checked pixel for pixel;
// the inspector's panel read back after each operation on small fixtures.
//
//   node browser_test.js URL WORK_DIR BATCH CHECK_SCREEN [SCREENSHOT_DIR]
//
// WORK_DIR holds photo.bmp, gray.bmp, ramp.bmp and the everyday pictures
// browser_test.sh makes with ImageMagick (alpha.png, photo.jpg, plasma.gif,
// truncated.png, photo.webp). Prints PASS/FAIL lines and ends with "N passed, N failed"; exit status 1 on any failure.
'use strict';

const fs = require('fs');
const path = require('path');
const { execFileSync, spawnSync } = require('child_process');
const driver = require('./page_driver.js');
const { pass, fail, sleep } = driver;

const [url, work, batch, checkScreen, screenshotPath] = process.argv.slice(2);
const downloads = path.join(work, 'downloads');

let browser, page;

// ---- the page ---------------------------------------------------------------

async function launch() {
  browser = await driver.launch(path.join(work, 'profile'));
  ({ page } = await driver.blankPage(browser, downloads));
}

const idle = () => driver.idle(page, { timeout: 60000 });

async function load() {
  await page.goto(url);
  await idle();
}

const menubar = () => page.$('[role="menubar"]');

async function menu(title, item) {
  await (await driver.menuItem(page, title, item)).click();
}

async function command(item) { await menu('Color Operation', item); }
async function open() { await menu('File', 'Open'); }

async function put(file) {
  const input = await page.$('input[type="file"]');
  await input.uploadFile(file);
  const size = fs.statSync(file).size;
  await page.waitForFunction((bytes) => [...document.querySelectorAll('#drive a[download]')]
    .some((a) => a.download === 'test.bmp' && a.nextSibling && a.parentElement.textContent.includes(bytes)),
  { timeout: 20000 }, `${size.toLocaleString('en')} bytes`);
  await idle();
}

// The names and sizes the drive panel lists.
async function driveListing() {
  const region = await page.$('::-p-aria([name="Drive c:"][role="region"])');
  return region.$$eval('li', (items) => items
    .filter((li) => li.querySelector('a'))
    .map((li) => ({ name: li.querySelector('a').download, text: li.textContent })));
}

const download = (name) => driver.download(page, downloads, name);

// A canvas's pixels as a PNG file, for check_screen.py.
async function canvasPng(canvas, name) {
  const data = await canvas.evaluate((c) => ({ url: c.toDataURL('image/png'), width: c.width, height: c.height }));
  const file = path.join(work, `${name}.png`);
  fs.writeFileSync(file, Buffer.from(data.url.split(',')[1], 'base64'));
  return { file, width: data.width, height: data.height };
}

function checkScreenSays(args) {
  const run = spawnSync('/usr/bin/python3', [checkScreen, ...args], { encoding: 'utf8' });
  return run.status === 0 ? null : (run.stderr || run.stdout).trim();
}

// Where the main window's client area is scrolled to (device pixels), and
// whether its canvas lies at the top-left of what the client area shows,
// one canvas pixel per device pixel, no larger than that.
const clientView = () => page.$eval('canvas[aria-label="Color Operation"]', (c) => {
  const client = c.parentElement, dpr = devicePixelRatio;
  const r = c.getBoundingClientRect(), box = client.getBoundingClientRect();
  const visible = [client.clientWidth, client.clientHeight].map((v) => Math.round(v * dpr));
  const fits = r.left === box.left && r.top === box.top && c.width === Math.round(r.width * dpr) &&
    c.height === Math.round(r.height * dpr) && c.width <= visible[0] && c.height <= visible[1];
  return { at: [client.scrollLeft, client.scrollTop].map((v) => Math.round(v * dpr)), size: [c.width, c.height],
           visible, fits };
});

let shots = 0;
async function shows(name, bmp) {
  const view = await clientView();
  if (!view.fits) return fail(`${name}: the canvas is not what the client area shows: ${JSON.stringify(view)}`);
  const canvas = await page.$('canvas[aria-label="Color Operation"]');
  const png = await canvasPng(canvas, `client-${++shots}`);
  const wrong = checkScreenSays(['view', png.file, '0', '0', String(png.width), String(png.height), bmp,
                                 ...view.at.map(String)]);
  wrong ? fail(`${name}: the canvas does not show ${path.basename(bmp)} from ${view.at}: ${wrong}`)
    : pass(`${name}: the canvas, ${view.size.join(' x ')} as the client area shows, has ${path.basename(bmp)}'s pixels from ${view.at}`);
}

// The main window's client area scrolled to (left, top) CSS pixels, and
// painted anew.
async function scrollClient(left, top) {
  await page.$eval('canvas[aria-label="Color Operation"]', (c, l, t) => c.parentElement.scrollTo(l, t), left, top);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await idle();
}

// ---- colorop-batch, the reference -------------------------------------------

function reference(op, input, texts = []) {
  const out = path.join(work, `reference-${op}.bmp`);
  fs.rmSync(out, { force: true });
  const run = spawnSync(batch, [op, input, out, ...texts], { encoding: 'utf8' });
  return { bytes: fs.existsSync(out) ? fs.readFileSync(out) : null, message: run.stderr.trim() };
}

const textOptions = (t) => ['--first', t[0], '--second', t[1], '--ratio', t[2], '--scale', t[3]];

async function sameAsLinux(name, op, outFile, input, texts) {
  const ref = reference(op, input, texts ? textOptions(texts) : []);
  if (!ref.bytes) return fail(`${name}: colorop-batch wrote no file: ${ref.message}`);
  const got = await download(outFile);
  got.equals(ref.bytes) ? pass(`${name}: ${outFile} downloaded, identical to colorop-batch's (${got.length} bytes)`)
    : fail(`${name}: ${outFile} differs from colorop-batch's (${got.length} vs ${ref.bytes.length} bytes)`);
}

// ---- the InputBox and message boxes -----------------------------------------

const dialogSelector = '::-p-aria([name="InputBox"][role="dialog"])';

async function fillInputBox(texts, key = 'Enter') {
  const dialog = await page.waitForSelector(dialogSelector, { timeout: 10000 });
  // Typed in tab order, each field's text selected as focus enters it.
  for (let i = 0; i < 4; ++i) {
    if (i) await page.keyboard.press('Tab');
    if (texts[i]) await page.keyboard.type(texts[i]);
    else await page.keyboard.press('Backspace');
  }
  await page.keyboard.press(key);
  await page.waitForFunction((d) => !d.isConnected, { timeout: 10000 }, dialog);
}

async function messageBox() {
  const box = await page.waitForSelector('[role="alertdialog"]', { timeout: 10000 });
  const read = await box.evaluate((b) => ({
    caption: document.getElementById(b.getAttribute('aria-labelledby')).textContent,
    text: document.getElementById(b.getAttribute('aria-describedby')).textContent,
    icon: !!b.querySelector('[role="img"][aria-label="Warning"]'),
    modal: b.getAttribute('aria-modal') === 'true' && b.matches(':modal'),
  }));
  // Its accessible name is the caption.
  const named = await page.$(`::-p-aria([name="${read.caption}"][role="alertdialog"])`);
  if (!named || !(await named.evaluate((n, b) => n === b, box))) fail(`message box "${read.caption}": not named by its caption`);
  return { box, ...read };
}

async function answer(box) {
  await (await box.$('::-p-aria([name="OK"][role="button"])')).click();
  await page.waitForFunction((b) => !b.isConnected, { timeout: 10000 }, box);
}

// refused NAME ITEM OUTFILE EXPECTED_TEXT EXPECTED_CAPTION [TEXTS]
async function refused(name, item, outFile, expected, texts) {
  const before = (await driveListing()).find((f) => f.name === outFile);
  await command(item);
  if (texts) await fillInputBox(texts);
  const { box, caption, text, icon, modal } = await messageBox();
  const want = `${expected.caption}: ${expected.text}`;
  if (`${caption}: ${text}` !== want) fail(`${name}: message box says "${caption}: ${text}", not "${want}"`);
  else if (!icon || !modal) fail(`${name}: the message box is ${icon ? '' : 'without its warning icon '}${modal ? '' : 'not modal'}`);
  else pass(`${name}: refused with the modal warning "${want}"`);
  await answer(box);
  await idle();
  const after = (await driveListing()).find((f) => f.name === outFile);
  JSON.stringify(before) === JSON.stringify(after) ? pass(`${name}: ${outFile} not written`)
    : fail(`${name}: ${outFile} changed although refused`);
}

// colorop-batch's refusal "INPUT: CAPTION: TEXT" as the caption and text.
function batchRefusal(op, input, texts) {
  const { bytes, message } = reference(op, input, texts ? textOptions(texts) : []);
  if (bytes) throw new Error(`colorop-batch ${op} did not refuse`);
  if (!message.startsWith(`${input}: `)) throw new Error(`colorop-batch ${op} refused otherwise: ${message}`);
  const [caption, ...rest] = message.slice(input.length + 2).split(': ');
  return { caption, text: rest.join(': ') };
}

// ---- the sessions -----------------------------------------------------------

async function runOp(name, item, op, outFile, input) {
  await command(item);
  await idle();
  await sameAsLinux(name, op, outFile, input);
  await shows(name, path.join(downloads, outFile));
}

async function runDialogOp(name, item, op, outFile, input, texts, key) {
  const label = `${name} (${texts.map((t) => JSON.stringify(t)).join(', ')})`;
  await command(item);
  await fillInputBox(texts, key);
  await idle();
  await sameAsLinux(label, op, outFile, input, texts);
  await shows(label, path.join(downloads, outFile));
}

// The main window's element is aria-busy while the command runs, and not after.
async function busyWhileRunning(name, run) {
  await page.evaluate(() => {
    window.busyStates = [];
    new MutationObserver(() => window.busyStates.push(document.getElementById('main-window').getAttribute('aria-busy')))
      .observe(document.getElementById('main-window'), { attributes: true, attributeFilter: ['aria-busy'] });
  });
  await run();
  const states = await page.evaluate(() => window.busyStates.join(','));
  /^true(,true)*,false$/.test(states) ? pass(`${name}: aria-busy while it runs, then not`)
    : fail(`${name}: aria-busy went ${states}`);
}

async function histogram(name, input) {
  const counts = path.join(work, 'counts.txt');
  fs.writeFileSync(counts, execFileSync(batch, ['histogram', input]));
  const before = (await page.$$('::-p-aria([name="Histogram Statistic Window"][role="dialog"])')).length;
  await command('Histogram Display...');
  await idle();
  const windows = await page.$$('::-p-aria([name="Histogram Statistic Window"][role="dialog"])');
  if (windows.length !== before + 1) return fail(`${name}: ${windows.length - before} new histogram windows`);
  const frame = windows[windows.length - 1];
  // At (50, 80), 550 x 350 device pixels, as created; or moved below the
  // menu bar, with a client area as large, where the page's bars take more
  // device pixels.
  const geometry = await frame.evaluate((f) => {
    const r = f.getBoundingClientRect(), dpr = devicePixelRatio;
    const barBottom = document.querySelector('#main-window [role="menubar"]').getBoundingClientRect().bottom;
    const client = f.querySelector('.client');
    const at = [r.left, r.top].map((v) => Math.round(v * dpr));
    return { at, client: [client.clientWidth, client.clientHeight].map((v) => Math.round(v * dpr)),
             outer: [r.width, r.height].map((v) => Math.round(v * dpr)), wanted: [50, Math.round(Math.max(80, barBottom * dpr))] };
  });
  if (geometry.at.join() !== geometry.wanted.join() || geometry.client.join() !== '548,322' ||
      (devicePixelRatio1(geometry) && geometry.outer.join() !== '550,350'))
    fail(`${name}: the histogram window is ${JSON.stringify(geometry)}`);
  if (await frame.evaluate((f) => f.hasAttribute('aria-modal'))) fail(`${name}: the histogram window is modal`);
  const png = await canvasPng(await frame.$('canvas'), `histogram-${++shots}`);
  const wrong = checkScreenSays(['histogram', png.file, '0', '0', String(png.width), String(png.height), counts]);
  wrong ? fail(`${name}: histogram chart: ${wrong}`) : pass(`${name}: the chart draws colorop-batch's counts`);
  await histogramText(name, frame, fs.readFileSync(counts, 'latin1'));
  return frame;
}

// The window's text for screen readers says the counts colorop-batch prints,
// as its table and the summary the canvas is described by.
async function histogramText(name, frame, printed) {
  const text = await frame.evaluate((f) => {
    const summary = document.getElementById(f.querySelector('canvas').getAttribute('aria-describedby'));
    const rows = [...f.querySelectorAll('.histogram-text tbody tr')].map((r) => [...r.cells].map((c) => c.textContent));
    return { summary: summary?.textContent ?? '', rows };
  });
  const said = text.summary.match(/^Histogram of (\d+) values: (?:mean level ([\d.]+), )?largest count (-?\d+), smallest non-zero count (-?\d+)\.$/);
  const table = text.rows.map(([level, count]) => `Counts[${level}] ${count}\n`).join('');
  const asPrinted = said ? `${table}MaxCount ${said[3]}\nMinCount ${said[4]}\n` : table;
  const counts = [...printed.matchAll(/^Counts\[(\d+)\] (-?\d+)$/gm)].map((m) => [Number(m[1]), Number(m[2])]);
  const total = counts.reduce((sum, [, c]) => sum + c, 0);
  const mean = (counts.reduce((sum, [v, c]) => sum + v * c, 0) / total).toFixed(2);
  asPrinted === printed && said && Number(said[1]) === total && said[2] === mean
    ? pass(`${name}: the window's text says colorop-batch's counts (mean level ${mean})`)
    : fail(`${name}: the window's text: ${JSON.stringify(text.summary)}, ${text.rows.length} rows`);
}

// At one device pixel per CSS pixel the frame is exactly as created.
const devicePixelRatio1 = (geometry) => geometry.wanted[1] === 80 && geometry.client[0] === geometry.outer[0] - 2;

async function closeWindow(frame) {
  await (await frame.$('.close-box')).click();
  await page.waitForFunction((f) => !f.isConnected, { timeout: 10000 }, frame);
  await idle();
}

async function session() {
  const photo = path.join(work, 'photo.bmp'), gray = path.join(work, 'gray.bmp'), ramp = path.join(work, 'ramp.bmp');
  const missing = path.join(work, 'no-such.bmp');

  console.log('Empty drive c:');
  await load();
  const bar = await menubar();
  const structure = await bar.evaluate((b) => [...b.querySelectorAll(':scope > * > [role="menuitem"]')].map((t) => {
    const menu = document.querySelector(`[role="menu"][aria-labelledby="${t.id}"]`);
    return `${t.textContent}[${[...menu.children].map((i) => (i.getAttribute('role') === 'separator' ? '-' : i.textContent)).join('|')}]`;
  }).join(' '));
  const wanted = 'File[Open|Exit] Color Operation[True to 256|Color to Grayscale|Invert|-|Contrast Stretching...|' +
    'Cliping...|Thresholding...|Slicing without Background...|Slicing with Background...|-|Histogram Display...|' +
    'Histogram Equalization]';
  structure === wanted ? pass('the menu bar holds BMPMENU') : fail(`the menu bar is ${structure}`);
  await refused('no picture: Invert', 'Invert', 'invert.bmp', { caption: 'Error Message', text: 'File not loaded yet!' });
  {
    await open();
    const { box, caption, text } = await messageBox();
    // The workbench names c:\test.bmp; colorop-batch names its input and says what is the matter.
    const batchSays = reference('invert', missing).message;
    caption === 'Error Message' && text === 'File c:\\test.bmp not found!'
      ? pass(`no picture: Open says "${caption}: ${text}"`) : fail(`no picture: Open says "${caption}: ${text}"`);
    batchSays === `${missing}: not found` ? pass(`no picture: colorop-batch says "${batchSays}"`)
      : fail(`no picture: colorop-batch says "${batchSays}"`);
    await answer(box);
    await idle();
  }

  console.log('A picture too large for the page\'s memory (2 GB)');
  {
    // Only its headers: 30000 x 23800 at 24 bits asks for 2,142,000,054 bytes.
    const huge = Buffer.alloc(54);
    huge.write('BM', 0);
    huge.writeUInt32LE(54, 10);
    huge.writeUInt32LE(40, 14);
    huge.writeInt32LE(30000, 18);
    huge.writeInt32LE(23800, 22);
    huge.writeUInt16LE(1, 26);
    huge.writeUInt16LE(24, 28);
    const file = path.join(work, 'huge.bmp');
    fs.writeFileSync(file, huge);
    await put(file);
    await open();
    const { box, caption, text } = await messageBox();
    caption === 'ErrorMessage' && text === 'Error alloc memory!'
      ? pass(`huge: Open says "${caption}: ${text}"`) : fail(`huge: Open says "${caption}: ${text}"`);
    await answer(box);
    await idle();
    await refused('huge: Invert after the refusal', 'Invert', 'invert.bmp',
      { caption: 'Error Message', text: 'File not loaded yet!' });
  }

  console.log('Photo (24 bits per pixel, 317 x 223)');
  await put(photo);
  // Open by keyboard: Enter opens the File menu, Enter chooses its first item.
  await (await bar.$('::-p-aria([name="File"][role="menuitem"])')).focus();
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  await idle();
  await shows('photo: Open (keyboard)', photo);
  await busyWhileRunning('photo: Invert by keyboard', async () => {
    // F10 reaches the menu bar; right to "Color Operation", down opens it on
    // its first item, two more down to "Invert", Enter chooses it.
    await page.keyboard.press('F10');
    for (const key of ['ArrowRight', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter']) await page.keyboard.press(key);
    await idle();
  });
  await sameAsLinux('photo: Invert by keyboard', 'invert', 'invert.bmp', photo);
  await shows('photo: Invert by keyboard', path.join(downloads, 'invert.bmp'));
  {
    // Escape closes an open menu and leaves the focus on its title.
    await page.keyboard.press('F10');
    await page.keyboard.press('Enter');
    const opened = await page.evaluate(() => document.activeElement.textContent);
    await page.keyboard.press('Escape');
    const after = await page.evaluate(() => ({ text: document.activeElement.textContent,
      open: document.querySelectorAll('[role="menu"]:not([hidden])').length }));
    opened === 'Open' && after.text === 'File' && after.open === 0
      ? pass('menu keys: Enter opens "File" on "Open", Escape closes it back to its title')
      : fail(`menu keys: Enter focused "${opened}", Escape left ${JSON.stringify(after)}`);
  }
  await runOp('photo: Color to Grayscale', 'Color to Grayscale', 'gray', 'gray.bmp', photo);
  await runOp('photo: True to 256', 'True to 256', 'true256', '256.bmp', photo);
  await refused('photo: Contrast Stretching... (not a 256-entry image)', 'Contrast Stretching...', 'stretch.bmp',
    batchRefusal('stretch', photo, ['0', '0', '2.0', '128']));
  const photoHistogram = await histogram('photo: Histogram Display...', photo);
  await closeWindow(photoHistogram);
  await shows('photo: after the histogram window closed', path.join(downloads, '256.bmp'));

  console.log('Gray (8 bits per pixel, gray table, 250 x 170)');
  await put(gray);
  await open();
  await idle();
  await shows('gray: Open', gray);
  await runOp('gray: Invert', 'Invert', 'invert', 'invert.bmp', gray);
  await refused('gray: True to 256 (not true color)', 'True to 256', '256.bmp', batchRefusal('true256', gray));
  await runDialogOp('gray: Contrast Stretching...', 'Contrast Stretching...', 'stretch', 'stretch.bmp', gray,
    ['50', '150', '2.0', '128']);
  // The exponent letter d; a ratio whose single-precision rounding decides.
  await runDialogOp('gray: Contrast Stretching...', 'Contrast Stretching...', 'stretch', 'stretch.bmp', gray,
    ['10', '90', '2.5d0', '128']);
  await runDialogOp('gray: Contrast Stretching...', 'Contrast Stretching...', 'stretch', 'stretch.bmp', gray,
    ['0', '250', '1.0199999', '128']);
  // A negative ratio wraps levels below 0; Escape reads the fields as OK does.
  await runDialogOp('gray: Contrast Stretching..., Escape', 'Contrast Stretching...', 'stretch', 'stretch.bmp', gray,
    [' 20', '100x', '-1.5e0', ''], 'Escape');
  await refused('gray: Contrast Stretching... (ratio too large)', 'Contrast Stretching...', 'stretch.bmp',
    batchRefusal('stretch', gray, ['0', '200', '1.5', '128']), ['0', '200', '1.5', '128']);
  await runDialogOp('gray: Cliping...', 'Cliping...', 'clip', 'cliping.bmp', gray, ['100', '200', '2.0', '128']);
  await runDialogOp('gray: Thresholding...', 'Thresholding...', 'threshold', 'threshold.bmp', gray,
    ['128', '0', '2.0', '128']);
  // The dialog reads 79 characters of a field: 000...01 (1), not ...012 (12).
  await runDialogOp('gray: Thresholding... (cut at 79 characters)', 'Thresholding...', 'threshold', 'threshold.bmp',
    gray, [`${'0'.repeat(78)}12`, '0', '2.0', '128']);
  // A level beyond 32 bits wraps around.
  await runDialogOp('gray: Thresholding... (wraps)', 'Thresholding...', 'threshold', 'threshold.bmp', gray,
    ['4294967424', '0', '2.0', '128']);
  await runDialogOp('gray: Slicing without Background...', 'Slicing without Background...', 'slice', 'slice.bmp',
    gray, ['100', '150', '2.0', '128']);
  await runDialogOp('gray: Slicing with Background...', 'Slicing with Background...', 'sliceb', 'sliceb.bmp', gray,
    ['100', '150', '2.0', '128']);
  await runDialogOp('gray: Histogram Equalization', 'Histogram Equalization', 'equalize', 'equa.bmp', gray,
    ['0', '0', '2.0', '16']);
  await runOp('gray: Color to Grayscale', 'Color to Grayscale', 'gray', 'gray.bmp', gray);
  const grayHistogram = await histogram('gray: Histogram Display...', gray);
  await closeWindow(grayHistogram);
  await modality();

  console.log('Ramp (every gray level three times)');
  await put(ramp);
  await open();
  await idle();
  await shows('ramp: Open over the gray image', ramp);
  const rampHistograms = [await histogram('ramp: Histogram Display... (all counts equal)', ramp),
    await histogram('ramp: a second histogram window', ramp)];
  {
    // Dragged by its caption, the second window moves; the first stays.
    const bar = await rampHistograms[1].$('.titlebar');
    const from = await bar.boundingBox();
    await page.mouse.move(from.x + 100, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(from.x + 250, from.y + from.height / 2 + 60, { steps: 5 });
    await page.mouse.up();
    const [first, second] = await Promise.all(rampHistograms.map((w) => w.boundingBox()));
    Math.round(second.x - first.x) === 150 && Math.round(second.y - first.y) === 60
      ? pass('ramp: a histogram window moves by its caption')
      : fail(`ramp: dragging the caption moved the window by ${second.x - first.x}, ${second.y - first.y}`);
  }
  // The second lies over the first: it is closed first.
  await closeWindow(rampHistograms[1]);
  (await page.$('#main-window')) && (await rampHistograms[0].evaluate((f) => f.isConnected))
    ? pass('ramp: closing one histogram window leaves the other and the program running')
    : fail('ramp: closing a histogram window ended the program or the other window');
  await closeWindow(rampHistograms[0]);

  await everydayPictures();
  await fitOffer();
  await inspectorTable();
  await clickDuringTurns();

  console.log('A picture larger than the page (1500 x 1000)');
  {
    const clientSize = () => page.$eval('canvas[aria-label="Color Operation"]', (c) => {
      const client = c.parentElement.getBoundingClientRect();
      return { canvas: [c.width, c.height], client: [client.width, client.height].map((v) => Math.round(v * devicePixelRatio)),
               over: [c.parentElement.scrollWidth, c.parentElement.scrollHeight].map((v) => Math.round(v * devicePixelRatio)),
               scrolls: c.parentElement.scrollWidth > c.parentElement.clientWidth &&
                 c.parentElement.scrollHeight > c.parentElement.clientHeight &&
                 document.scrollingElement.scrollHeight <= innerHeight };
    });
    const large = path.join(work, 'large.bmp');
    await put(large);
    const toggle = await page.$('#inspector-toggle');
    await toggle.click();
    await open();
    await idle();
    const grown = await clientSize();
    grown.over.join() === '1500,1000' && grown.canvas.join() === grown.client.join() && grown.scrolls
      ? pass('large: the client area scrolls over the picture, not the page, and the canvas keeps its size')
      : fail(`large: ${JSON.stringify(grown)}`);
    await shows('large: Open', large);
    // Scrolled, the canvas shows the picture from there, and the pixel under
    // the pointer is read from there.
    await scrollClient(300, 100);
    await shows('large: scrolled', large);
    const box = await (await page.$('canvas[aria-label="Color Operation"]')).boundingBox();
    await page.mouse.move(box.x + 10.5, box.y + 20.5);
    // Read once the program waits: it may still be painting the scroll.
    await page.waitForFunction(() => /^Pixel /.test(document.querySelector('#inspector-readout p')?.textContent),
      { timeout: 5000 }).catch(() => {});
    const line = await page.$eval('#inspector-readout p', (p) => p.textContent);
    line === 'Pixel (310, 120)' ? pass('large: scrolled to (300, 100), the inspector reads the pixel under the pointer')
      : fail(`large: scrolled to (300, 100), the pointer at (10, 20) of the canvas reads "${line}"`);
    await toggle.click();
    await put(ramp);
    await open();
    await idle();
    const back = await clientSize();
    back.canvas.join() === back.client.join() && !back.scrolls ? pass('large: a smaller picture scrolls no more')
      : fail(`large: after the ramp ${JSON.stringify(back)}`);
  }

  console.log('Reload');
  const listing = await driveListing();
  await page.reload();
  await idle();
  const reloaded = await driveListing();
  JSON.stringify(listing) === JSON.stringify(reloaded) && listing.length >= 10
    ? pass(`reload: drive c: still holds its ${listing.length} files`)
    : fail(`reload: drive c: held ${JSON.stringify(listing)}, now ${JSON.stringify(reloaded)}`);
  const rampAgain = await download('test.bmp');
  rampAgain.equals(fs.readFileSync(ramp)) ? pass('reload: test.bmp downloads byte for byte as it was put')
    : fail('reload: test.bmp changed');

  console.log('The close box');
  {
    // It asks first; Cancel leaves the program running.
    await (await page.$('#main-window .close-box')).click();
    const question = await page.waitForSelector('::-p-aria([name="End Color Operation?"][role="alertdialog"])');
    await (await question.$('::-p-aria([name="Cancel"][role="button"])')).click();
    await sleep(300);
    (await page.$('#main-window')) && (await page.evaluate(() => document.body.dataset.program)) === 'running'
      ? pass('close box: asks before ending, and Cancel keeps the program running')
      : fail('close box: the program ended although the question was cancelled');
  }

  console.log('Exit');
  await menu('File', 'Exit');
  await page.waitForFunction(() => document.body.dataset.program === 'ended', { timeout: 10000 });
  const end = await page.evaluate(() => ({ main: !!document.getElementById('main-window'),
    shown: !document.getElementById('ended').hidden, text: document.getElementById('ended-text').textContent,
    again: !!document.querySelector('#ended button') }));
  !end.main && end.shown && end.again && /has ended.*start it again/.test(end.text)
    ? pass(`Exit: the window is gone and the page says "${end.text}" with a button to start again`)
    : fail(`Exit: ${JSON.stringify(end)}`);

  console.log('Empty drive c:, start again');
  await (await page.$('::-p-aria([name="Empty drive c:"][role="button"])')).click();
  {
    // It asks first: Cancel keeps the files, Empty deletes them.
    const question = await page.waitForSelector('::-p-aria([name="Empty drive c:?"][role="alertdialog"])');
    await (await question.$('::-p-aria([name="Cancel"][role="button"])')).click();
    (await driveListing()).length === listing.length ? pass('empty: asks first, and Cancel keeps every file')
      : fail('empty: Cancel did not keep the files');
    await (await page.$('::-p-aria([name="Empty drive c:"][role="button"])')).click();
    const again = await page.waitForSelector('::-p-aria([name="Empty drive c:?"][role="alertdialog"])');
    await (await again.$('::-p-aria([name="Empty"][role="button"])')).click();
  }
  await page.waitForFunction(() => document.body.dataset.drive === 'saved');
  (await driveListing()).length === 0 ? pass('empty: the drive panel lists no files')
    : fail(`empty: the drive panel lists ${JSON.stringify(await driveListing())}`);
  await Promise.all([page.waitForNavigation(), (await page.$('#ended button')).click()]);
  await idle();
  const again = await driveListing();
  (await page.$('#main-window')) && again.length === 0
    ? pass('start again: the program runs again on the emptied drive c:')
    : fail(`start again: main window ${!!(await page.$('#main-window'))}, drive ${JSON.stringify(again)}`);

  console.log('A screen of two device pixels per CSS pixel');
  await page.setViewport({ width: 1000, height: 700, deviceScaleFactor: 2 });
  await load();
  await put(photo);
  await open();
  await idle();
  const canvas = await page.$('canvas[aria-label="Color Operation"]');
  const density = await canvas.evaluate((c) => {
    const client = c.parentElement.getBoundingClientRect();
    return { width: c.width, height: c.height, client: [client.width * 2, client.height * 2].map(Math.round),
             css: c.getBoundingClientRect().width };
  });
  density.width === density.client[0] && density.height === density.client[1] && density.css * 2 === density.width
    ? pass(`high density: one canvas pixel per device pixel (${density.width} x ${density.height})`)
    : fail(`high density: canvas ${JSON.stringify(density)}`);
  await shows('high density: Open', photo);
  await closeWindow(await histogram('high density: Histogram Display...', photo));

  // README shows the desktop and the phone; the large screen is checked, not pictured.
  for (const screen of screens) {
    const shot = screenshotPath && screen.name !== 'large screen' && path.join(screenshotPath, `browser-${screen.name}.png`);
    await everyScreen(screen, shot);
  }
  for (const screen of screens) {
    const shot = screenshotPath && screen.name !== 'large screen' && path.join(screenshotPath, `browser-inspector-${screen.name}.png`);
    await inspectorScreen(screen, shot);
  }
}

// The inspector at a desktop's, a phone's and a large screen's size: open
// beside (or under) the window, its readout by pointer, tap and arrow keys,
// clear for axe-core.
async function inspectorScreen(screen, shot) {
  const name = `${screen.name}: the inspector`;
  const touch = !!screen.hasTouch;
  await page.setViewport(screen);
  await load();
  await put(path.join(work, 'gray.bmp'));
  await open();
  await idle();
  const press = async (handle) => (touch ? tap(handle) : handle.click());
  const toggle = await page.$('#inspector-toggle');
  await toggle.scrollIntoView();
  await press(toggle);
  await page.waitForFunction(() => !document.getElementById('inspector').hidden);
  await command('Contrast Stretching...');
  await fillInputBox(['50', '150', '2.0', '128']);
  await idle();
  const after = await page.$('#inspector-after');
  await after.scrollIntoView();
  const where = await onScreen(after);
  // Near (125, 85) of the 250 x 170 picture, in the middle of its 320 x 240
  // pane scaled to the page: the pixel under the nearest whole CSS pixel.
  const { spot, pixel } = await after.evaluate((c) => {
    const r = c.getBoundingClientRect();
    const at = [Math.round(r.left + (35 + 125.5) * r.width / c.width), Math.round(r.top + (35 + 85.5) * r.height / c.height)];
    return { spot: at, pixel: [Math.floor((at[0] - r.left) * c.width / r.width) - 35, Math.floor((at[1] - r.top) * c.height / r.height) - 35] };
  });
  if (touch) await page.touchscreen.tap(...spot);
  else await page.mouse.click(...spot);
  const [x, y] = pixel;
  const read = await page.evaluate(() => ({
    lines: [...document.querySelectorAll('#inspector-readout p')].map((p) => p.textContent),
    said: document.getElementById('inspector-said').textContent }));
  where.inside && where.clearOfBar && where.reached && read.lines[0] === `Pixel (${x}, ${y})` && read.lines.length >= 6 &&
    read.said.startsWith(`Pixel (${x}, ${y}). loaded: index `)
    ? pass(`${name}: the result's pane on screen below the menu bar; a ${touch ? 'tap' : 'click'} reads its pixel aloud`)
    : fail(`${name}: pane ${JSON.stringify(where)}, readout ${JSON.stringify(read)}`);
  await after.focus();
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowDown');
  const moved = await page.$eval('#inspector-readout p', (p) => p.textContent);
  moved === `Pixel (${x + 1}, ${y + 1})` ? pass(`${name}: the arrow keys move the pixel read`) : fail(`${name}: after the arrow keys "${moved}"`);
  // On a desktop, for a lesson on a projector: both panes, the readout, the
  // level map, both histograms and the statistics in sight at once, the panel
  // not scrolled.
  if (!touch) {
    const cut = await page.evaluate(() => {
      const panel = document.getElementById('inspector');
      panel.scrollTop = 0;
      const box = panel.getBoundingClientRect(), bottom = Math.min(box.bottom, innerHeight);
      return ['before', 'after', 'readout', 'chart', 'histograms', 'loaded-stats', 'result-stats'].filter((view) => {
        const r = document.getElementById(`inspector-${view}`).getBoundingClientRect();
        return r.height === 0 || r.top < box.top || r.bottom > bottom + 0.5 || r.left < box.left || r.right > box.right + 0.5;
      });
    });
    cut.length === 0 ? pass(`${name}: the panes, readout, level map, histograms and statistics in sight at once`)
      : fail(`${name}: out of sight without scrolling the panel: ${cut.join(', ')}`);
  }
  // The panel from its heading: under the window on a phone.
  if (shot) await page.$eval('#inspector', (e) => e.scrollIntoView()).then(() => page.screenshot({ path: shot }));
  await accessibility(`${name} open`);
}

// ---- every screen -----------------------------------------------------------

const screens = [
  { name: 'desktop', width: 1366, height: 768, deviceScaleFactor: 1 },
  { name: 'phone', width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  { name: 'large screen', width: 1920, height: 1080, deviceScaleFactor: 2 },
];

// The element's box inside the visual viewport and not over the main
// window's menu bar (unless it is the menu bar's), and what a tap at its
// centre reaches is the element itself.
async function onScreen(handle, { belowMenuBar = true } = {}) {
  return handle.evaluate((e, below) => {
    const r = e.getBoundingClientRect(), view = visualViewport;
    const bar = document.querySelector('#main-window [role="menubar"]').getBoundingClientRect();
    const inside = r.left >= view.offsetLeft - 0.5 && r.top >= view.offsetTop - 0.5 &&
      r.right <= view.offsetLeft + view.width + 0.5 && r.bottom <= view.offsetTop + view.height + 0.5;
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return { inside, clearOfBar: !below || r.top >= bar.bottom - 0.5, reached: !!hit && e.contains(hit),
             height: r.height, box: [r.left, r.top, r.width, r.height].map(Math.round) };
  }, belowMenuBar);
}

const tap = async (handle) => {
  const box = await handle.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
};

const announced = () => page.$eval('#announce', (e) => e.textContent.trim());

// The BMP's pixel (x, y from the top) as R, G, B; 24 bits per pixel, bottom-up.
function bmpPixel(bytes, x, y) {
  const width = bytes.readInt32LE(18), height = bytes.readInt32LE(22), offset = bytes.readUInt32LE(10);
  const at = offset + (height - 1 - y) * (Math.ceil((width * 3) / 4) * 4) + x * 3;
  return [bytes[at + 2], bytes[at + 1], bytes[at]];
}

async function everyScreen(screen, shot) {
  const name = screen.name;
  const touch = !!screen.hasTouch;
  console.log(`The ${name}: ${screen.width} x ${screen.height} at ${screen.deviceScaleFactor} device pixels per CSS pixel`);
  await page.setViewport(screen);
  await load();
  const gray = path.join(work, 'gray.bmp'), big = path.join(work, 'big.bmp');
  await put(gray);
  const press = async (handle) => (touch ? tap(handle) : handle.click());
  const bar = await menubar();

  // Every menu item on screen and reached where it is tapped.
  const misses = [];
  for (const title of await bar.$$('[role="menuitem"][aria-haspopup]')) {
    await press(title);
    const menuId = await title.evaluate((t) => t.id);
    for (const item of await page.$$(`[role="menu"][aria-labelledby="${menuId}"] [role="menuitem"]`)) {
      const where = await onScreen(item, { belowMenuBar: false });
      if (!where.inside || !where.reached || (touch && where.height < 40))
        misses.push(`${await item.evaluate((i) => i.textContent)} ${JSON.stringify(where)}`);
    }
    await press(title);
  }
  misses.length ? fail(`${name}: menu items out of reach: ${misses.join('; ')}`)
    : pass(`${name}: every menu item is on screen and ${touch ? 'tapped' : 'clicked'} where it shows${touch ? ', 40 CSS pixels tall or more' : ''}`);

  await menu('File', 'Open');
  await idle();
  const openSaid = await announced();
  openSaid === 'test.bmp opened, 250 × 170, 8-bit.' && (await page.title()) === 'test.bmp – Color Operation'
    ? pass(`${name}: Open is announced "${openSaid}", the title names the picture`)
    : fail(`${name}: Open announced "${openSaid}", title "${await page.title()}"`);

  // The InputBox on screen, below the menu bar; its OK reached and taken.
  await menu('Color Operation', 'Thresholding...');
  const dialog = await page.waitForSelector(dialogSelector, { timeout: 10000 });
  const ok = await dialog.$('::-p-aria([name="OK"][role="button"])');
  const [box, okWhere] = [await onScreen(dialog), await onScreen(ok)];
  const busySign = await page.$eval('#busy', (b) => b.checkVisibility());
  box.inside && box.clearOfBar && okWhere.inside && okWhere.reached && !busySign
    ? pass(`${name}: the InputBox is on screen below the menu bar, OK within reach, no busy sign while it waits`)
    : fail(`${name}: InputBox ${JSON.stringify(box)}, OK ${JSON.stringify(okWhere)}, busy sign shown: ${busySign}`);
  await page.keyboard.type('128');  // into the first field, focused and selected
  await press(ok);
  await page.waitForFunction((d) => !d.isConnected, { timeout: 10000 }, dialog);
  await idle();
  const said = await announced();
  const focus = await page.evaluate(() => document.activeElement.matches('#main-window [role="menubar"] [role="menuitem"]'));
  said === 'threshold.bmp written, 250 × 170, 8-bit.' && focus
    ? pass(`${name}: the command's end is announced "${said}", the focus is back on the menu bar`)
    : fail(`${name}: announced "${said}", focus on the menu bar: ${focus}`);
  await sameAsLinux(`${name}: Thresholding... by ${touch ? 'a tap' : 'a click'} on OK`, 'threshold', 'threshold.bmp', gray,
    ['128', '0', '2.0', '128']);
  const described = await page.$eval('canvas[aria-label="Color Operation"]', (c) =>
    document.getElementById(c.getAttribute('aria-describedby'))?.textContent);
  described === 'Color Operation shows threshold.bmp, 250 × 170, 8-bit, after Thresholding....'
    ? pass(`${name}: the canvas is described: "${described}"`) : fail(`${name}: the canvas is described "${described}"`);

  if (touch) {
    // The page's own controls on screen are at least 40 CSS pixels tall.
    const small = await page.$$eval('#drive button, #drive a, #drive input, .close-box, #main-window [aria-haspopup]',
      (controls) => controls.filter((c) => c.getClientRects().length && c.getBoundingClientRect().height < 40)
        .map((c) => `${c.textContent || c.getAttribute('aria-label') || c.id} ${c.getBoundingClientRect().height}`));
    small.length ? fail(`${name}: touch targets under 40 CSS pixels: ${small.join(', ')}`)
      : pass(`${name}: the page's controls are 40 CSS pixels tall or more`);
  }

  // The result one press from test.bmp, byte for byte; its preview opens larger.
  const result = fs.readFileSync(path.join(downloads, 'threshold.bmp'));
  const use = await page.$('#drive button[aria-label$=": threshold.bmp"]');
  (await use.evaluate((b) => b.textContent)) === 'Use as c:\\test.bmp' || fail(`${name}: the button reads "${await use.evaluate((b) => b.textContent)}"`);
  await press(use);
  await page.waitForFunction(() => document.querySelector('#drive [role="status"]').textContent.startsWith('threshold.bmp is now'));
  await idle();
  (await download('test.bmp')).equals(result) ? pass(`${name}: "Use as c:\\test.bmp" makes test.bmp threshold.bmp's bytes`)
    : fail(`${name}: after "Use as c:\\test.bmp" test.bmp differs from threshold.bmp`);
  await press(await page.$('::-p-aria([name="Show threshold.bmp larger"][role="button"])'));
  const larger = await page.waitForSelector('dialog.preview-box[open] img');
  const shown = await larger.evaluate(async (i) => { await i.decode(); return [i.naturalWidth, i.naturalHeight, i.getBoundingClientRect().width]; });
  await page.keyboard.press('Escape');
  shown[0] === 250 && shown[1] === 170 && shown[2] > 100 ? pass(`${name}: the preview opens threshold.bmp larger`)
    : fail(`${name}: the larger preview is ${shown}`);
  await page.waitForFunction(() => !document.querySelector('dialog.preview-box'));

  // A message box: on screen, below the menu bar, Tab keeps the focus in it.
  await menu('Color Operation', 'True to 256');
  const { box: message } = await messageBox();
  const messageWhere = await onScreen(message);
  const kept = [];
  for (const key of ['Tab', 'Tab', 'Shift+Tab']) {
    if (key === 'Shift+Tab') { await page.keyboard.down('Shift'); await page.keyboard.press('Tab'); await page.keyboard.up('Shift'); }
    else await page.keyboard.press(key);
    kept.push(await message.evaluate((b) => b.contains(document.activeElement)));
  }
  messageWhere.inside && messageWhere.clearOfBar && kept.every(Boolean)
    ? pass(`${name}: the message box is on screen below the menu bar and keeps the focus through Tab`)
    : fail(`${name}: message box ${JSON.stringify(messageWhere)}, focus kept ${kept}`);
  await answer(message);
  await idle();
  const refusedSaid = await announced();
  refusedSaid.startsWith('True to 256 not done. ') ? pass(`${name}: the refusal is announced "${refusedSaid}"`)
    : fail(`${name}: after the refusal the page announced "${refusedSaid}"`);

  // The histogram window on screen below the menu bar; its labels narrower
  // than the 32 device pixels between ticks and inside its client area; its
  // text clear for axe-core; Escape closes it and the focus goes back to the menu bar.
  await menu('Color Operation', 'Histogram Display...');
  await idle();
  const chart = await page.waitForSelector('::-p-aria([name="Histogram Statistic Window"][role="dialog"])');
  const chartWhere = await onScreen(chart);
  const labels = await chart.evaluate((f) => {
    const widths = [];
    for (let level = 0; level <= 256; level += 16) widths.push(ColorOpPage.textSize(String(level)).width);
    const client = f.querySelector('.client');
    return { widest: Math.max(...widths), height: ColorOpPage.textSize('0').height,
             clientHeight: Math.round(client.clientHeight * devicePixelRatio) };
  });
  chartWhere.inside && chartWhere.clearOfBar ? pass(`${name}: the histogram window is on screen below the menu bar`)
    : fail(`${name}: the histogram window is at ${JSON.stringify(chartWhere)}`);
  labels.widest < 32 && 285 + labels.height <= labels.clientHeight
    ? pass(`${name}: histogram labels at most ${labels.widest} device pixels wide (ticks 32 apart), not clipped`)
    : fail(`${name}: histogram labels ${JSON.stringify(labels)}`);
  await accessibility(`${name} with a histogram window open`);
  await page.keyboard.press('Escape');
  await page.waitForFunction((f) => !f.isConnected, { timeout: 10000 }, chart);
  await idle();
  (await page.evaluate(() => document.activeElement.matches('#main-window [role="menubar"] [role="menuitem"]')))
    ? pass(`${name}: Escape closes the histogram window, the focus is back on the menu bar`)
    : fail(`${name}: after Escape the focus is on ${await page.evaluate(() => document.activeElement.outerHTML.slice(0, 80))}`);

  // A 4000 x 3000 picture: scrolled to each corner, the canvas shows that
  // part of it; at the far corner, its last pixel is on screen.
  await put(big);
  await open();
  await idle();
  for (const [corner, left, top] of [['top right', 1e6, 0], ['bottom left', 0, 1e6], ['top left', 0, 0],
                                     ['far corner', 1e6, 1e6]]) {
    await scrollClient(left, top);
    await shows(`${name}: 4000 x 3000 scrolled to its ${corner}`, big);
  }
  const corner = await page.$eval('canvas[aria-label="Color Operation"]', (c) => {
    const client = c.parentElement, dpr = devicePixelRatio;
    const at = [3999 - Math.round(client.scrollLeft * dpr), 2999 - Math.round(client.scrollTop * dpr)];
    const r = c.getBoundingClientRect(), box = client.getBoundingClientRect();
    const x = r.left + (at[0] + 0.5) / dpr, y = r.top + (at[1] + 0.5) / dpr;
    // Hit testing rounds to whole CSS pixels: it looks one pixel in.
    const seen = at[0] < c.width && at[1] < c.height && x < box.left + client.clientWidth &&
      y < box.top + client.clientHeight && x < visualViewport.width && y < visualViewport.height &&
      document.elementFromPoint(x - 1, y - 1) === c;
    return { seen, at, hit: document.elementFromPoint(x - 1, y - 1)?.outerHTML.slice(0, 50), size: [c.width, c.height],
             pixel: [...c.getContext('2d').getImageData(at[0], at[1], 1, 1).data.slice(0, 3)] };
  });
  const wanted = bmpPixel(fs.readFileSync(big), 3999, 2999);
  corner.seen && corner.pixel.join() === wanted.join()
    ? pass(`${name}: the 4000 x 3000 picture's far corner scrolls into view and shows its pixel ${wanted}`)
    : fail(`${name}: far corner ${JSON.stringify(corner)}, the picture's pixel ${wanted}`);
  if (shot) await page.screenshot({ path: shot });
  if (name === 'desktop') await openInRoomMade(name, big);

  await accessibility(name);
  if (name === 'desktop') {
    // Dark mode darkens the page around the workbench, not its window.
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
    const colors = await page.evaluate(() => [document.body, document.getElementById('main-window')]
      .map((e) => getComputedStyle(e).backgroundColor));
    colors[0] !== 'rgb(255, 255, 255)' && colors[1] === 'rgb(255, 255, 255)'
      ? pass(`${name}: dark mode: the page ${colors[0]}, the workbench's window keeps ${colors[1]}`)
      : fail(`${name}: dark mode: page ${colors[0]}, window ${colors[1]}`);
    await accessibility(`${name} in dark mode`);
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  }
}

// A fresh page holding test.bmp makes room for opening it while idle: Open
// then grows the module's memory no further, and the room is no more than
// Open's own blocks (the file and its device bitmap) with the module's
// growth margin over its 64 MiB start.
async function openInRoomMade(name, bmp) {
  await load();
  const heap = () => page.evaluate(() => HEAPU8.length);
  let before = await heap();
  for (let stable = 0, waited = 0; stable < 5 && waited < 100; ++waited) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    const now = await heap();
    stable = now === before ? stable + 1 : 0;
    before = now;
  }
  await open();
  await idle();
  await shows(`${name}: a fresh page's Open of the held ${path.basename(bmp)}`, bmp);
  const after = await heap();
  const bytes = fs.readFileSync(bmp);
  const openBytes = bytes.length + bytes.readInt32LE(18) * bytes.readInt32LE(22) * 4;
  const mib = (n) => `${(n / 1048576).toFixed(1)} MiB`;
  after === before && before <= (64 << 20) + 1.25 * openBytes
    ? pass(`${name}: a fresh page made room for Open while idle (${mib(before)}), and Open grew it no further`)
    : fail(`${name}: module memory ${mib(before)} before a fresh page's Open, ${mib(after)} after; Open's blocks ${mib(openBytes)}`);
}

// axe-core over the page as it stands: no violation of WCAG A or AA.
async function accessibility(name) {
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const result = await page.evaluate(() => axe.run({ runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] } }));
  const violations = result.violations.map((v) => `${v.id} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
  violations.length ? fail(`${name}: axe-core finds ${violations.join('; ')}`)
    : pass(`${name}: axe-core finds no WCAG A or AA violation (${result.passes.length} rules pass)`);
}

// ---- the inspector ----------------------------------------------------------

// A BMP of the given size: 8 bits on the 256 grays (level(x, y)), or 24 bits
// (color(x, y) as [r, g, b]).
function fixtureBmp(width, height, { level, color }) {
  const bits = level ? 8 : 24, rowBytes = Math.ceil((width * bits) / 32) * 4;
  const tableBytes = level ? 1024 : 0, offset = 54 + tableBytes, size = offset + rowBytes * height;
  const b = Buffer.alloc(size);
  b.write('BM', 0);
  b.writeUInt32LE(size, 2);
  b.writeUInt32LE(offset, 10);
  b.writeUInt32LE(40, 14);
  b.writeInt32LE(width, 18);
  b.writeInt32LE(height, 22);
  b.writeUInt16LE(1, 26);
  b.writeUInt16LE(bits, 28);
  b.writeUInt32LE(rowBytes * height, 34);
  if (level) for (let v = 0; v < 256; ++v) b.fill(v, 54 + 4 * v, 57 + 4 * v);
  for (let y = 0; y < height; ++y) {
    const row = offset + (height - 1 - y) * rowBytes;
    for (let x = 0; x < width; ++x) {
      if (level) b[row + x] = level(x, y);
      else { const [r, g, bl] = color(x, y); b[row + 3 * x] = bl; b[row + 3 * x + 1] = g; b[row + 3 * x + 2] = r; }
    }
  }
  return b;
}

// What a BMP of 8 or 24 bits holds: its table, and each pixel's index (if
// any), color and gray level (a gray's value; another color's level as Color
// to Grayscale gives it: R * 0.299, then + B * 0.114, then + G * 0.587, truncated).
function readBmp(bytes) {
  const width = bytes.readInt32LE(18), height = bytes.readInt32LE(22), bits = bytes.readUInt16LE(28);
  const offset = bytes.readUInt32LE(10), rowBytes = Math.ceil((width * bits) / 32) * 4;
  const count = bits === 24 ? 0 : (bytes.readUInt32LE(46) || 256);
  const table = [];
  for (let i = 0; i < count; ++i) table.push([bytes[56 + 4 * i], bytes[55 + 4 * i], bytes[54 + 4 * i]]);
  const level = ([r, g, b]) => (r === g && g === b ? r : Math.trunc(r * 0.299 + b * 0.114 + g * 0.587));
  const at = (x, y) => {
    const row = offset + (height - 1 - y) * rowBytes;
    if (bits === 8) { const index = bytes[row + x]; return { index, rgb: table[index] ?? [0, 0, 0] }; }
    return { rgb: [bytes[row + 3 * x + 2], bytes[row + 3 * x + 1], bytes[row + 3 * x]] };
  };
  const counts = new Array(256).fill(0);
  for (let y = 0; y < height; ++y) for (let x = 0; x < width; ++x) counts[level(at(x, y).rgb)]++;
  return { width, height, bits, table, at, counts };
}

// The statistics of 256 counts, each as the inspector prints it.
function statsOf(counts) {
  const pixels = counts.reduce((s, c) => s + c, 0);
  const mean = counts.reduce((s, c, v) => s + c * v, 0) / pixels;
  const sd = Math.sqrt(counts.reduce((s, c, v) => s + c * (v - mean) ** 2, 0) / pixels);
  const levels = counts.map((c, v) => (c ? v : -1)).filter((v) => v >= 0);
  let below = 0;
  const median = counts.findIndex((c) => (below += c) * 2 >= pixels);
  const mode = counts.indexOf(Math.max(...counts));
  return { pixels, mean, sd, median, mode, min: levels[0], max: levels[levels.length - 1],
           at0: (100 * counts[0]) / pixels, at255: (100 * counts[255]) / pixels };
}

// The three lines read back, each number within the rounding of its two decimals.
function statsSay(lines, counts) {
  const m = lines.join('\n').match(/^pixels (\d+), mean ([\d.]+), standard deviation ([\d.]+)\nmedian (\d+), mode (\d+), min (\d+), max (\d+)\nat 0: ([\d.]+) %, at 255: ([\d.]+) %$/);
  if (!m) return `unreadable: ${JSON.stringify(lines)}`;
  const s = statsOf(counts);
  const near = (text, v) => Math.abs(Number(text) - v) <= 0.005 + 1e-9;
  const ok = Number(m[1]) === s.pixels && near(m[2], s.mean) && near(m[3], s.sd) && Number(m[4]) === s.median &&
    Number(m[5]) === s.mode && Number(m[6]) === s.min && Number(m[7]) === s.max && near(m[8], s.at0) && near(m[9], s.at255);
  return ok ? null : `${JSON.stringify(lines)}, counted ${JSON.stringify(s)}`;
}

// The panel as it reads: texts, tables and the canvases' pixels (base64 RGBA).
async function inspectorReads() {
  const read = await page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    const lines = (id) => [...$(id).children].map((p) => p.textContent);
    const rows = (id) => [...$(id).querySelectorAll('tbody tr')].map((r) => [...r.cells].map((c) => c.textContent));
    const pixels = (id) => {
      const c = $(id);
      if (c.hidden) return null;
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let s = '';
      for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
      return { width: c.width, height: c.height, data: btoa(s) };
    };
    return { description: $('inspector-description').textContent, after: $('inspector-after-caption').textContent,
             loadedStats: lines('inspector-loaded-stats'), resultStats: lines('inspector-result-stats'),
             counts: rows('inspector-counts-table'), chart: rows('inspector-chart-table'),
             chartShown: !$('inspector-chart-figure').hidden, formula: lines('inspector-formula'),
             canvases: Object.fromEntries(['before', 'after', 'chart', 'histograms'].map((n) => [n, pixels(`inspector-${n}`)])) };
  });
  for (const c of Object.values(read.canvases)) if (c) c.data = Buffer.from(c.data, 'base64');
  return read;
}

const rgbaAt = (canvas, x, y) => [...canvas.data.subarray(4 * (y * canvas.width + x), 4 * (y * canvas.width + x) + 3)];

// A pane shows the picture 1:1 in its middle when it fits.
function paneSays(canvas, picture) {
  const x0 = (canvas.width - picture.width) >> 1, y0 = (canvas.height - picture.height) >> 1;
  for (let y = 0; y < picture.height; ++y)
    for (let x = 0; x < picture.width; ++x)
      if (rgbaAt(canvas, x0 + x, y0 + y).join() !== picture.at(x, y).rgb.join())
        return `pixel (${x}, ${y}) shows ${rgbaAt(canvas, x0 + x, y0 + y)}, the file holds ${picture.at(x, y).rgb}`;
  return null;
}

// Each level's bar in the 90 pixels high box at (8, top): as high as its
// share of the highest count, at least one pixel for a count that is not 0.
function barsSay(canvas, top, counts, color) {
  const highest = Math.max(...counts);
  for (let v = 0; v < 256; ++v) {
    let bar = 0;
    for (let y = top; y < top + 90; ++y) if (rgbaAt(canvas, 8 + v, y).join() === color) ++bar;
    const wanted = counts[v] ? Math.max(1, Math.floor((counts[v] * 90) / highest)) : 0;
    if (bar !== wanted) return `level ${v}: a bar of ${bar} pixels for count ${counts[v]} of at most ${highest}`;
  }
  return null;
}

// The level map of a ramp (level v at (v % 16, v / 16)): for each table
// index, the index the result file stores there and that entry's gray, in the
// table and as the chart's dots (2 x 2, at input level v and output level
// from the bottom of the 256 x 256 box at (8, 2)).
function levelMapSays(read, loaded, result) {
  const points = [];
  for (let v = 0; v < 256; ++v) {
    const outIndex = result.at(v % 16, v >> 4).index;
    points.push([v, loaded.table[v][2], outIndex, result.table[outIndex][2]]);
  }
  if (JSON.stringify(read.chart) !== JSON.stringify(points.map((p) => p.map(String))))
    return `the table reads ${JSON.stringify(read.chart.slice(0, 4))}..., the file ${JSON.stringify(points.slice(0, 4))}...`;
  const dots = (out) => [2 + 255 - out - 1, 2 + 255 - out];
  for (let v = 0; v < 256; ++v) {
    const wanted = new Set([...dots(points[v][3]), ...(v < 255 ? dots(points[v + 1][3]) : [])]);
    const seen = new Set();
    for (let y = 0; y < read.canvases.chart.height; ++y) if (rgbaAt(read.canvases.chart, 8 + v, y).join() === '0,0,255') seen.add(y);
    if ([...wanted].sort().join() !== [...seen].sort().join()) return `column of level ${v}: dots at ${[...seen]}, wanted ${[...wanted]}`;
  }
  return null;
}

// True to 256's palette: the table, and a 15 x 15 swatch per entry, 16 to a row.
function paletteSays(read, loaded, result) {
  const wanted = result.table.map((rgb, i) => [String(i), ...rgb.map(String)]);
  if (JSON.stringify(read.chart) !== JSON.stringify(wanted)) return 'the table is not the file\'s';
  for (let i = 0; i < 256; ++i) {
    const shown = rgbaAt(read.canvases.chart, 8 + (i % 16) * 16 + 7, 2 + (i >> 4) * 16 + 7);
    if (shown.join() !== result.table[i].join()) return `swatch ${i} shows ${shown}, the table holds ${result.table[i]}`;
  }
  return null;
}

// Color to Grayscale's weights, in the order the sum is taken.
function formulaSays(lines) {
  return lines.slice(0, 3).join('|') === 's = R * 0.299|s += B * 0.114|s += G * 0.587' ? null
    : `the formula reads ${JSON.stringify(lines)}`;
}

// The pixel (x, y) pointed at over the loaded picture's pane, the result's or
// the window's client area; the readout's lines.
async function pointAt(where, x, y) {
  const id = { loaded: 'inspector-before', result: 'inspector-after', window: null }[where];
  const spot = await page.evaluate((canvasId, px, py) => {
    const c = canvasId ? document.getElementById(canvasId) : document.querySelector('#main-window .client canvas');
    const r = c.getBoundingClientRect();
    // A pane shows a picture that fits 1:1 in its middle.
    const [cx, cy] = canvasId ? [((c.width - window.fitted[0]) >> 1) + px, ((c.height - window.fitted[1]) >> 1) + py] : [px, py];
    return [r.left + ((cx + 0.5) * r.width) / c.width, r.top + ((cy + 0.5) * r.height) / c.height];
  }, id, x, y);
  await page.mouse.move(...spot);
  return page.$$eval('#inspector-readout p', (ps) => ps.map((p) => p.textContent));
}

const valueLine = (label, v) => `${label}: ${v.index !== undefined ? `index ${v.index}, ` : ''}RGB (${v.rgb.join(', ')})`;

const ramp16 = { name: 'ramp16.bmp', bytes: fixtureBmp(16, 16, { level: (x, y) => 16 * y + x }) };
const twoColors = { name: 'two-colors.bmp', bytes: fixtureBmp(2, 1, { color: (x) => [[200, 100, 50], [0, 255, 16]][x] }) };
// Keys 0x000, 0x001, 0x002 counted 1, 1, 2: ranked 0x002, 0x001, 0x000 by the exchange sort.
const equalCounts = { name: 'equal-counts.bmp',
  bytes: fixtureBmp(4, 1, { color: (x) => [[0, 0, 0], [16, 0, 0], [32, 0, 0], [32, 0, 0]][x] }) };
// 256 colors twice, then blue 16 once: as near to entry 0 (black) as to blue 32.
const nearColors = [];
for (let blue = 0; blue < 16; blue += 2)
  for (let green = 0; green < 16; ++green)
    for (let red = 0; red < 2; ++red) nearColors.push([red << 4, green << 4, blue << 4], [red << 4, green << 4, blue << 4]);
nearColors.push([0, 0, 16]);
const equallyNear = { name: 'equally-near.bmp', bytes: fixtureBmp(nearColors.length, 1, { color: (x) => nearColors[x] }) };

// The operations' arithmetic for one pixel, worked by hand (the numbers of
// the model's own tests): a ramp pixel of level v is at (v % 16, v / 16).
const inspectorCases = [
  { picture: ramp16, item: 'Contrast Stretching...', texts: ['100', '227', '-2.0', '128'], out: 'stretch.bmp',
    description: 'Contrast Stretching: first point 100, second point 227, ratio -2.0', at: [3, 6], where: 'result',
    // s = 509 / 128 = 3.9765625: 99 s = 393.68, whose byte wraps to 393 - 256 = 137.
    arithmetic: ['b = 99, the blue byte of entry 99', 'D = second point - first point = 127',
      's = single((255 - D * ratio) / (255 - D)) = 3.9765625, y1 = single(100 * s) = 397.65625, y2 = single(D * -2 + y1) = 143.65625',
      'b < first point 100: v = single(b * s) = single(99 * 3.9765625) = 393.6797',
      'level = LevelByte(v): truncated 393, low byte 137', 'the pixel keeps index 99, whose entry becomes RGB (137, 137, 137)'] },
  { picture: ramp16, item: 'Contrast Stretching...', texts: ['64', '191', '0.5', '128'], out: 'stretch.bmp',
    description: 'Contrast Stretching: first point 64, second point 191, ratio 0.5', at: [4, 6], where: 'loaded',
    arithmetic: ['b = 100, the blue byte of entry 100', 'D = second point - first point = 127',
      's = single((255 - D * ratio) / (255 - D)) = 1.4960938, y1 = single(64 * s) = 95.75, y2 = single(D * 0.5 + y1) = 159.25',
      '64 <= b < 191: v = single((b - 64) * 0.5 + y1) = single(36 * 0.5 + 95.75) = 113.75',
      'level = LevelByte(v): truncated 113, low byte 113', 'the pixel keeps index 100, whose entry becomes RGB (113, 113, 113)'] },
  { picture: ramp16, item: 'Cliping...', texts: ['64', '192', '2.0', '128'], out: 'cliping.bmp',
    description: 'Cliping: first point 64, second point 192', at: [4, 6], where: 'window',
    arithmetic: ['b = 100, the blue byte of entry 100', 'D = second point - first point = 128', 'c = single(255.0 / D) = 1.9921875',
      '64 <= b < 192: v = single((b - 64) * c) = single(36 * 1.9921875) = 71.71875',
      'level = LevelByte(v): truncated 71, low byte 71', 'the pixel keeps index 100, whose entry becomes RGB (71, 71, 71)'] },
  { picture: ramp16, item: 'Thresholding...', texts: ['128', '0', '2.0', '128'], out: 'threshold.bmp',
    description: 'Thresholding: first point 128', at: [0, 8], where: 'result',
    arithmetic: ['b = 128, the blue byte of entry 128', 'b >= first point 128: level 255',
      'the pixel keeps index 128, whose entry becomes RGB (255, 255, 255)'] },
  { picture: ramp16, item: 'Slicing without Background...', texts: ['64', '192', '2.0', '128'], out: 'slice.bmp',
    description: 'Slicing without Background: first point 64, second point 192', at: [0, 12], where: 'loaded',
    arithmetic: ['b = 192, the blue byte of entry 192', 'b outside the band [64, 192): level 0',
      'the pixel keeps index 192, whose entry becomes RGB (0, 0, 0)'] },
  { picture: ramp16, item: 'Slicing with Background...', texts: ['64', '192', '2.0', '128'], out: 'sliceb.bmp',
    description: 'Slicing with Background: first point 64, second point 192', at: [1, 12], where: 'result',
    arithmetic: ['b = 193, the blue byte of entry 193', 'b outside the band [64, 192]: keeps its level 193',
      'the pixel keeps index 193, whose entry becomes RGB (193, 193, 193)'] },
  // One pixel per level: 101 / 256 * 127 = 50.10546875.
  { picture: ramp16, item: 'Histogram Equalization', texts: ['0', '0', '2.0', '128'], out: 'equa.bmp',
    description: 'Histogram Equalization: gray scale 128', at: [4, 6], where: 'window',
    arithmetic: ['k = 100: 1 pixels at this level, 101 at or below it, of 256',
      'cumulative share (single, summed level by level) = 0.39453125',
      'level = trunc(share * (128 - 1)) = trunc(50.10546875) = 50', 'the pixel becomes index 50, whose entry is RGB (100, 100, 100)'] },
  { picture: ramp16, item: 'Invert', out: 'invert.bmp', description: 'Invert', at: [4, 6], where: 'result',
    arithmetic: ['entry 100 is RGB (100, 100, 100)', 'red: ~100 = -101, low byte 155', 'green: ~100 = -101, low byte 155',
      'blue: ~100 = -101, low byte 155', 'the pixel keeps index 100, whose entry becomes RGB (155, 155, 155)'] },
  // 59 * 0.299 + 59 * 0.114 + 59 * 0.587 falls just short of 59.
  { picture: ramp16, item: 'Color to Grayscale', out: 'gray.bmp', description: 'Color to Grayscale', at: [11, 3], where: 'loaded',
    arithmetic: ['entry 59 is RGB (59, 59, 59)', 's = 59 * 0.299 + 59 * 0.114 + 59 * 0.587 = 58.99999999999999',
      'level = s truncated toward zero = 58', 'the pixel keeps index 59, whose entry becomes RGB (58, 58, 58)'] },
  { picture: twoColors, item: 'Color to Grayscale', out: 'gray.bmp', description: 'Color to Grayscale', at: [0, 0], where: 'result',
    arithmetic: ['s = 200 * 0.299 + 50 * 0.114 + 100 * 0.587 = 124.19999999999999', 'level = s truncated toward zero = 124'] },
  { picture: twoColors, item: 'Invert', out: 'invert.bmp', description: 'Invert', at: [1, 0], where: 'window',
    arithmetic: ['red: ~0 = -1, low byte 255', 'green: ~255 = -256, low byte 0', 'blue: ~16 = -17, low byte 239'] },
  { picture: twoColors, item: 'True to 256', out: '256.bmp', description: 'True to 256', at: [0, 0], where: 'loaded',
    arithmetic: ['key = (blue >> 4) << 8 | (green >> 4) << 4 | red >> 4 = 0x36C (blue 3, green 6, red 12)',
      'the key\'s color is RGB (192, 96, 48)', 'entry 1 is the key\'s own: it ranks among the 256 most frequent keys'] },
  { picture: equalCounts, item: 'True to 256', out: '256.bmp', description: 'True to 256', at: [0, 0], where: 'result',
    arithmetic: ['key = (blue >> 4) << 8 | (green >> 4) << 4 | red >> 4 = 0x000 (blue 0, green 0, red 0)',
      'the key\'s color is RGB (0, 0, 0)', 'entry 2 is the key\'s own: it ranks among the 256 most frequent keys'] },
  { picture: equallyNear, item: 'True to 256', out: '256.bmp', description: 'True to 256', at: [512, 0], where: 'window',
    arithmetic: ['key = (blue >> 4) << 8 | (green >> 4) << 4 | red >> 4 = 0x100 (blue 1, green 0, red 0)',
      'the key\'s color is RGB (0, 0, 16)',
      'entry 0 RGB (0, 0, 0) is the nearest, squared distance 256, the lowest index of 2 equally near'] },
];

// After each command the panel says what it did: checked against the result
// file as downloaded, counted here, and against the hand-worked arithmetic.
async function inspectorTable() {
  console.log('The inspector');
  const toggle = await page.$('#inspector-toggle');
  const clientBefore = await page.$eval('#main-window .client', (c) => [c.clientWidth, c.clientHeight]);
  await toggle.click();
  await page.waitForFunction(() => !document.getElementById('inspector').hidden);
  const clientAfter = await page.$eval('#main-window .client', (c) => [c.clientWidth, c.clientHeight]);
  clientBefore.join() === clientAfter.join() ? pass('inspector: opened by its button, the window keeps its size')
    : fail(`inspector: the client area went from ${clientBefore} to ${clientAfter}`);
  let picture = null, loaded = null;
  for (const c of inspectorCases) {
    const name = `inspector: ${c.picture.name}: ${c.item.replace(/\.\.\.$/, '')}${c.texts ? ` (${c.texts.slice(0, 3).join(', ')})` : ''}`;
    if (picture !== c.picture) {
      picture = c.picture;
      const file = path.join(work, picture.name);
      fs.writeFileSync(file, picture.bytes);
      await put(file);
      await open();
      await idle();
      loaded = readBmp(picture.bytes);
      await page.evaluate((w, h) => { window.fitted = [w, h]; }, loaded.width, loaded.height);
    }
    await command(c.item);
    if (c.texts) await fillInputBox(c.texts);
    await idle();
    const result = readBmp(await download(c.out));
    const read = await inspectorReads();
    const wrong = [];
    if (read.description !== c.description) wrong.push(`it says "${read.description}"`);
    if (read.after !== `Result c:\\${c.out} (${result.width} x ${result.height}, ${result.bits} bits)`) wrong.push(`the result is "${read.after}"`);
    const fits = loaded.width <= 320;
    const panes = fits && (paneSays(read.canvases.before, loaded) || paneSays(read.canvases.after, result));
    if (panes) wrong.push(`a pane: ${panes}`);
    const stats = statsSay(read.loadedStats, loaded.counts) || statsSay(read.resultStats, result.counts);
    if (stats) wrong.push(`statistics ${stats}`);
    if (JSON.stringify(read.counts) !== JSON.stringify(loaded.counts.map((n, v) => [String(v), String(n), String(result.counts[v])])))
      wrong.push('the counts table is not the files\' counts');
    const bars = barsSay(read.canvases.histograms, 2, loaded.counts, '0,0,160') ||
      barsSay(read.canvases.histograms, 102, result.counts, '160,0,0');
    if (bars) wrong.push(`histogram: ${bars}`);
    const shows = c.item === 'True to 256' ? 'palette' : loaded.bits === 8 ? 'level map'
      : c.item === 'Color to Grayscale' ? 'formula' : null;
    const chart = { palette: paletteSays, 'level map': levelMapSays, formula: (r) => formulaSays(r.formula) }[shows]?.(read, loaded, result) ??
      (!shows && read.chartShown ? 'shown for a 24-bit Invert' : null);
    if (chart) wrong.push(`chart: ${chart}`);
    const [x, y] = c.at;
    const lines = await pointAt(c.where, x, y);
    const wanted = [`Pixel (${x}, ${y})`, valueLine('loaded', loaded.at(x, y)), valueLine('result', result.at(x, y)), ...c.arithmetic];
    if (JSON.stringify(lines) !== JSON.stringify(wanted)) wrong.push(`over the ${c.where}, the readout says ${JSON.stringify(lines)}`);
    wrong.length ? fail(`${name}: ${wrong.join('; ')}`)
      : pass(`${name}: panes, counts, statistics${shows ? `, ${shows}` : ''} as the file holds them; pixel (${x}, ${y}) over the ${c.where} worked as by hand`);
  }
  await shows('inspector: the window still shows the result', path.join(downloads, '256.bmp'));
  // Hidden it keeps nothing: shown again after a command run meanwhile, it
  // has the picture but no result.
  await toggle.click();
  await command('Invert');
  await idle();
  await page.keyboard.press('F2');
  await page.waitForFunction(() => !document.getElementById('inspector').hidden);
  const after = await page.$eval('#inspector-after-caption', (e) => e.textContent);
  after.startsWith('No result yet') ? pass('inspector: hidden, it kept no result; F2 shows it again')
    : fail(`inspector: shown again it says "${after}"`);
  await page.keyboard.press('F2');
}

// ---- everyday pictures ------------------------------------------------------

// The files ({ name, bytes }) dropped on the page together.
const drop = (files) => page.evaluate((list) => {
  const transfer = new DataTransfer();
  for (const { name, bytes } of list) transfer.items.add(new File([new Uint8Array(bytes)], name));
  document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
}, files);

// The file put through the file input, or dropped on the page; the status
// line once it speaks of this file.
async function putEveryday(file, how) {
  const name = path.basename(file);
  await page.evaluate(() => {
    window.busySigns = [];
    const sign = document.getElementById('busy');
    new MutationObserver(() => { if (!sign.hidden) window.busySigns.push(sign.textContent); })
      .observe(sign, { attributes: true, childList: true });
  });
  if (how === 'drop') {
    await drop([{ name, bytes: [...fs.readFileSync(file)] }]);
  } else {
    await (await page.$('input[type="file"]')).uploadFile(file);
  }
  const line = await page.waitForFunction((n) => {
    const text = document.querySelector('#drive [role="status"]').textContent;
    return text.startsWith(`${n} `) || text.startsWith(`${n}:`) ? text : false;
  }, { timeout: 20000 }, name);
  await idle();
  const signs = await page.evaluate(() => window.busySigns);
  const sign = signs.find((t) => t.includes(name));
  sign ? pass(`${name}: the busy sign said "${sign}"`) : fail(`${name}: no busy sign named it (${JSON.stringify(signs)})`);
  return line.jsonValue();
}

function prepareReference(file, fit) {
  const out = path.join(work, `prepared-${path.basename(file)}.bmp`);
  fs.rmSync(out, { force: true });
  const run = spawnSync(batch, ['prepare', ...(fit ? ['--fit', fit] : []), file, out], { encoding: 'utf8' });
  return { out, bytes: fs.existsSync(out) ? fs.readFileSync(out) : null, message: run.stderr.trim() };
}

// The page decodes with the browser's own decoders (and libheif built for
// WebAssembly), colorop-batch with libvips: lossless pictures come out the
// same bytes (levels.png: every color level at every alpha, over white);
// lossy ones within these levels (the same libraries, built and set up
// apart: JPEG's and WebP's upsampling, HEIC's and AVIF's color conversion).
const kJpegLevels = 3, kWebpLevels = 3, kHeifLevels = 3;
// A picture with an embedded profile converted to sRGB: by skcms in the
// browser (in floating point), by lcms2 natively, up to 2 levels apart
// over a grid of the whole gamut; the JPEGs decode to the same levels
// before.
const kProfileLevels = 2, kProfileJpegLevels = 2;

const bmpSize = (bmp) => [bmp.readInt32LE(18), bmp.readInt32LE(22)];
const kFitLevels = 2;

// Whether two BMPs are the same length with the same 54 header bytes.
const sameHeaders = (a, b) => a.length === b.length && a.length >= 54 && a.subarray(0, 54).equals(b.subarray(0, 54));

// The mean difference of two BMPs' pixel bytes, or Infinity when their
// headers differ.
function meanLevelsApart(a, b) {
  if (!sameHeaders(a, b)) return Infinity;
  let sum = 0;
  for (let i = 54; i < a.length; ++i) sum += Math.abs(a[i] - b[i]);
  return sum / (a.length - 54);
}

// The largest difference of two BMPs' pixel bytes, or Infinity when their
// headers differ.
function levelsApart(a, b) {
  if (!sameHeaders(a, b)) return Infinity;
  let most = 0;
  for (let i = 54; i < a.length; ++i) most = Math.max(most, Math.abs(a[i] - b[i]));
  return most;
}

// A picture that is not a BMP is made into test.bmp by the same code as
// colorop-batch prepare (its decoder aside): the same bytes, or within the
// decoders' bound for lossy formats, and Open takes it; turnedN.jpg stands
// upright as its orientation says. One that the page refuses is refused
// with its reason, drive c: left as it was.
async function everydayPictures() {
  console.log('Everyday pictures made into test.bmp');
  for (const [name, how, bound] of [['alpha.png', 'input', 0], ['levels.png', 'drop', 0],
    ['photo.jpg', 'input', kJpegLevels], ...[3, 5, 6, 8].map((turn) => [`turned${turn}.jpg`, 'drop', kJpegLevels]),
    ['plasma.gif', 'drop', 0],
    ['lossless.webp', 'input', 0], ['photo.webp', 'drop', kWebpLevels], ['photo.heic', 'input', kHeifLevels],
    ['photo.avif', 'drop', kHeifLevels],
    ...['adobe', 'p3'].flatMap((tag) => [[`${tag}.png`, 'input', kProfileLevels], [`${tag}-grid.png`, 'drop', kProfileLevels],
      [`${tag}.jpg`, 'drop', kProfileJpegLevels]])]) {
    const file = path.join(work, name);
    const ref = prepareReference(file);
    if (!ref.bytes) { fail(`${name}: colorop-batch prepare wrote no file: ${ref.message}`); continue; }
    const line = await putEveryday(file, how);
    const got = await download('test.bmp');
    const way = how === 'drop' ? 'dropped' : 'file input';
    if (bound === 0) {
      got.equals(ref.bytes)
        ? pass(`${name} (${way}): test.bmp identical to colorop-batch prepare's (${got.length} bytes)`)
        : fail(`${name}: test.bmp differs from colorop-batch prepare's (${got.length} vs ${ref.bytes.length} bytes; page says "${line}")`);
    } else {
      const apart = levelsApart(got, ref.bytes);
      apart <= bound
        ? pass(`${name} (${way}): test.bmp has colorop-batch prepare's headers (${bmpSize(got).join(' x ')}), its pixels within ${apart} levels (bound ${bound})`)
        : fail(`${name}: test.bmp is ${apart} levels from colorop-batch prepare's, bound ${bound} (page says "${line}")`);
    }
    const shown = path.join(work, `page-${name}.bmp`);
    fs.writeFileSync(shown, got);
    await open();
    await idle();
    await shows(`${name}: Open`, shown);
  }

  {
    // Two files dropped at once: neither is put, and the page says why.
    const before = await driveListing();
    await drop(['one.bmp', 'two.bmp'].map((name) => ({ name, bytes: [0x42, 0x4D] })));
    const said = await page.$eval('#drive [role="status"]', (p) => p.textContent);
    said.startsWith('2 files were dropped') && JSON.stringify(await driveListing()) === JSON.stringify(before)
      ? pass(`two files dropped: "${said}", drive c: as it was`) : fail(`two files dropped: the page says "${said}"`);
  }

  // huge.ppm's header claims 40000 x 40000 pixels: a BMP the loader would
  // refuse, in colorop-batch's words; huge.png's 20000 x 20000, more than
  // prepare decodes, with a tenth of its rows, and huge.heic's and
  // huge.avif's (their ispe boxes), before libheif or the browser decodes
  // them. A TIFF is not read here.
  fs.writeFileSync(path.join(work, 'huge.ppm'), 'P6\n40000 40000\n255\n');
  fs.writeFileSync(path.join(work, 'photo.tif'), Buffer.from('II*\0\x08\0\0\0', 'latin1'));
  for (const [name, how, own] of [
    ['truncated.png', 'input', 'a PNG picture this browser cannot decode'],
    ['truncated.jpg', 'drop', 'a JPEG picture this browser cannot decode'],
    ...['huge.png', 'huge.heic', 'huge.avif'].map((name, i) =>
      [name, i % 2 ? 'input' : 'drop', '20000 x 20000 pixels, more than the 268435456 pixels decoded here']),
    ['photo.tif', 'drop', 'a TIFF picture: not read here'], ['huge.ppm', 'input', null]]) {
    const file = path.join(work, name);
    let reason = own;
    if (!reason) {
      // Larger than the window, it is made to fit it.
      const ref = prepareReference(file, (await clientArea()).join('x'));
      const prefix = `colorop-batch prepare: ${file}: `;
      if (ref.bytes || !ref.message.startsWith(prefix)) {
        fail(`${name}: colorop-batch prepare did not refuse it in one line: ${ref.message}`);
        continue;
      }
      reason = ref.message.slice(prefix.length);
    }
    const before = await driveListing();
    const kept = await download('test.bmp');
    const line = await putEveryday(file, how);
    const refusedInRed = await page.$eval('#drive [role="status"]', (p) => p.classList.contains('refused'));
    const said = line.slice(name.length + 2);
    (reason instanceof RegExp ? reason.test(said) : said.startsWith(reason)) && said.endsWith('Drive c: is as it was.') && refusedInRed
      ? pass(`${name}: refused with the reason "${said}"`)
      : fail(`${name}: the page says "${line}", expected "${reason}"`);
    const after = await driveListing();
    JSON.stringify(after) === JSON.stringify(before) && (await download('test.bmp')).equals(kept)
      ? pass(`${name}: drive c: as it was`) : fail(`${name}: drive c: changed although refused`);
  }
}

// The main window's client area in device pixels, as [width, height].
const clientArea = () => page.$eval('#main-window .client', (client) =>
  [Math.round(client.clientWidth * devicePixelRatio), Math.round(client.clientHeight * devicePixelRatio)]);

// A picture larger than the window's client area is made to fit it, and the
// panel says so with a checked box; unchecked, the same file is made at full
// size. Lossless, both are colorop-batch prepare's bytes (with --fit the
// client area, and without); a JPEG's within the bound.
async function fitOffer() {
  console.log('The offer to make a picture fit the window');
  const area = await clientArea();
  const offer = () => page.$eval('#put-fit', (p) => (p.hidden ? null : { text: p.textContent.trim(), checked: p.querySelector('input').checked }));
  // colorop-batch decodes a JPEG at a quarter of its size before averaging
  // (the page at full size): the same size, each level within kFitLevels on
  // the mean.
  for (const [name, bound] of [['big.png', 0], ['big.jpg', kFitLevels]]) {
    const file = path.join(work, name);
    const fitted = prepareReference(file, area.join('x')).bytes;
    const whole = prepareReference(file).bytes;
    if (!fitted || !whole) { fail(`${name}: colorop-batch prepare wrote no file`); continue; }
    await putEveryday(file, 'input');
    const wanted = `Make it fit this window: 4000 \u00d7 3000 \u2192 ${bmpSize(fitted).join(' \u00d7 ')}`;
    const said = await offer();
    said?.text === wanted && said.checked ? pass(`${name}: the panel offers "${said.text}", checked`)
      : fail(`${name}: the offer is ${JSON.stringify(said)}, expected "${wanted}" checked (client area ${area.join(' x ')})`);
    const got = await download('test.bmp');
    const apart = bound ? meanLevelsApart(got, fitted) : levelsApart(got, fitted);
    apart <= bound ? pass(`${name}: fitted test.bmp within ${apart.toFixed(2)} levels${bound ? ' on the mean' : ''} of colorop-batch prepare --fit ${area.join('x')}'s (bound ${bound})`)
      : fail(`${name}: fitted test.bmp ${apart} levels from colorop-batch prepare --fit's, bound ${bound}`);
    if (name !== 'big.png') continue;
    // Unchecked: the same file again at full size.
    await page.$eval('#drive [role="status"]', (p) => { p.textContent = ''; });
    await page.click('#put-fit-box');
    await page.waitForFunction(() => document.querySelector('#drive [role="status"]').textContent !== '', { timeout: 20000 });
    await idle();
    const full = await download('test.bmp');
    const again = await offer();
    full.equals(whole) && again && !again.checked
      ? pass(`${name}: unchecked, test.bmp is colorop-batch prepare's at full size (${bmpSize(full).join(' x ')}), the box stays unchecked`)
      : fail(`${name}: unchecked, test.bmp is ${bmpSize(full).join(' x ')}, ${full.equals(whole) ? 'the same' : 'not the same'} as colorop-batch prepare's; offer ${JSON.stringify(again)}`);
  }
  // A picture within the window: no offer.
  await putEveryday(path.join(work, 'photo.png'), 'input');
  (await offer()) === null ? pass('photo.png: within the window, no offer to fit') : fail(`photo.png: offered ${JSON.stringify(await offer())}`);
}

// A long command gives the page turns, in its passes and while it writes
// its file; what the user does in them waits for the command's end. The
// program's suspensions are logged with what drive c: held in the module
// then: in a turn while True to 256's result is partly written, "Invert" is
// clicked and F2 pressed. Invert must run after True to 256 has ended (its
// files stored one command at a time), both results as colorop-batch's, and
// the inspector's panel shown only once the program waits again.
async function clickDuringTurns() {
  console.log('A click during a command\'s turns (4000 x 3000)');
  const big = path.join(work, 'big.bmp');
  await put(big);
  await open();
  await idle();
  const resultSize = 54 + 1024 + 4000 * 3000;
  await page.evaluate((resultSize) => {
    const log = window.turnLog = { sleeps: [], stores: [], clickedAt: null, panelDuring: [] };
    const invert = [...document.querySelectorAll('#main-window [role="menu"] [role="menuitem"]')]
      .find((i) => i.textContent === 'Invert');
    const files = () => FS.readdir('/c').filter((n) => n[0] !== '.').map((n) => [n, FS.stat(`/c/${n}`).size]);
    log.restore = [Asyncify.handleSleep, ColorOpPage.storeWrittenFiles];
    Asyncify.handleSleep = function (start) {
      if (Asyncify.state === Asyncify.State.Normal) {
        const held = files();
        log.sleeps.push(held);
        if (log.clickedAt) queueMicrotask(() => log.panelDuring.push(!document.getElementById('inspector').hidden));
        else if (held.some(([, size]) => size > 0 && size < resultSize)) {
          log.clickedAt = held;
          queueMicrotask(() => {
            invert.click();
            document.dispatchEvent(new KeyboardEvent('keydown', { key: 'F2', bubbles: true }));
          });
        }
      }
      return log.restore[0].call(this, start);
    };
    ColorOpPage.storeWrittenFiles = function (...args) {
      log.sleeps.push('stored');
      log.stores.push(files().map(([name]) => name));
      return log.restore[1].apply(this, args);
    };
  }, resultSize);
  await command('True to 256');
  await idle();
  const log = await page.evaluate(() => {
    [Asyncify.handleSleep, ColorOpPage.storeWrittenFiles] = window.turnLog.restore;
    const { sleeps, stores, clickedAt, panelDuring } = window.turnLog;
    return { sleeps, stores, clickedAt, panelDuring, panelAfter: !document.getElementById('inspector').hidden };
  });
  // Before its file is made a command also decodes its device bitmap, with
  // turns of its own, as large for both commands: True to 256's two passes
  // give more turns than Invert's one (and the one Invert waits in first).
  const untilFile = (sleeps) => sleeps.findIndex((held) => held === 'stored' || held.length > 0);
  const trueTo256Turns = untilFile(log.sleeps);
  const invertTurns = untilFile(log.sleeps.slice(log.sleeps.indexOf('stored') + 1));
  trueTo256Turns > invertTurns && invertTurns > 0
    ? pass(`turns: before its file, True to 256 (two passes) gave the page ${trueTo256Turns} turns, Invert (one) ${invertTurns}`)
    : fail(`turns: before its file, True to 256 gave the page ${trueTo256Turns} turns, Invert ${invertTurns}`);
  log.clickedAt ? pass(`turns: "Invert" clicked and F2 pressed while ${log.clickedAt.map(([n, size]) => `${n} held ${size} bytes`).join(', ')}`)
    : fail('turns: the page had no turn while the result file was being written');
  JSON.stringify(log.stores.slice(0, 2)) === JSON.stringify([['256.bmp'], ['invert.bmp']])
    ? pass('turns: Invert ran after True to 256 had ended, each command\'s file stored on its own')
    : fail(`turns: the commands stored ${JSON.stringify(log.stores)}`);
  await sameAsLinux('turns: True to 256', 'true256', '256.bmp', big);
  await sameAsLinux('turns: Invert clicked during it', 'invert', 'invert.bmp', big);
  !log.panelDuring.includes(true) && log.panelDuring.length > 0 && log.panelAfter
    ? pass(`turns: F2 showed the inspector once the program waited, not in the ${log.panelDuring.length} turns after it`)
    : fail(`turns: the inspector's panel in the turns after F2: ${log.panelDuring}, after: ${log.panelAfter}`);
  await (await page.$('#inspector-toggle')).click();
  await idle();
}

// While the InputBox is open the menu bar and the main window take no input:
// a click on "File" opens no menu and runs nothing.
async function modality() {
  await command('Thresholding...');
  const dialog = await page.waitForSelector(dialogSelector, { timeout: 10000 });
  const named = await dialog.evaluate((d) => [...d.querySelectorAll('input')].map((i) =>
    (i.getAttribute('aria-labelledby') || '').split(' ').map((id) => document.getElementById(id)?.textContent).join(' ')));
  named.join('|') === 'first point:|second point:|ratio:|Please input gray scale'
    ? pass('InputBox: its fields are labelled by their texts') : fail(`InputBox: fields labelled ${named.join('|')}`);
  // By CSS: the page behind a modal dialog is out of the accessibility tree.
  const file = await (await menubar()).$('[role="menuitem"][aria-haspopup]');
  const box = await file.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await sleep(300);
  const expanded = await file.evaluate((f) => f.getAttribute('aria-expanded'));
  const canvas = await page.$('canvas[aria-label="Color Operation"]');
  const c = await canvas.boundingBox();
  await page.mouse.click(c.x + 5, c.y + 5);
  const stillFocused = await dialog.evaluate((d) => d.contains(document.activeElement));
  expanded === 'false' && stillFocused ? pass('InputBox: a click on the menu bar opens no menu while it is open')
    : fail(`InputBox: the menu bar took a click while the dialog was open (menu expanded: ${expanded}, focus kept: ${stillFocused})`);
  // The close box ends it as IDCANCEL does, which reads the fields as OK does.
  await (await dialog.$('.close-box')).click();
  await page.waitForFunction((d) => !d.isConnected, { timeout: 10000 }, dialog);
  await idle();
  await sameAsLinux('InputBox: closed by its close box', 'threshold', 'threshold.bmp', path.join(work, 'gray.bmp'),
    ['0', '0', '2.0', '128']);
}

(async () => {
  fs.mkdirSync(downloads, { recursive: true });
  try {
    await launch();
    await session();
  } catch (error) {
    fail(`the session stopped: ${error.stack || error}`);
    if (page) await page.screenshot({ path: '/tmp/colorop-web-failure.png' }).catch(() => {});
  } finally {
    if (browser) await browser.close();
  }
  driver.finish();
})();
