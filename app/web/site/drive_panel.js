// Drive c: on the page. For the program, the module's file system holds only
// what the running command reads (fetched from the store when the program
// opens it, or from the bytes this tab holds of it) and writes (stored when
// the command ends, each file on its own, then dropped from the module's
// memory): a tab never stores a file it did not write in that command. The panel lists the files as stored, says what
// is being saved, what could not be kept, how much the drive holds and how
// long the browser keeps it (put_picture.js puts a picture there as
// c:\test.bmp). Tabs share the drive and tell one
// another when they have changed it. Each result has a small preview that
// opens larger and a button that makes it the next c:\test.bmp.
import { ask } from './ask.js';
import { keepFocusIn } from './dialog.js';
import { openDrive } from './drive_store.js';
import { drop, dropOutdated, heldFile, hold, readInPieces } from './held_files.js';
import { nextTask } from './next_task.js';
import { makeOpenRoom, stopOpenRoom } from './open_room.js';
import { commandFiles } from './feedback.js';
import { DRIVE } from './main.js';
import { withdrawFitOffer } from './put_picture.js';
import { element } from './window.js';

export const store = openDrive();
const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('colorop-drive-c') : null;
let listed = [];            // the stored entries the panel lists
const unkept = new Map();   // name -> { blob, key, over }: written here, not stored (over: the stored stamp then)
const links = new Map();    // name -> { key, url }: the download made for a link
const fetched = new Map();  // name -> { node, timestamp }: brought in for the running command
const busy = [];            // what is being stored, as the panel says it
let unkeptCount = 0;
const warnings = new Map(); // name -> what the warning box says of it
let askedToPersist = false;
// The names the program opens in this tab (File > Open reads test.bmp): their
// latest bytes are held in memory (held_files.js).
const opened = new Set(['test.bmp']);
let readingAhead = false;   // once the program runs

const $ = (id) => document.getElementById(id);

function formatSize(bytes) {
  if (bytes < 1e6) return `${Math.ceil(bytes / 1e3)} kB`;
  if (bytes < 1e9) return `${(bytes / 1e6).toFixed(bytes < 1e7 ? 1 : 0)} MB`;
  return `${(bytes / 1e9).toFixed(1)} GB`;
}

// ---- what the panel says --------------------------------------------------

export function status(text, refused = false) {
  const line = $('drive-status');
  line.textContent = text;
  line.classList.toggle('refused', refused);
}

// The warning box says, for each name, why its file could not be kept, until
// it is.
function showWarnings() {
  $('drive-warning-text').replaceChildren(...[...warnings.values()].map((text) => element('p', {}, text)));
  $('drive-warning').hidden = !warnings.size;
}

export function warn(name, text) {
  warnings.set(name, text);
  showWarnings();
}

export function unwarn(name) {
  if (warnings.delete(name)) showWarnings();
}

export const trouble = (error) => (error?.name === 'QuotaExceededError' ? 'its storage is full'
  : `its storage failed (${error?.message || error?.name || error})`);

// body[data-drive] is "saving" while anything is being stored, "saved" once
// all of it is stored and listed.
function showBusy() {
  const line = $('drive-saving');
  line.textContent = busy.join(' ');
  line.hidden = !busy.length;
  document.body.dataset.drive = busy.length ? 'saving' : 'saved';
}

export async function whileBusy(label, work) {
  busy.push(label);
  showBusy();
  try {
    return await work();
  } finally {
    busy.splice(busy.indexOf(label), 1);
    await relist();
    showBusy();
  }
}

async function showUsage(drive) {
  const total = listed.reduce((sum, entry) => sum + entry.size, 0);
  let text = `Drive c: ${formatSize(total)}`;
  if (unkept.size) text += `, and ${unkept.size} ${unkept.size === 1 ? 'file' : 'files'} not kept`;
  const estimate = drive.sessionOnly ? null : await navigator.storage?.estimate?.().catch(() => null);
  if (estimate?.quota) text += ` (room for ${formatSize(Math.max(0, estimate.quota - estimate.usage))} more)`;
  $('drive-usage').textContent = `${text}.`;
}

async function showKeeping(drive) {
  let text;
  if (drive.sessionOnly)
    text = `This browser keeps no storage for this page (${drive.reason}): drive c: lasts only until this tab ` +
      'closes. Download what you want to keep.';
  else if (await navigator.storage?.persisted?.().catch(() => false))
    text = 'This browser keeps drive c: until you empty it.';
  else
    text = 'This browser may clear drive c: when short of room, and a private window clears it on closing: ' +
      'download what you want to keep.';
  $('drive-keeping').textContent = text;
}

