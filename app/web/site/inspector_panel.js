// The inspector's panel (partner of app/web/inspector_panel.cpp): what the
// last command did, beside the workbench's window.
//
// A panel of the page rather than the desktop's inspector window run through
// the Win32 subset: that window is 1040 x 800 pixels of canvas with its text
// drawn in, which a phone (390 CSS pixels wide) could only show a piece of at
// a time, and which screen readers could not read. Here the panes, charts and
// readout reflow (beside the window on a desktop, in two columns where the
// screen is wide; under it on a phone) and every number is text. The texts and the charts' pixels all
// come from the C++ model; this script lays them out and asks for a pixel's
// readout where the pointer is.
import { programWaits, whenProgramWaits } from './input.js';
import { latin1 } from './latin1.js';
import { element, scrolledTo } from './window.js';

const Where = { Loaded: 0, Result: 1, Picture: 2 };
const $ = (id) => document.getElementById(id);

let ready = false;   // the program runs: the bridge may be called
let shown = false;
let readAt = null;   // the picture's pixel the readout is of, for the arrow keys

export function inspectorReady() {
  ready = true;
  $('inspector-toggle').disabled = false;
}

// The program has ended or stopped: the bridge is gone with it.
export function inspectorEnded() {
  ready = false;
  setShown(false);
  $('inspector-toggle').disabled = true;
}

// text: lines "NAME\tTEXT" (several of a name for a list); images: the
// address of four pixel addresses, then their widths and heights.
export function inspectorShow(text, images) {
  const lines = {};
  for (const line of text.split('\n')) {
    if (!line) continue;
    const tab = line.indexOf('\t');
    (lines[line.slice(0, tab)] ??= []).push(line.slice(tab + 1));
  }
  const get = (name) => lines[name] ?? [];
  const words = HEAP32.subarray(images >> 2, (images >> 2) + 12);
  const pixels = (i) => ({ at: words[i] >>> 0, width: words[4 + 2 * i], height: words[5 + 2 * i] });

  const loaded = get('loaded')[0], result = get('result')[0];
  paint($('inspector-before'), pixels(0), loaded ? `${loaded}, scaled to fit` : 'No picture is open.');
  paint($('inspector-after'), pixels(1), result ? `${result}, scaled to fit` : 'No result yet.');
  $('inspector-before-caption').textContent = loaded ?? 'No picture is open: choose File > Open.';
  $('inspector-after-caption').textContent = result ?? 'No result yet: choose a command of the Color Operation menu.';
  $('inspector-description').textContent = get('description')[0] ?? '';

  const chartTitle = get('chart')[0];
  $('inspector-chart-figure').hidden = !chartTitle;
  $('inspector-chart-title').textContent = chartTitle ?? '';
  paint($('inspector-chart'), pixels(2), chartTitle ?? '');
  const marked = get('marked');
  $('inspector-marked').textContent = marked.length ? `Red ticks on both axes: level ${marked.join(' and ')}.` : '';
  lineList($('inspector-formula'), get('formula'));
  chartTable(get('map'), get('palette'));

  paint($('inspector-histograms'), pixels(3),
    'Histograms of the levels: the loaded picture above (blue), the result below (red), levels 0 to 255 left to right.');
  $('inspector-histograms-figure').hidden = !loaded;
  $('inspector-stats').hidden = !loaded;
  lineList($('inspector-loaded-stats'), get('loaded-stats'));
  lineList($('inspector-result-stats'), get('result-stats'));
  $('inspector-result-levels').hidden = !result;
  countsTable(get('loaded-counts')[0], get('result-counts')[0]);
  readAt = null;
  showReadout('');
}

function paint(canvas, { at, width, height }, label) {
  canvas.setAttribute('aria-label', label);
  canvas.hidden = width === 0;
  if (width === 0) return;
  canvas.width = width;
  canvas.height = height;
  const copy = new Uint8ClampedArray(HEAPU8.slice(at, at + width * height * 4).buffer);
  canvas.getContext('2d').putImageData(new ImageData(copy, width, height), 0, 0);
}

function lineList(holder, lines) {
  holder.replaceChildren(...lines.map((line) => element('p', {}, line)));
}

function table(holder, heads, rows) {
  const head = element('tr');
  head.append(...heads.map((h) => element('th', { scope: 'col' }, h)));
  const body = element('tbody');
  body.append(...rows.map(([first, ...rest]) => {
    const row = element('tr');
    row.append(element('th', { scope: 'row' }, first), ...rest.map((cell) => element('td', {}, cell)));
    return row;
  }));
  const thead = element('thead');
  thead.append(head);
  holder.replaceChildren(thead, body);
}

