// A question the page asks before it does something that cannot be undone:
// a modal box with the question, its consequence, and two buttons.
import { keepFocusIn } from './dialog.js';
import { element, placeInView } from './window.js';

export function ask(question, consequence, yes) {
  const box = element('dialog', { role: 'alertdialog', 'aria-modal': 'true', class: 'message-box page-question',
                                  'aria-labelledby': 'question-caption', 'aria-describedby': 'question-text' });
  const bar = element('div', { class: 'titlebar' });
  bar.append(element('span', { class: 'caption', id: 'question-caption' }, question));
  const text = element('p', { class: 'message-text', id: 'question-text' }, consequence);
  const body = element('div', { class: 'message-body' });
  body.append(text);
  const buttons = element('div', { class: 'buttons' });
  const yesButton = element('button', { type: 'button', class: 'default' }, yes);
  const noButton = element('button', { type: 'button' }, 'Cancel');
  buttons.append(yesButton, noButton);
  box.append(bar, body, buttons);
  keepFocusIn(box);
  document.body.append(box);
  box.showModal();
  const { width, height } = box.getBoundingClientRect();
  const at = placeInView((innerWidth - width) / 2, innerHeight * 0.35 - height / 2, width, height);
  box.style.left = `${at.left}px`;
  box.style.top = `${at.top}px`;
  noButton.focus();
  return new Promise((resolve) => {
    const answer = (yes) => { box.close(); box.remove(); resolve(yes); };
    yesButton.addEventListener('click', () => answer(true));
    noButton.addEventListener('click', () => answer(false));
    box.addEventListener('cancel', (e) => { e.preventDefault(); answer(false); });
  });
}
