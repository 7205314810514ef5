// The drive panel (the page's half of app/web/put_picture.cpp): drive c:'s
// files for download, a picture put as c:\test.bmp, the drive emptied. The
// drive is a folder of the module's file system kept in IndexedDB.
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
    const item = element('li');
    const link = element('a', { href: d.url, download: name }, name);
    item.append(link, ' ', element('span', { class: 'size' }, `${stat.size.toLocaleString('en')} bytes`));
    list.append(item);
  }
  for (const [name, d] of downloads)
    if (!seen.has(name)) { URL.revokeObjectURL(d.url); downloads.delete(name); }
  if (!files.length) list.append(element('li', { class: 'empty' }, 'No files.'));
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

async function putPicture(file) {
  try {
    if (await isBmp(file)) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      FS.writeFile(`${DRIVE}/test.bmp`, bytes);
      status(`${file.name} is now c:\\test.bmp (${bytes.length.toLocaleString('en')} bytes).`);
    } else if (await prepare(file)) {
      const { size } = FS.stat(`${DRIVE}/test.bmp`);
      status(`${file.name} is made into c:\\test.bmp, 24-bit true color (${size.toLocaleString('en')} bytes).`);
    } else {
      return refused(file, refusal());
    }
  } catch (error) {
    return refused(file, error instanceof DOMException ? 'cannot be read' : error.message);
  }
  driveChanged();
}

function emptyDrive() {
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
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    const file = e.dataTransfer?.files[0];
    if (file) putPicture(file);
  });
  listDrive();
}
