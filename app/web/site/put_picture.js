// Putting a picture on drive c: as c:\test.bmp, from the file input or
// dropped on the page (the page's half of app/web/put_picture.cpp).
import { status, store, trouble, unwarn, warn, whileBusy, write } from './drive_panel.js';
import { hideBusySign, showBusySign } from './feedback.js';
import { latin1 } from './latin1.js';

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

// The BMP the module makes of the picture, as a Blob; null when refused.
async function prepare(file) {
  const block = Module._colorop_picture_block(file.size);
  if (!block) return null;
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    Module._free(block);
    throw error;
  }
  HEAPU8.set(bytes, block);
  const parts = Module._colorop_prepare_picture(block, bytes.length);
  if (!parts) return null;
  try {
    const [header, headerLength, image, imageLength] = HEAPU32.subarray(parts >> 2, (parts >> 2) + 4);
    return new Blob([HEAPU8.subarray(header, header + headerLength), HEAPU8.subarray(image, image + imageLength)]);
  } finally {
    Module._colorop_release_prepared();
  }
}

function refusal() {
  const text = Module._colorop_picture_refusal();
  return latin1(HEAPU8, text, HEAPU8.indexOf(0, text) - text);
}

// A BMP goes to the store as the file itself, unread here.
// The busy sign is painted before the work starts: a large photo takes seconds.
async function putPicture(file) {
  const start = performance.now();
  let stored = file, made = false;
  try {
    const bmp = await isBmp(file);
    await showBusySign(bmp ? `Putting ${file.name} as c:\\test.bmp…` : `Making ${file.name} into c:\\test.bmp…`);
    if (!bmp) {
      if (!(stored = await prepare(file))) return refused(file, refusal());
      made = true;
    }
  } catch (error) {
    return refused(file, error instanceof DOMException ? 'cannot be read' : error.message);
  } finally {
    hideBusySign();
  }
  const drive = await store;
  const size = stored.size.toLocaleString('en');
  await whileBusy('Saving test.bmp\u2026', async () => {
    try {
      await write(drive, 'test.bmp', stored, start);
    } catch (error) {
      status('');
      warn('test.bmp', `${file.name} could not be kept as c:\\test.bmp in this browser: ${trouble(error)}. ` +
        'Drive c: is as it was; empty it to make room.');
      return;
    }
    unwarn('test.bmp');
    status(`${made ? `${file.name} is made into c:\\test.bmp, 24-bit true color (${size} bytes).`
      : `${file.name} is now c:\\test.bmp (${size} bytes).`} Now choose File > Open.`);
  });
}

// Once the module runs: pictures can be made into test.bmp.
export function puttingReady() {
  const input = document.getElementById('put-picture');
  input.disabled = false;
  input.addEventListener('change', () => { if (input.files[0]) putPicture(input.files[0]); input.value = ''; });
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
}
