// A question the page asks before it does something that cannot be undone:
// a modal box with the question, its consequence, and two buttons.
import { showAlertBox } from './message_box.js';
import { element } from './window.js';

export function ask(question, consequence, yes) {
  const yesButton = element('button', { type: 'button', class: 'default' }, yes);
  const noButton = element('button', { type: 'button' }, 'Cancel');
  const box = showAlertBox({ className: 'message-box page-question', captionId: 'question-caption',
                             textId: 'question-text', caption: question, text: consequence,
                             buttons: [yesButton, noButton] });
  noButton.focus();
  return new Promise((resolve) => {
    const answer = (yes) => { box.close(); box.remove(); resolve(yes); };
    yesButton.addEventListener('click', () => answer(true));
    noButton.addEventListener('click', () => answer(false));
    box.addEventListener('cancel', (e) => { e.preventDefault(); answer(false); });
  });
}
