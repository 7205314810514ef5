// Putting a picture on drive c: as c:\test.bmp, from the file input or
// dropped on the page. A picture larger than the window's client area is
// made to fit it, and the panel offers it at full size instead ("Make it fit
// this window", checked): unchecking makes c:\test.bmp again from the same
// file at full size.
import { status, store, trouble, unwarn, warn, whileBusy, write } from './drive_panel.js';
import { hideBusySign, showBusySign } from './feedback.js';
import { fitWithin, openPicture, Refused } from './picture_decoding.js';
import { stopOpenRoom } from './open_room.js';
import { dpr, theMainWindow } from './window.js';

const $ = (id) => document.getElementById(id);
let offered = null;  // { file, bounds }: the picture the fit offer is about

// A BMP is a file that starts with its signature "BM": whatever its header
// says, it is stored byte for byte and "Open" judges it as on the desktop.
async function isBmp(file) {
  const head = new Uint8Array(await file.slice(0, 2).arrayBuffer());
  return head.length === 2 && head[0] === 0x42 && head[1] === 0x4D;
}

function refused(file, reason) {
  status(`${file.name}: ${reason}. Drive c: is as it was.`, true);
}

// The main window's client area in the pixels the program paints, or null
// while it has none.
function clientArea() {
  const client = theMainWindow()?.client;
  if (!client) return null;
  const area = { width: Math.round(client.clientWidth * dpr), height: Math.round(client.clientHeight * dpr) };
  return area.width > 0 && area.height > 0 ? area : null;
}

const times = (size) => `${size.width} \u00d7 ${size.height}`;

function offerFit(file, bounds, size, fitted, checked) {
  offered = { file, bounds };
  $('put-fit-text').textContent = `Make it fit this window: ${times(size)} \u2192 ${times(fitted)}`;
  $('put-fit-box').checked = checked;
  $('put-fit').hidden = false;
}

export function withdrawFitOffer() {
  offered = null;
  $('put-fit').hidden = true;
}

// fit: false makes it at full size; else a picture larger than bounds (by
// default the client area now) is fitted within them.
async function putPicture(file, { fit = true, bounds = clientArea() } = {}) {
  const start = performance.now();
  stopOpenRoom();
  const painted = showBusySign(`Making ${file.name} into c:\\test.bmp\u2026`);
  // Made again at the other size, the offer stays where it is.
  if (offered?.file !== file) withdrawFitOffer();
  $('put-fit-box').disabled = true;
  let stored = file, made = false, picture = null, size = null, fitted = null;
  try {
    const bmp = await isBmp(file);
    if (bmp) showBusySign(`Putting ${file.name} as c:\\test.bmp\u2026`);
    await painted;
    if (!bmp) {
      picture = await openPicture(file);
      size = { width: picture.width, height: picture.height };
      const larger = bounds && size.width > 0 && (size.width > bounds.width || size.height > bounds.height);
      if (larger) fitted = fitWithin(size, bounds);
      stored = await picture.make(larger && fit ? bounds : null);
      made = true;
    }
  } catch (error) {
    withdrawFitOffer();
    return refused(file, error instanceof Refused ? error.message
      : error instanceof DOMException ? 'cannot be read' : error.message);
  } finally {
    picture?.close();
    hideBusySign();
    $('put-fit-box').disabled = false;
  }
  const drive = await store;
  const bytes = stored.size.toLocaleString('en');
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
    if (fitted) offerFit(file, bounds, size, fitted, fit);
    else withdrawFitOffer();
    status(`${made ? `${file.name} is made into c:\\test.bmp, 24-bit true color (${bytes} bytes).`
      : `${file.name} is now c:\\test.bmp (${bytes} bytes).`} Now choose File > Open.`);
  });
}

// Once the module runs: pictures can be made into test.bmp.
export function puttingReady() {
  const input = $('put-picture');
  input.disabled = false;
  input.addEventListener('change', () => { if (input.files[0]) putPicture(input.files[0]); input.value = ''; });
  $('put-fit-box').addEventListener('change', (e) => {
    if (offered) putPicture(offered.file, { fit: e.target.checked, bounds: offered.bounds });
  });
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
