// The drive panel (the page's half of app/web/put_picture.cpp): drive c:'s
// files for download, a picture put as c:\test.bmp, the drive emptied. The
// drive is a folder of the module's file system kept in IndexedDB.
import { ask } from './ask.js';
import { keepFocusIn } from './dialog.js';
import { hideBusy, showBusy } from './feedback.js';
import { latin1 } from './latin1.js';
import { element } from './window.js';

export const DRIVE = '/c';
const downloads = new Map();  // name -> { stamp, url }
let saving = Promise.resolve();

function driveFiles() {
  return FS.readdir(DRIVE).filter((name) => name !== '.' && name !== '..')
    .map((name) => ({ name, stat: FS.stat(`${DRIVE}/${name}`) }))
    .filter((f) => FS.isFile(f.stat.mode))
    .sort((a, b) => (a.name < b.name ? -1 : 1));
}

// The file's bytes as the file system holds them, without a copy.
function fileBytes(path) {
  const node = FS.lookupPath(path).node;
  return node.contents ? node.contents.subarray(0, node.usedBytes) : new Uint8Array(0);
}

function listDrive() {
  const list = document.getElementById('drive-files');
  const files = driveFiles();
  list.replaceChildren();
  const seen = new Set();
  for (const { name, stat } of files) {
    seen.add(name);
    const stamp = `${stat.size}:${stat.mtime.getTime()}`;
    let d = downloads.get(name);
    if (!d || d.stamp !== stamp) {
      if (d) URL.revokeObjectURL(d.url);
      d = { stamp, url: URL.createObjectURL(new Blob([fileBytes(`${DRIVE}/${name}`)])) };
      downloads.set(name, d);
    }
    list.append(fileRow(name, stat.size, d.url));
  }
  for (const [name, d] of downloads)
    if (!seen.has(name)) { URL.revokeObjectURL(d.url); downloads.delete(name); }
  if (!files.length) list.append(element('li', { class: 'empty' }, 'No files.'));
}

// A file's line: a small preview that opens larger, its name to download it,
// its size, and for a result the button that makes it the next c:\test.bmp.
function fileRow(name, size, url) {
  const item = element('li');
  if (/\.bmp$/i.test(name)) {
    const preview = element('button', { type: 'button', class: 'preview', 'aria-label': `Show ${name} larger` });
    preview.append(element('img', { src: url, alt: '' }));
    preview.addEventListener('click', () => showLarger(name, url));
    item.append(preview);
  }
  const link = element('a', { href: url, download: name }, name);
  item.append(link, ' ', element('span', { class: 'size' }, `${size.toLocaleString('en')} bytes`));
  if (name !== 'test.bmp' && /\.bmp$/i.test(name)) {
    const use = element('button', { type: 'button', class: 'use', 'aria-label': `Use as c:\\test.bmp: ${name}` },
                        'Use as c:\\test.bmp');
    use.addEventListener('click', () => useAsTest(name));
    item.append(use);
  }
  return item;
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

// The result copied byte for byte over c:\test.bmp, as a put BMP is.
function useAsTest(name) {
  try {
    writeWhole('test.bmp', [fileBytes(`${DRIVE}/${name}`)]);
  } catch (error) {
    return status(`${name}: ${error.message} Drive c: is as it was.`, true);
  }
  status(`${name} is now c:\\test.bmp. Now choose File > Open.`);
  driveChanged();
}

// Saved in IndexedDB one after the other; body[data-drive] says when done.
let pendingSaves = 0;
export function driveChanged() {
  listDrive();
  ++pendingSaves;
  document.body.dataset.drive = 'saving';
  saving = saving.then(() => new Promise((resolve) => FS.syncfs(false, (error) => {
    if (error) status(`Drive c: could not be saved in this browser: ${error}`);
    resolve();
  }))).then(() => { if (--pendingSaves === 0) document.body.dataset.drive = 'saved'; });
}

function status(text, refused = false) {
  const line = document.getElementById('drive-status');
  line.textContent = text;
  line.classList.toggle('refused', refused);
}

// A BMP is a file that starts with its signature "BM": whatever its header
// says, it is stored byte for byte and "Open" judges it as on the desktop.
// Any other file is made into test.bmp by the module's own copy of
// colorop-batch prepare, or refused in colorop-batch's words.
async function isBmp(file) {
  const head = new Uint8Array(await file.slice(0, 2).arrayBuffer());
  return head.length === 2 && head[0] === 0x42 && head[1] === 0x4D;
}

function refused(file, reason) {
  status(`${file.name}: ${reason}. Drive c: is as it was.`, true);
}

// The picture made into test.bmp in the module; false when refused.
async function prepare(file) {
  const block = Module._colorop_picture_block(file.size);
  if (!block) return false;
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    Module._free(block);
    throw error;
  }
  HEAPU8.set(bytes, block);
  const parts = Module._colorop_prepare_picture(block, bytes.length);
  if (!parts) return false;
  try {
    const [header, headerLength, image, imageLength] = HEAPU32.subarray(parts >> 2, (parts >> 2) + 4);
    writeWhole('test.bmp', [HEAPU8.subarray(header, header + headerLength), HEAPU8.subarray(image, image + imageLength)]);
  } finally {
    Module._colorop_release_prepared();
  }
  return true;
}