// Asked once there is something to keep; a browser may grant it silently
// (as Chromium does by how the site is used) or ask the user.
async function askToPersist(drive) {
  if (askedToPersist || drive.sessionOnly || !navigator.storage?.persist) return;
  askedToPersist = true;
  await navigator.storage.persist().catch(() => false);
  showKeeping(drive);
}

// ---- the list -------------------------------------------------------------

let listing = Promise.resolve();
function relist() {
  listing = listing.then(async () => {
    const drive = await store;
    try {
      listed = await drive.list();
    } catch (error) {
      console.warn('drive c: could not be listed', error);
    }
    // A file another tab stored after this one could not keep its own.
    for (const [name, { over }] of unkept) {
      if (listed.find((entry) => entry.name === name)?.stamp === over) continue;
      unkept.delete(name);
      unwarn(name);
    }
    dropOutdated(new Map(listed.map((entry) => [entry.name, entry.stamp])));
    showFiles();
    readAhead();
    await showUsage(drive);
  });
  return listing;
}

function remember(name, key, blob) {
  forget(name);
  const url = URL.createObjectURL(blob);
  links.set(name, { key, url, blob });
  return url;
}

function forget(name) {
  const link = links.get(name);
  if (!link) return;
  URL.revokeObjectURL(link.url);
  link.small?.then((url) => { if (url !== link.url) URL.revokeObjectURL(url); });
  links.delete(name);
}

// The preview's picture: the file made small once. The file itself as an
// image (a 24-megapixel BMP) took a worker 220 ms to decode whenever the list
// was shown again, and every frame's commit waited for it, the page frozen
// meanwhile for 100 to 250 ms. Made small, it costs the page one task of
// some 55 ms, once a file (scaled with "medium" quality, a second one of 85
// ms). The file itself where the browser cannot make it small.
const PREVIEW_PIXELS = 160;  // across: the preview's 2.6rem at three device pixels a CSS pixel
function smallPicture(link) {
  link.small ??= createImageBitmap(link.blob, { resizeWidth: PREVIEW_PIXELS, resizeQuality: 'low' })
    .then(async (bitmap) => {
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      canvas.getContext('2d').drawImage(bitmap, 0, 0);
      bitmap.close();
      return URL.createObjectURL(await canvas.convertToBlob());
    })
    .catch(() => link.url);
  return link.small;
}

// A link that downloads the file. A stored file's bytes are read on its
// first click, not when the list is shown.
function fileLink(name, key, blob) {
  const link = element('a', { href: '#', download: name }, name);
  let ready = links.has(name);
  if (ready) link.href = links.get(name).url;
  else if (blob) { link.href = remember(name, key, blob); ready = true; }
  link.addEventListener('click', async (event) => {
    if (ready) return;
    event.preventDefault();
    const file = await (await store).read(name).catch(() => null);
    if (!file) return relist();
    link.href = remember(name, file.entry.stamp, file.blob);
    ready = true;
    link.click();
  });
  return link;
}

function showFiles() {
  const list = $('drive-files');
  list.replaceChildren();
  const stored = new Map(listed.map((entry) => [entry.name, entry]));
  const names = [...new Set([...stored.keys(), ...unkept.keys()])].sort();
  for (const name of names) {
    const here = unkept.get(name);
    const key = here ? here.key : stored.get(name).stamp;
    const size = here ? here.blob.size : stored.get(name).size;
    if (links.get(name)?.key !== key) forget(name);
    const item = element('li', here ? { class: 'unkept' } : {});
    const bmp = /\.bmp$/i.test(name);
    if (bmp) item.append(preview(name, key, here?.blob));
    item.append(fileLink(name, key, here?.blob), ' ', element('span', { class: 'size' }, `${size.toLocaleString('en')} bytes`));
    if (here) item.append(' ', element('span', { class: 'not-kept' }, '(not kept in this browser)'));
    if (bmp && name !== 'test.bmp') {
      const use = element('button', { type: 'button', class: 'use', 'aria-label': `Use as c:\\test.bmp: ${name}` },
                          'Use as c:\\test.bmp');
      use.addEventListener('click', () => useAsTest(name));
      item.append(use);
    }
    list.append(item);
  }
  for (const name of links.keys()) if (!names.includes(name)) forget(name);
  if (!names.length) list.append(element('li', { class: 'empty' }, 'No files.'));
}

