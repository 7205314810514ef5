// Windows on the page (partner of platform/web/window.cpp): a frame with its
// title bar, menu bar and a canvas for the client area.
import { Kind, queue } from './input.js';

export const dpr = window.devicePixelRatio || 1;
export const css = (pixels) => `${pixels / dpr}px`;
export const windows = new Map();  // handle -> { element, client, canvas, menubar, titles }
let mainWindow = null;

export const mainWindowFrame = () => mainWindow?.element;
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
  close.addEventListener('click', () => queue(Kind.Close, handle));
  const menubar = element('div', { role: 'menubar', 'aria-label': title, class: 'menubar' });
  const client = element('div', { class: 'client' });
  const canvas = element('canvas', { 'aria-label': title });
  client.append(canvas);
  frame.append(bar, menubar, client);
  const w = { element: frame, client, canvas, menubar, titles: [] };
  windows.set(handle, w);
  if (main) {
    frame.id = 'main-window';
    mainWindow = w;
    document.getElementById('desktop').append(frame);
    new ResizeObserver(() => {
      const size = clientSize(handle);
      queue(Kind.Resized, handle, size.width, size.height);
    }).observe(client);
  } else {
    // Outer geometry in the page, as Win32 gives it for the screen.
    frame.setAttribute('role', 'dialog');
    if (x !== CW_USEDEFAULT) { frame.style.left = css(x); frame.style.top = css(y); }
    if (width !== CW_USEDEFAULT) { frame.style.width = css(width); frame.style.height = css(height); }
    document.body.append(frame);
    movableBy(bar, frame);
  }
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

// In device pixels: one canvas pixel per screen pixel.
export function clientSize(handle) {
  const w = windows.get(handle);
  if (!w) return { width: 0, height: 0 };
  const box = w.client.getBoundingClientRect();
  return { width: Math.round(box.width * dpr), height: Math.round(box.height * dpr) };
}

export function showWindow(handle) {
  const w = windows.get(handle);
  if (w) w.element.style.visibility = '';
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

export function present(handle, rgba, width, height) {
  const w = windows.get(handle);
  if (!w || width <= 0 || height <= 0) return;
  const canvas = w.canvas;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = css(width);
    canvas.style.height = css(height);
  }
  canvas.getContext('2d').putImageData(new ImageData(rgba, width, height), 0, 0);
}
