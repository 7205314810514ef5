// Windows on the page (partner of platform/web/window.cpp): a frame with its
// title bar, menu bar and a canvas for the client area.
import { Kind, queue } from './input.js';

export const dpr = window.devicePixelRatio || 1;
export const css = (pixels) => `${pixels / dpr}px`;
export const windows = new Map();  // handle -> { element, client, canvas, menubar, titles }
let mainWindow = null;

export const mainWindowFrame = () => mainWindow?.element;
let asksBeforeClosing = () => true;
export const askBeforeClosingBy = (ask) => { asksBeforeClosing = ask; };
export const theMainWindow = () => mainWindow;

export function element(tag, attributes = {}, text) {
  const e = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, value);
  if (text !== undefined) e.textContent = text;
  return e;
}

export function titleBar(handle, title, closeLabel) {
  const bar = element('div', { class: 'titlebar' });
  const caption = element('span', { class: 'caption', id: `caption-${handle}` }, title);
  const close = element('button', { type: 'button', class: 'close-box', 'aria-label': closeLabel }, '\u00d7');
  bar.append(caption, close);
  return { bar, caption, close };
}

const CW_USEDEFAULT = -2147483648;

export function createWindow(handle, title, main, x, y, width, height) {
  const frame = element('section', { class: main ? 'window main-window' : 'window popup-window',
                                     'aria-labelledby': `caption-${handle}` });
  frame.style.visibility = 'hidden';
  const { bar, close } = titleBar(handle, title, `Close ${title}`);
  const menubar = element('div', { role: 'menubar', 'aria-label': title, class: 'menubar' });
  // The client area scrolls what is larger than it, under fixed title and
  // menu bars; its scroll bars are the window's.
  const client = element('div', { class: 'client', role: 'group', 'aria-label': `${title}: client area`, tabindex: '0' });
  // The canvas is what the client area shows, kept in view while the extent
  // scrolls: the program paints it anew from where it is scrolled to.
  const canvas = element('canvas', { role: 'img', 'aria-label': title });
  // What the client area scrolls over: what the program drew, rounded up to
  // whole CSS pixels, or its last device pixels could never be scrolled to.
  const extent = element('div', { class: 'extent', 'aria-hidden': 'true' });
  if (main) canvas.setAttribute('aria-describedby', 'canvas-description');
  client.append(extent, canvas);
  frame.append(bar, menubar, client);
  const w = { element: frame, client, canvas, extent, menubar, titles: [], scrolled: { left: 0, top: 0 } };
  windows.set(handle, w);
  client.addEventListener('scroll', () => tellScrolled(handle, w));
  if (main) {
    frame.id = 'main-window';
    mainWindow = w;
    close.addEventListener('click', async () => { if (await asksBeforeClosing()) queue(Kind.Close, handle); });
    document.getElementById('desktop').append(frame);
    new ResizeObserver(() => {
      const size = clientSize(handle);
      queue(Kind.Resized, handle, size.width, size.height);
    }).observe(client);
  } else {
    // Outer geometry in the page, as Win32 gives it for the screen, in
    // device pixels. The frame's bars are the page's, in CSS pixels: the
    // frame grows by what they take beyond their size at one device pixel
    // per CSS pixel, so the client area is as large at any density.
    close.addEventListener('click', () => queue(Kind.Close, handle));
    frame.setAttribute('role', 'dialog');
    frame.tabIndex = -1;
    frame.addEventListener('keydown', (e) => {
      if (e.key !== 'Escape') return;
      e.preventDefault();
      queue(Kind.Close, handle);
    });
    w.x = x === CW_USEDEFAULT ? 0 : x;
    w.y = x === CW_USEDEFAULT ? 0 : y;
    if (width !== CW_USEDEFAULT) {
      const grown = (pixels, chrome) => `calc(${pixels / dpr}px + ${1 - 1 / dpr} * (${chrome}))`;
      frame.style.width = grown(width, '2px');
      frame.style.height = grown(height, 'var(--caption) + 2px');
    }
    document.body.append(frame);
    movableBy(bar, frame);
  }
}

// The lowest a window or box may lie: under the main window's menu bar.
export function workAreaTop() {
  const bar = mainWindow?.menubar.getBoundingClientRect();
  return bar ? Math.max(0, bar.bottom) : 0;
}