// A small picture of the file, its bytes read once the list shows it; a
// press shows it larger.
function preview(name, key, blob) {
  const button = element('button', { type: 'button', class: 'preview', 'aria-label': `Show ${name} larger` });
  const picture = element('img', { alt: '' });
  button.append(picture);
  const url = async () => {
    if (links.get(name)?.key === key) return links.get(name).url;
    if (blob) return remember(name, key, blob);
    const file = await (await store).read(name).catch(() => null);
    return file && file.entry.stamp === key ? remember(name, key, file.blob) : null;
  };
  url().then((u) => {
    const link = links.get(name);
    return u && link?.url === u ? smallPicture(link) : null;
  }).then((u) => { if (u) picture.src = u; });
  button.addEventListener('click', async () => { const u = await url(); if (u) showLarger(name, u); });
  return button;
}

function showLarger(name, url) {
  const box = element('dialog', { class: 'preview-box', 'aria-label': name });
  const bar = element('div', { class: 'titlebar' });
  const close = element('button', { type: 'button', class: 'close-box', 'aria-label': `Close ${name}` }, '\u00d7');
  bar.append(element('span', { class: 'caption' }, name), close);
  box.append(bar, element('img', { src: url, alt: name }));
  close.addEventListener('click', () => box.close());
  box.addEventListener('close', () => box.remove());
  keepFocusIn(box);
  document.body.append(box);
  box.showModal();
  close.focus();
}

// The result stored byte for byte as c:\test.bmp, as a put BMP is.
async function useAsTest(name) {
  const start = performance.now();
  const drive = await store;
  const here = unkept.get(name);
  const file = here ? { blob: here.blob } : await drive.read(name).catch(() => null);
  if (!file) return relist();
  await whileBusy('Saving test.bmp\u2026', async () => {
    try {
      await write(drive, 'test.bmp', file.blob, start);
    } catch (error) {
      warn('test.bmp', `${name} could not be kept as c:\\test.bmp in this browser: ${trouble(error)}. ` +
        'Drive c: is as it was.');
      return;
    }
    unwarn('test.bmp');
    withdrawFitOffer();
    status(`${name} is now c:\\test.bmp. Now choose File > Open.`);
  });
}

// ---- the program's files --------------------------------------------------

// What the program opens for reading on drive c: ("./NAME" in the working
// directory), as stored now; a copy this command wrote itself is read as
// written.
export async function fetchStoredFile(path) {
  stopOpenRoom();
  const name = /^\.\/([^/]+)$/.exec(path)?.[1];
  if (!name || FS.cwd() !== DRIVE) return;
  const target = `${DRIVE}/${name}`;
  if (FS.analyzePath(target).exists && !fetched.has(name)) return;
  opened.add(name);
  let bytes = null;
  try {
    const drive = await store;
    const mine = heldFile(name);
    let file = await drive.read(name, mine?.stamp);
    if (file && !file.blob) {
      bytes = await mine.bytes;
      if (!bytes) file = await drive.read(name);  // held bytes that could not be read
    }
    if (file?.blob) {
      bytes = await readInPieces(file.blob);
      hold(name, file.entry.stamp, bytes);
    }
  } catch (error) {
    warn(`read ${name}`, `c:\\${name} could not be read from this browser's storage: ${trouble(error)}.`);
    return;
  }
  unwarn(`read ${name}`);
  if (FS.analyzePath(target).exists) FS.unlink(target);
  fetched.delete(name);
  if (!bytes) return;
  FS.writeFile(target, bytes, { canOwn: true });
  const node = FS.lookupPath(target).node;
  fetched.set(name, { node, timestamp: node.timestamp });
}

// The command has ended: every file it wrote is stored, one after the
// other, and the module's file system is empty again.
export async function storeWrittenFiles() {
  const written = [], files = [];
  for (const name of FS.readdir(DRIVE)) {
    const path = `${DRIVE}/${name}`;
    const node = FS.lookupPath(path).node;
    if (!FS.isFile(node.mode)) continue;
    const copy = fetched.get(name);
    const bytes = MEMFS.getFileDataAsTypedArray(node);
    const wrote = !copy || copy.node !== node || copy.timestamp !== node.timestamp;
    // The file system shared the held bytes: written in place, they are no
    // longer what is stored.
    if (wrote) drop(name);
    if (wrote) written.push({ name, bytes });
    files.push({ name, bytes, written: wrote });
    FS.unlink(path);
  }
  fetched.clear();
  commandFiles(files);
  for (const { name, bytes } of written) await keepResult(name, bytes);
}

