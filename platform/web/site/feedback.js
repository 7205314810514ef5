// What the page tells the user besides the workbench's own window: a busy
// sign that is painted before long work starts, the end of each command in
// a live region for screen readers, the picture the canvas shows (as its
// description and in the page's title).
import { DRIVE } from './drive_panel.js';
import { whenIdle } from './input.js';
import { theMainWindow } from './window.js';

const TITLE = 'Color Operation';
let chosen = null;        // the menu item whose command runs
let stampsBefore = null;  // drive c:'s files when it started: name -> stamp
let refusal = null;       // the message box the command showed

// The busy sign shows text, and the returned promise resolves once the
// browser has painted it: then the page may run long work of its own.
export function showBusy(text) {
  const sign = document.getElementById('busy');
  sign.textContent = text;
  sign.hidden = false;
  return new Promise((resolve) => {
    let done = false;
    const go = () => { if (!done) { done = true; setTimeout(resolve, 0); } };
    requestAnimationFrame(go);
    setTimeout(go, 50);  // no frames come while the tab is hidden
  });
}

export function hideBusy() {
  document.getElementById('busy').hidden = true;
}

export function announce(text) {
  const region = document.getElementById('announce');
  // The same words again are a new announcement too.
  region.textContent = region.textContent === text ? `${text}\u00a0` : text;
}

function driveStamps() {
  const stamps = new Map();
  for (const name of FS.readdir(DRIVE)) {
    const path = `${DRIVE}/${name}`;
    const stat = FS.stat(path);
    if (FS.isFile(stat.mode)) stamps.set(name, `${stat.size}:${stat.mtime.getTime()}`);
  }
  return stamps;
}

// "317 × 223, 24-bit" from a BMP's info header; null when it has none.
function bmpShape(name) {
  const bytes = new Uint8Array(30);
  try {
    const stream = FS.open(`${DRIVE}/${name}`, 'r');
    try {
      if (FS.read(stream, bytes, 0, 30, 0) < 30) return null;
    } finally {
      FS.close(stream);
    }
  } catch {
    return null;
  }
  if ( bytes[0] !== 0x42 || bytes[1] !== 0x4D) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
  return `${Math.abs(view.getInt32(18, true))} × ${Math.abs(view.getInt32(22, true))}, ${view.getUint16(28, true)}-bit`;
}

export function commandChosen(item) {
  chosen = item;
  refusal = null;
  stampsBefore = driveStamps();
  showBusy(item === 'Open' ? 'Opening c:\\test.bmp…' : `${item.replace(/\.\.\.$/, '')}…`);
}

export function boxShown(caption, text) {
  if (chosen) refusal = `${caption}: ${text}`;
}

function shows(name, shape, after) {
  const description = document.getElementById('canvas-description');
  description.textContent = `${TITLE} shows ${name}, ${shape}${after ? `, after ${after}` : ''}.`;
  document.title = `${name} – ${TITLE}`;
}

whenIdle(() => {
  hideBusy();
  if (!chosen || !stampsBefore) return;
  const item = chosen, before = stampsBefore;
  chosen = stampsBefore = null;
  if (refusal) return announce(`${item} not done. ${refusal}`);
  if (item === 'Histogram Display...') return announce('The Histogram Statistic Window is open; Escape closes it.');
  const written = [...driveStamps()].filter(([name, stamp]) => before.get(name) !== stamp).map(([name]) => name);
  const said = [];
  for (const name of written) {
    const shape = bmpShape(name);
    said.push(shape ? `${name} written, ${shape}` : `${name} written`);
    if (shape && theMainWindow()) shows(name, shape, item);
  }
  if (item === 'Open') {
    const shape = bmpShape('test.bmp');
    if (shape) { shows('test.bmp', shape); said.push(`test.bmp opened, ${shape}`); }
  }
  announce(said.length ? `${said.join('. ')}.` : `${item} done.`);
});