function chartTable(map, palette) {
  const details = $('inspector-chart-details');
  details.hidden = !map.length && !palette.length;
  if (map.length) {
    table($('inspector-chart-table'), ['Table index', 'Input level', 'Output index', 'Output level'],
      map.map((line) => line.split(' ')));
  } else if (palette.length) {
    table($('inspector-chart-table'), ['Table index', 'Red', 'Green', 'Blue'],
      palette.map((line, i) => [String(i), ...line.split(' ')]));
  }
}

function countsTable(loaded, result) {
  const details = $('inspector-counts-details');
  details.hidden = !loaded;
  if (!loaded) return;
  const a = loaded.split(' '), b = result?.split(' ');
  table($('inspector-counts-table'), b ? ['Level', 'Loaded', 'Result'] : ['Level', 'Loaded'],
    a.map((count, level) => (b ? [String(level), count, b[level]] : [String(level), count])));
}

// The readout's lines; said aloud too when asked for by a tap, click or key.
function showReadout(text, say = false) {
  const lines = text.split('\n').filter(Boolean);
  const holder = $('inspector-readout');
  if (!lines.length) {
    holder.replaceChildren(element('p', { class: 'hint' },
      'Point at (or tap) a pixel of either picture, or of the picture in the window, for its arithmetic.'));
    return;
  }
  holder.replaceChildren(...lines.map((line) => element('p', {}, line)));
  if (say) $('inspector-said').textContent = lines.join('. ');
}

// While the program runs, the last point asked for is read once it waits.
let pendingPoint = null;
function readPoint(...point) {
  if (programWaits()) return readPointNow(...point);
  if (!pendingPoint) whenProgramWaits(() => { const last = pendingPoint; pendingPoint = null; readPointNow(...last); });
  pendingPoint = point;
}

function readPointNow(where, x, y, say, keepIfOutside = false) {
  const p = Module._colorop_inspector_point(where, x, y);
  const [px, py, text, length] = HEAP32.subarray(p >> 2, (p >> 2) + 4);
  if (length === 0 && keepIfOutside) return;
  if (length > 0) readAt = { x: px, y: py };
  showReadout(latin1(HEAPU8, text >>> 0, length), say);
}

// The canvas pixel under the pointer, in the canvas's own pixels.
function canvasPixel(canvas, e) {
  const r = canvas.getBoundingClientRect();
  return [Math.floor((e.clientX - r.left) * canvas.width / r.width),
    Math.floor((e.clientY - r.top) * canvas.height / r.height)];
}

function onPointer(e) {
  const say = e.type === 'pointerdown';
  if (e.target.id === 'inspector-before') readPoint(Where.Loaded, ...canvasPixel(e.target, e), say);
  else if (e.target.id === 'inspector-after') readPoint(Where.Result, ...canvasPixel(e.target, e), say);
  // The window's canvas shows the picture 1:1 from where its client area is
  // scrolled to.
  else if (e.target.matches('#main-window .client canvas')) {
    const [x, y] = canvasPixel(e.target, e), from = scrolledTo(e.target.parentElement);
    readPoint(Where.Picture, from.left + x, from.top + y, say);
  }
}

// On a focused pane the arrow keys move the pixel read (Shift: by ten),
// from the top-left one at first; never off the picture.
function onKey(e) {
  const step = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] }[e.key];
  if (!step || !e.target.matches('#inspector canvas[tabindex]')) return;
  e.preventDefault();
  const [dx, dy] = readAt ? step.map((d) => d * (e.shiftKey ? 10 : 1)) : [0, 0];
  const from = readAt ?? { x: 0, y: 0 };
  readPoint(Where.Picture, from.x + dx, from.y + dy, true, true);
}

// Hidden, the panel listens to nothing and the program keeps only the loaded
// picture's counts for it.
function setShown(show) {
  if (show === shown || (show && !ready)) return;
  shown = show;
  const panel = $('inspector');
  panel.hidden = !show;
  const toggle = $('inspector-toggle');
  toggle.setAttribute('aria-expanded', String(show));
  toggle.textContent = show ? 'Hide the inspector (F2)' : 'Show the inspector (F2)';
  for (const type of ['pointermove', 'pointerdown']) {
    if (show) document.addEventListener(type, onPointer);
    else document.removeEventListener(type, onPointer);
  }
  if (show) panel.addEventListener('keydown', onKey);
  else panel.removeEventListener('keydown', onKey);
  if (ready) Module._colorop_inspector_shown(show ? 1 : 0);
  if (show) panel.focus();
}

// Asked while the program runs a command, once it is done.
const toggleShown = () => whenProgramWaits(() => setShown(!shown));
$('inspector-toggle').addEventListener('click', toggleShown);
$('inspector-hide').addEventListener('click', () => { whenProgramWaits(() => setShown(false)); $('inspector-toggle').focus(); });
// F2, as on the desktop; not while the program's dialog or message box waits.
document.addEventListener('keydown', (e) => {
  if (e.key !== 'F2' || document.querySelector('dialog[open]')) return;
  e.preventDefault();
  toggleShown();
});