// The bytes as a Blob, copied 8 MiB a task: a Blob of a 72 MB result made at
// once held the page for some 60 ms. A Blob made of a Blob refers to its
// bytes, it does not copy them again.
const BLOB_PIECE = 8 << 20;
async function blobInPieces(bytes) {
  let blob = new Blob([]);
  for (let at = 0; at < bytes.length; at += BLOB_PIECE) {
    if (at > 0) await nextTask();
    blob = new Blob([blob, bytes.subarray(at, at + BLOB_PIECE)]);
  }
  return blob;
}

async function keepResult(name, bytes) {
  const drive = await store;
  const over = listed.find((entry) => entry.name === name)?.stamp;
  await whileBusy(`Saving ${name}\u2026`, async () => {
    const start = performance.now();
    const blob = await blobInPieces(bytes);
    try {
      await write(drive, name, blob, start, bytes);
      unkept.delete(name);
      unwarn(name);
    } catch (error) {
      unkept.set(name, { blob, key: `unkept ${++unkeptCount}`, over });
      warn(name, `c:\\${name} could not be kept in this browser: ${trouble(error)}. Drive c: keeps its earlier ` +
        `${name}, if it had one. Download the new one from its link below, or empty drive c: to make room.`);
    }
  });
}

// start: when the file began to be made into what is stored; bytes: the
// blob's, where the caller has them and leaves them as they are.
export async function write(drive, name, blob, start, bytes) {
  const entry = await drive.write(name, blob);
  if (opened.has(name)) hold(name, entry.stamp, bytes || blob);
  performance.measure(`store ${name}`, { start });
  channel?.postMessage('changed');
  askToPersist(drive);
}

// Removes the files the panel lists; one another tab wrote meanwhile stays.
async function emptyDrive() {
  const count = listed.length + unkept.size;
  if (!count || !(await ask('Empty drive c:?', `Its ${count === 1 ? 'file is' : `${count} files are`} deleted from this browser.`, 'Empty')))
    return;
  const drive = await store;
  unkept.clear();
  warnings.clear();
  showWarnings();
  try {
    await whileBusy('Emptying drive c:\u2026', () => drive.remove(listed));
  } catch (error) {
    warn('', `Drive c: could not be emptied: ${trouble(error)}.`);
    return;
  }
  channel?.postMessage('changed');
  const kept = listed.length;
  status(kept ? `Drive c: keeps ${kept} ${kept === 1 ? 'file' : 'files'} written in another tab meanwhile.`
    : 'Drive c: is empty.');
}

// ---- start ----------------------------------------------------------------

// The files the program opens, read into memory while the page is idle, in
// a tab the user sees, once the program runs (a fresh page's File > Open
// then reads no storage).
async function readAhead() {
  if (!readingAhead || document.hidden) return;
  const drive = await store;
  for (const entry of listed) {
    if (!opened.has(entry.name) || heldFile(entry.name)?.stamp === entry.stamp) continue;
    const file = await drive.read(entry.name).catch(() => null);
    if (file && heldFile(entry.name)?.stamp !== file.entry.stamp) {
      hold(entry.name, file.entry.stamp, file.blob);
      heldFile(entry.name).bytes.then((bytes) => { if (bytes) makeOpenRoom(bytes); });
    }
  }
}

// Once the program runs, the drive can be emptied.
export function driveReady() {
  readingAhead = true;
  (globalThis.requestIdleCallback || setTimeout)(readAhead);
  const empty = $('empty-drive');
  empty.disabled = false;
  empty.addEventListener('click', emptyDrive);
}

// Leaving while a file is being stored would lose it, as it would lose one
// not kept: the browser asks.
addEventListener('beforeunload', (event) => {
  if (!busy.length && !unkept.size) return;
  event.preventDefault();
  event.returnValue = '';
});
channel?.addEventListener('message', () => relist());
document.addEventListener('visibilitychange', () => { if (!document.hidden) relist(); });
store.then(async (drive) => {
  showKeeping(drive);
  await relist();
  showBusy();
  if (listed.length) askToPersist(drive);
});
