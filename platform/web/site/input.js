// The page's input for the program (partner of platform/web/input.cpp):
// event handlers only queue events; the program takes them when it waits.
import { mainWindowFrame } from './window.js';

const events = [];
let waiter = null;
let worked = false;  // input other than a resize came since the program last waited
const idleHandlers = [];
const waitingCalls = [];

// Called when the program has done what it was asked and waits again.
export const whenIdle = (handler) => idleHandlers.push(handler);

// The page's calls into the module run only while the program waits for
// input (for a command, or in its dialog or message box): while it runs a
// command it gives the page turns, between which its work is half done.
// call runs now if the program waits, else as soon as it does.
export const programWaits = () => waiter !== null;
export function whenProgramWaits(call) {
  if (waiter) call();
  else waitingCalls.push(call);
}

export const Kind = { Command: 1, Close: 2, DialogCommand: 3, BoxAnswered: 4, Resized: 5, Scrolled: 6 };
// The page's own changes to a window, not the user's work: no busy sign, and
// the program repaints before the browser shows the frame.
const repaintOnly = (kind) => kind === Kind.Resized || kind === Kind.Scrolled;

function setBusy(busy) {
  mainWindowFrame()?.setAttribute('aria-busy', busy ? 'true' : 'false');
}

// Runs once the browser has had a chance to paint what was just shown (the
// busy cursor or sign).
export function afterPaint(run) {
  let done = false;
  const go = () => { if (!done) { done = true; setTimeout(run, 0); } };
  requestAnimationFrame(go);
  setTimeout(go, 50);  // no frames come while the tab is hidden
}

export function queue(kind, window, a = 0, b = 0) {
  // Only the last place a window was scrolled to matters.
  const last = events[events.length - 1];
  if (kind === Kind.Scrolled && last?.kind === kind && last.window === window) Object.assign(last, { a, b });
  else events.push({ kind, window, a, b });
  if (!repaintOnly(kind)) { setBusy(true); worked = true; }
  if (waiter) {
    const take = waiter;
    waiter = null;
    // Once the busy cursor has had a chance to show, the program runs.
    if (repaintOnly(kind)) take(events.shift());
    else afterPaint(() => take(events.shift()));
  }
}

export function nextEvent() {
  if (events.length) return Promise.resolve(events.shift());
  // After this call has returned and the program's stack is suspended.
  if (waitingCalls.length) queueMicrotask(() => { while (waiter && waitingCalls.length) waitingCalls.shift()(); });
  setBusy(false);
  // A dialog or message box of the program waits inside its command.
  if (worked && !document.querySelector('dialog.program-modal[open]')) {
    worked = false;
    for (const handler of idleHandlers) handler();
  }
  return new Promise((resolve) => { waiter = resolve; });
}
