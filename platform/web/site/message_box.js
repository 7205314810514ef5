// Message boxes (partner of platform/web/message_box.cpp): a modal
// alertdialog with its caption, text, icon and OK.
import { keepFocusIn } from './dialog.js';
import { Kind, queue } from './input.js';
import { centreInView, element } from './window.js';

const boxes = new Map();  // token -> element

// A modal alertdialog (the program's message boxes and the page's own
// questions): the caption, the text after a warning icon on a warning, and
// the buttons; centred a third of the way down what the screen shows, under
// the menu bar, and Tab stays in it.
export function showAlertBox({ className, captionId, textId, caption, text, warning = false, buttons }) {
  const box = element('dialog', { role: 'alertdialog', 'aria-modal': 'true', class: className,
                                  'aria-labelledby': captionId, 'aria-describedby': textId });
  const bar = element('div', { class: 'titlebar' });
  bar.append(element('span', { class: 'caption', id: captionId }, caption));
  const body = element('div', { class: 'message-body' });
  if (warning) body.append(element('span', { class: 'warning-icon', role: 'img', 'aria-label': 'Warning' }, '!'));
  body.append(element('p', { class: 'message-text', id: textId }, text));
  const row = element('div', { class: 'buttons' });
  row.append(...buttons);
  box.append(bar, body, row);
  keepFocusIn(box);
  document.body.append(box);
  box.showModal();
  const { width, height } = box.getBoundingClientRect();
  const at = centreInView(width, height);
  box.style.left = `${at.left}px`;
  box.style.top = `${at.top}px`;
  return box;
}

// Told the caption and text of each message box the program shows.
const shownHandlers = [];
export const whenBoxShown = (handler) => shownHandlers.push(handler);

export function showMessageBox(token, caption, text, warning) {
  const ok = element('button', { type: 'button', class: 'default' }, 'OK');
  let answered = false;
  const answer = () => { if (!answered) { answered = true; queue(Kind.BoxAnswered, token); } };
  ok.addEventListener('click', answer);
  const box = showAlertBox({ className: 'message-box program-modal', captionId: `caption-${token}-box`,
                             textId: `text-${token}-box`, caption, text, warning, buttons: [ok] });
  box.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' || e.key === 'Enter') { e.preventDefault(); answer(); }
  });
  box.addEventListener('cancel', (e) => e.preventDefault());
  boxes.set(token, box);
  for (const handler of shownHandlers) handler(caption, text);
  ok.focus();
}

export function closeMessageBox(token) {
  const box = boxes.get(token);
  if (!box) return;
  box.close();
  box.remove();
  boxes.delete(token);
}