// What the screen shows of the page (the visual viewport), in CSS pixels of
// the layout viewport.
function visibleArea() {
  const view = window.visualViewport;
  return view ? { left: view.offsetLeft, top: view.offsetTop, width: view.width, height: view.height }
    : { left: 0, top: 0, width: innerWidth, height: innerHeight };
}

// Left and top (CSS pixels, of the layout viewport) for a frame of the given
// size placed at (left, top) but moved inside the visual viewport and below
// the menu bar; a frame larger than the room keeps its left or top edge in.
export function placeInView(left, top, width, height) {
  const view = visibleArea();
  const minTop = Math.max(view.top, workAreaTop());
  const clamp = (v, low, high) => Math.max(low, Math.min(v, high));
  return { left: clamp(left, view.left, Math.max(view.left, view.left + view.width - width)),
           top: clamp(top, minTop, Math.max(minTop, view.top + view.height - height)) };
}

// The same for a frame centred a third of the way down what the screen shows.
export function centreInView(width, height) {
  const view = visibleArea();
  return placeInView(view.left + (view.width - width) / 2, view.top + view.height * 0.35 - height / 2, width, height);
}

function movableBy(handle, frame) {
  handle.addEventListener('pointerdown', (down) => {
    if (down.target.closest('button')) return;
    const startX = down.clientX - frame.offsetLeft, startY = down.clientY - frame.offsetTop;
    handle.setPointerCapture(down.pointerId);
    const move = (e) => {
      frame.style.left = `${Math.max(0, e.clientX - startX)}px`;
      frame.style.top = `${Math.max(0, e.clientY - startY)}px`;
    };
    const up = () => {
      handle.removeEventListener('pointermove', move);
      handle.removeEventListener('pointerup', up);
    };
    handle.addEventListener('pointermove', move);
    handle.addEventListener('pointerup', up);
  });
}

// The device pixel of what the client area scrolls over that its top-left
// pixel shows; the program is told when it changes.
export function scrolledTo(client) {
  return { left: Math.round(client.scrollLeft * dpr), top: Math.round(client.scrollTop * dpr) };
}

function tellScrolled(handle, w) {
  const at = scrolledTo(w.client);
  if (at.left === w.scrolled.left && at.top === w.scrolled.top) return;
  w.scrolled = at;
  queue(Kind.Scrolled, handle, at.left, at.top);
}

// In device pixels: one canvas pixel per screen pixel; without the scroll bars.
export function clientSize(handle) {
  const w = windows.get(handle);
  if (!w) return { width: 0, height: 0 };
  return { width: Math.round(w.client.clientWidth * dpr), height: Math.round(w.client.clientHeight * dpr) };
}

export function showWindow(handle) {
  const w = windows.get(handle);
  if (!w) return;
  w.element.style.visibility = '';
  if (w === mainWindow) return;
  const box = w.element.getBoundingClientRect();
  const at = placeInView(w.x / dpr, w.y / dpr, box.width, box.height);
  w.element.style.left = `${at.left + scrollX}px`;
  w.element.style.top = `${at.top + scrollY}px`;
  w.element.focus();
}

export function destroyWindow(handle) {
  const w = windows.get(handle);
  if (!w) return;
  w.element.remove();
  windows.delete(handle);
  if (w === mainWindow) mainWindow = null;
}

export function setDisabled(handle, disabled) {
  const w = windows.get(handle);
  if (w) w.element.inert = disabled;
}

// The pixels the client area shows where it is scrolled to, and how far it
// scrolls (device pixels). A smaller extent may scroll it back: the program
// is told at once, and paints again.
export function present(handle, rgba, width, height, extentWidth, extentHeight) {
  const w = windows.get(handle);
  if (!w || width <= 0 || height <= 0) return;
  const canvas = w.canvas;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = css(width);
    canvas.style.height = css(height);
  }
  w.extent.style.width = `${Math.ceil(extentWidth / dpr)}px`;
  w.extent.style.height = `${Math.ceil(extentHeight / dpr)}px`;
  canvas.getContext('2d').putImageData(new ImageData(rgba, width, height), 0, 0);
  tellScrolled(handle, w);
}
