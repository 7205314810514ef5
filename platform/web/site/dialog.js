// Dialogs from templates (partner of platform/web/dialog.cpp): a modal
// <dialog> with its controls placed in device pixels.
import { scratch } from './drawing.js';
import { Kind, queue } from './input.js';
import { css, dpr, element, placeInView, titleBar, windows } from './window.js';

const dialogs = new Map();  // handle -> { element, client, controls: [elements], defaultId, owner, x, y }

// The template's font (8 points when it gives none), one for measuring the
// layout (scale dpr: in device pixels) and showing the dialog, so that the
// dialog shows the font its layout was measured in.
const dialogFont = (points, scale = 1) => `${(points || 8) * scale}pt system-ui, "DejaVu Sans", sans-serif`;
const LETTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz';

export function dialogFontMetrics(points) {
  scratch.font = dialogFont(points, dpr);
  const m = scratch.measureText(LETTERS);
  return { lettersWidth: Math.round(m.width), height: Math.round(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent) };
}

// Tab and Shift+Tab go round the box's tab stops, never out of it.
export function keepFocusIn(box) {
  box.addEventListener('keydown', (e) => {
    if (e.key !== 'Tab') return;
    const stops = [...box.querySelectorAll('input, button')].filter((c) => c.tabIndex >= 0 && !c.disabled);
    if (!stops.length) return;
    const first = stops[0], last = stops[stops.length - 1];
    const at = document.activeElement;
    if (!box.contains(at) || (e.shiftKey ? at === first : at === last)) {
      e.preventDefault();
      (e.shiftKey ? last : first).focus();
    }
  });
}

const ControlKind = ['edit', 'defpushbutton', 'pushbutton', 'groupbox', 'lefttext'];
const IDOK = 1, IDCANCEL = 2;

export function createDialog(handle, owner, caption, points, x, y, width, height) {
  const box = element('dialog', { class: 'template-dialog program-modal', 'aria-modal': 'true',
                                  'aria-labelledby': `caption-${handle}` });
  const { bar, close } = titleBar(handle, caption, 'Close');
  // Once answered, the command goes on: the busy sign shows again.
  const answer = (id) => { box.dataset.answered = ''; queue(Kind.DialogCommand, handle, id); };
  close.addEventListener('click', () => answer(IDCANCEL));
  const client = element('div', { class: 'dialog-client' });
  client.style.width = css(width);
  client.style.height = css(height);
  client.style.font = dialogFont(points);
  box.append(bar, client);
  const d = { element: box, client, controls: [], defaultId: IDOK, owner, x, y, answer };
  dialogs.set(handle, d);
  // Escape and Enter as the dialog manager takes them.
  box.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') answer(IDCANCEL);
    else if (e.key === 'Enter' && !(e.target instanceof HTMLButtonElement)) answer(d.defaultId);
    else return;
    e.preventDefault();
  });
  box.addEventListener('cancel', (e) => e.preventDefault());
  keepFocusIn(box);
  document.body.append(box);
}

export function dialogControl(handle, kind, id, text, x, y, width, height, tabStop, labelIndex) {
  const d = dialogs.get(handle);
  const index = d.controls.length;
  const controlId = `control-${handle}-${index}`;
  let c;
  switch (ControlKind[kind]) {
    case 'edit':
      c = element('input', { type: 'text', autocomplete: 'off', spellcheck: 'false' });
      if (labelIndex >= 0) c.setAttribute('aria-labelledby', `control-${handle}-${labelIndex}`);
      break;
    case 'defpushbutton': case 'pushbutton':
      c = element('button', { type: 'button' }, text);
      c.addEventListener('click', () => dialogs.get(handle).answer(id));
      if (ControlKind[kind] === 'defpushbutton') { d.defaultId = id; c.classList.add('default'); }
      break;
    case 'groupbox':
      c = element('div', { role: 'group', 'aria-label': text, class: 'groupbox' });
      c.append(element('span', { class: 'legend', 'aria-hidden': 'true' }, text));
      break;
    default:
      c = element('span', { class: 'static' }, text);
  }
  c.id = controlId;
  c.classList.add('control');
  if (c instanceof HTMLInputElement || c instanceof HTMLButtonElement) c.tabIndex = tabStop ? 0 : -1;
  Object.assign(c.style, { left: css(x), top: css(y), width: css(width), height: css(height) });
  d.client.append(c);
  d.controls.push(c);
}

export function showDialog(handle, focusIndex) {
  const d = dialogs.get(handle);
  d.element.showModal();
  // The template's position is the client area's, from the owner's client area.
  const owner = windows.get(d.owner);
  const origin = owner ? owner.client.getBoundingClientRect() : { left: 0, top: 0 };
  // On a small screen it moves into view, never over the menu bar.
  const inner = d.client.getBoundingClientRect(), outer = d.element.getBoundingClientRect();
  const at = placeInView(origin.left + d.x / dpr - (inner.left - outer.left),
                         origin.top + d.y / dpr - (inner.top - outer.top), outer.width, outer.height);
  d.element.style.left = `${at.left}px`;
  d.element.style.top = `${at.top}px`;
  const focus = d.controls[focusIndex];
  if (focus) {
    focus.focus();
    if (focus instanceof HTMLInputElement) focus.select();
  }
}

export function destroyDialog(handle) {
  const d = dialogs.get(handle);
  if (!d) return;
  d.element.close();
  d.element.remove();
  dialogs.delete(handle);
}

export function setControlText(handle, index, text) {
  const c = dialogs.get(handle)?.controls[index];
  if (!c) return;
  if (c instanceof HTMLInputElement) c.value = text;
  else if (c.classList.contains('groupbox')) { c.setAttribute('aria-label', text); c.firstChild.textContent = text; }
  else c.textContent = text;
}

export function controlText(handle, index) {
  const c = dialogs.get(handle)?.controls[index];
  if (!c) return '';
  return c instanceof HTMLInputElement ? c.value : c.textContent;
}