// As the program writes a result: under another name, renamed once whole.
function writeWhole(name, pieces) {
  const temporary = `${DRIVE}/${name}.part`;
  try {
    const stream = FS.open(temporary, 'w');
    try {
      for (const piece of pieces) FS.write(stream, piece, 0, piece.length);
    } finally {
      FS.close(stream);
    }
    FS.rename(temporary, `${DRIVE}/${name}`);
  } catch (error) {
    if (FS.analyzePath(temporary).exists) FS.unlink(temporary);
    throw new Error(`Cannot write c:\\${name}!`);
  }
}

function refusal() {
  const text = Module._colorop_picture_refusal();
  return latin1(HEAPU8, text, HEAPU8.indexOf(0, text) - text);
}

// The busy sign is painted before the work starts: a large photo takes seconds.
async function putPicture(file) {
  try {
    if (await isBmp(file)) {
      await showBusy(`Putting ${file.name} as c:\\test.bmp…`);
      const bytes = new Uint8Array(await file.arrayBuffer());
      FS.writeFile(`${DRIVE}/test.bmp`, bytes);
      status(`${file.name} is now c:\\test.bmp (${bytes.length.toLocaleString('en')} bytes). Now choose File > Open.`);
    } else {
      await showBusy(`Making ${file.name} into c:\\test.bmp…`);
      if (await prepare(file)) {
        const { size } = FS.stat(`${DRIVE}/test.bmp`);
        status(`${file.name} is made into c:\\test.bmp, 24-bit true color (${size.toLocaleString('en')} bytes). ` +
               'Now choose File > Open.');
      } else {
        return refused(file, refusal());
      }
    }
  } catch (error) {
    return refused(file, error instanceof DOMException ? 'cannot be read' : error.message);
  } finally {
    hideBusy();
  }
  driveChanged();
}

async function emptyDrive() {
  const count = driveFiles().length;
  if (!count || !(await ask('Empty drive c:?', `Its ${count === 1 ? 'file is' : `${count} files are`} deleted from this browser.`, 'Empty')))
    return;
  for (const { name } of driveFiles()) FS.unlink(`${DRIVE}/${name}`);
  status('Drive c: is empty.');
  driveChanged();
}

export function driveReady() {
  const input = document.getElementById('put-picture');
  input.disabled = false;
  input.addEventListener('change', () => { if (input.files[0]) putPicture(input.files[0]); input.value = ''; });
  const empty = document.getElementById('empty-drive');
  empty.disabled = false;
  empty.addEventListener('click', emptyDrive);
  // While a file is dragged over the page, the page says where it goes.
  let dragging = 0;
  const dragged = (on) => document.body.classList.toggle('dragging', on);
  document.addEventListener('dragenter', () => dragged(++dragging > 0));
  document.addEventListener('dragleave', () => dragged(--dragging > 0));
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    dragging = 0;
    dragged(false);
    const files = e.dataTransfer?.files;
    if (!files?.length) return;
    if (files.length > 1) {
      status(`${files.length} files were dropped; drive c: takes one picture at a time as test.bmp. Drop one file.`, true);
      return;
    }
    putPicture(files[0]);
  });
  listDrive();
}
