// Message boxes (partner of platform/web/message_box.cpp): a modal
// alertdialog with its caption, text, icon and OK.
import { keepFocusIn } from './dialog.js';
import { boxShown } from './feedback.js';
import { Kind, queue } from './input.js';
import { element, placeInView } from './window.js';

const boxes = new Map();  // token -> element

export function showMessageBox(token, caption, text, warning) {
  const box = element('dialog', { role: 'alertdialog', 'aria-modal': 'true', class: 'message-box program-modal',
                                  'aria-labelledby': `caption-${token}-box`, 'aria-describedby': `text-${token}-box` });
  const bar = element('div', { class: 'titlebar' });
  bar.append(element('span', { class: 'caption', id: `caption-${token}-box` }, caption));
  const body = element('div', { class: 'message-body' });
  if (warning) body.append(element('span', { class: 'warning-icon', role: 'img', 'aria-label': 'Warning' }, '!'));
  body.append(element('p', { class: 'message-text', id: `text-${token}-box` }, text));
  const ok = element('button', { type: 'button', class: 'default' }, 'OK');
  let answered = false;
  const answer = () => { if (!answered) { answered = true; queue(Kind.BoxAnswered, token); } };
  ok.addEventListener('click', answer);
  box.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' || e.key === 'Enter') { e.preventDefault(); answer(); }
  });
  box.addEventListener('cancel', (e) => e.preventDefault());
  keepFocusIn(box);
  const buttons = element('div', { class: 'buttons' });
  buttons.append(ok);
  box.append(bar, body, buttons);
  document.body.append(box);
  boxes.set(token, box);
  boxShown(caption, text);
  box.showModal();
  // Centred a third of the way down what the screen shows, under the menu bar.
  const view = window.visualViewport || { offsetLeft: 0, offsetTop: 0, width: innerWidth, height: innerHeight };
  const { width, height } = box.getBoundingClientRect();
  const at = placeInView(view.offsetLeft + (view.width - width) / 2, view.offsetTop + view.height * 0.35 - height / 2,
                         width, height);
  box.style.left = `${at.left}px`;
  box.style.top = `${at.top}px`;
  ok.focus();
}

export function closeMessageBox(token) {
  const box = boxes.get(token);
  if (!box) return;
  box.close();
  box.remove();
  boxes.delete(token);
}
