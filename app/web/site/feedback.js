// What the page tells the user besides the workbench's own window: a busy
// sign that is painted before long work starts, the end of each command in
// a live region for screen readers, the picture the canvas shows (as its
// description and in the page's title).
import { afterPaint, whenIdle } from './input.js';
import { whenCommandChosen } from './menu_bar.js';
import { whenBoxShown } from './message_box.js';
import { theMainWindow } from './window.js';

const TITLE = 'Color Operation';
let chosen = null;        // the menu item whose command runs
let files = [];           // what it read and wrote: { name, written, shape }
let refusal = null;       // the message box the command showed

// The busy sign shows text, and the returned promise resolves once the
// browser has painted it: then the page may run long work of its own.
export function showBusySign(text) {
  const sign = document.getElementById('busy');
  sign.textContent = text;
  sign.hidden = false;
  return new Promise((resolve) => afterPaint(resolve));
}

export function hideBusySign() {
  document.getElementById('busy').hidden = true;
}

function announce(text) {
  const region = document.getElementById('announce');
  // The same words again are a new announcement too.
  region.textContent = region.textContent === text ? `${text}\u00a0` : text;
}

// "317 × 223, 24-bit" from a BMP's info header; null when it has none.
function bmpShape(bytes) {
  if (bytes.length < 30 || bytes[0] !== 0x42 || bytes[1] !== 0x4D) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, 30);
  return `${Math.abs(view.getInt32(18, true))} × ${Math.abs(view.getInt32(22, true))}, ${view.getUint16(28, true)}-bit`;
}

// The files the command read and wrote on drive c:, as it ends.
export function commandFiles(list) {
  if (chosen) files = list.map(({ name, bytes, written }) => ({ name, written, shape: bmpShape(bytes) }));
}

whenCommandChosen((item) => {
  chosen = item;
  refusal = null;
  files = [];
  showBusySign(item === 'Open' ? 'Opening c:\\test.bmp…' : `${item.replace(/\.\.\.$/, '')}…`);
});

whenBoxShown((caption, text) => {
  if (chosen) refusal = `${caption}: ${text}`;
});

function shows(name, shape, after) {
  const description = document.getElementById('canvas-description');
  description.textContent = `${TITLE} shows ${name}, ${shape}${after ? `, after ${after}` : ''}.`;
  document.title = `${name} – ${TITLE}`;
}

whenIdle(() => {
  hideBusySign();
  if (!chosen) return;
  const item = chosen;
  chosen = null;
  if (refusal) return announce(`${item} not done. ${refusal}`);
  if (item === 'Histogram Display...') return announce('The Histogram Statistic Window is open; Escape closes it.');
  const said = [];
  for (const { name, shape } of files.filter((f) => f.written)) {
    said.push(shape ? `${name} written, ${shape}` : `${name} written`);
    if (shape && theMainWindow()) shows(name, shape, item);
  }
  const opened = item === 'Open' && files.find((f) => f.name === 'test.bmp' && !f.written && f.shape);
  if (opened) { shows('test.bmp', opened.shape); said.push(`test.bmp opened, ${opened.shape}`); }
  announce(said.length ? `${said.join('. ')}.` : `${item} done.`);
});
