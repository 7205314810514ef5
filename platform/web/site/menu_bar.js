// The menu bar and its keyboard (the menus of platform/web/window.cpp).
// Titles are menuitems of the menubar, each opening its menu; arrows move,
// Enter and Space choose, Escape closes; F10 brings the focus to the bar.
import { Kind, queue, whenIdle } from './input.js';
import { element, theMainWindow, windows } from './window.js';

export function menuPopup(handle, text) {
  const w = windows.get(handle);
  const index = w.titles.length;
  const title = element('button', { type: 'button', role: 'menuitem', 'aria-haspopup': 'menu',
                                    'aria-expanded': 'false', tabindex: index === 0 ? '0' : '-1',
                                    id: `menu-${handle}-${index}` }, text);
  const menu = element('div', { role: 'menu', 'aria-labelledby': title.id, class: 'menu' });
  menu.hidden = true;
  const holder = element('div', { class: 'menu-holder' });
  holder.append(title, menu);
  w.menubar.append(holder);
  const entry = { title, menu, items: [] };
  w.titles.push(entry);
  title.addEventListener('click', () => (menu.hidden ? openMenu(w, index, false) : closeMenus(w, true)));
  title.addEventListener('pointerenter', () => { if (w.openIndex !== undefined && w.openIndex !== index) openMenu(w, index, false); });
  title.addEventListener('keydown', (e) => menubarKey(w, index, e));
  menu.addEventListener('keydown', (e) => menuKey(w, index, e));
}

export function menuItem(handle, id, text) {
  const w = windows.get(handle);
  const entry = w.titles[w.titles.length - 1];
  const item = element('div', { role: 'menuitem', tabindex: '-1', class: 'menu-item' }, text);
  item.addEventListener('click', () => choose(w, handle, id));
  item.addEventListener('pointerenter', () => item.focus());
  entry.menu.append(item);
  entry.items.push({ item, id, handle });
}

export function menuSeparator(handle) {
  const w = windows.get(handle);
  w.titles[w.titles.length - 1].menu.append(element('div', { role: 'separator', class: 'separator' }));
}

// Told the text of each item chosen in the main window's menu bar, before
// its command runs.
const choiceHandlers = [];
export const whenCommandChosen = (handler) => choiceHandlers.push(handler);

// As on the desktop, choosing gives the focus back to the window; F10
// brings it to the menu bar again.
function choose(w, handle, id) {
  closeMenus(w, false);
  if (w === theMainWindow()) {
    const text = w.titles.flatMap((t) => t.items).find((i) => i.id === id).item.textContent;
    for (const handler of choiceHandlers) handler(text);
  }
  document.activeElement?.blur();
  queue(Kind.Command, handle, id);
}

function openMenu(w, index, focusItem) {
  closeMenus(w, false);
  const entry = w.titles[index];
  entry.menu.hidden = false;
  entry.title.setAttribute('aria-expanded', 'true');
  w.openIndex = index;
  focusTitle(w, index);
  if (focusItem === 'last') entry.items[entry.items.length - 1].item.focus();
  else if (focusItem) entry.items[0].item.focus();
}

function closeMenus(w, refocus) {
  if (w.openIndex === undefined) return;
  const entry = w.titles[w.openIndex];
  entry.menu.hidden = true;
  entry.title.setAttribute('aria-expanded', 'false');
  if (refocus) entry.title.focus();
  w.openIndex = undefined;
}

function focusTitle(w, index) {
  w.titles.forEach((t, i) => t.title.setAttribute('tabindex', i === index ? '0' : '-1'));
  w.titles[index].title.focus();
}

function menubarKey(w, index, e) {
  const count = w.titles.length;
  const open = w.openIndex !== undefined;
  switch (e.key) {
    case 'ArrowRight': case 'ArrowLeft': {
      const next = (index + (e.key === 'ArrowRight' ? 1 : count - 1)) % count;
      open ? openMenu(w, next, true) : focusTitle(w, next);
      break;
    }
    case 'ArrowDown': case 'Enter': case ' ': openMenu(w, index, true); break;
    case 'ArrowUp': openMenu(w, index, 'last'); break;
    case 'Escape': closeMenus(w, true); break;
    default: return;
  }
  e.preventDefault();
}

function menuKey(w, index, e) {
  const entry = w.titles[index];
  const items = entry.items;
  const at = items.findIndex((i) => i.item === document.activeElement);
  switch (e.key) {
    case 'ArrowDown': items[(at + 1) % items.length].item.focus(); break;
    case 'ArrowUp': items[(at + items.length - 1) % items.length].item.focus(); break;
    case 'Home': items[0].item.focus(); break;
    case 'End': items[items.length - 1].item.focus(); break;
    case 'ArrowRight': case 'ArrowLeft': {
      const count = w.titles.length;
      openMenu(w, (index + (e.key === 'ArrowRight' ? 1 : count - 1)) % count, true);
      break;
    }
    case 'Enter': case ' ':
      if (at >= 0) choose(w, items[at].handle, items[at].id);
      break;
    case 'Escape': case 'Tab': closeMenus(w, true); break;
    default: return;
  }
  e.stopPropagation();
  e.preventDefault();
}

// After a command the focus is back on the menu bar, unless the command
// gave it to a window of its own.
whenIdle(() => {
  const mainWindow = theMainWindow();
  const lost = !document.activeElement || document.activeElement === document.body;
  if (lost && mainWindow && !mainWindow.element.inert && mainWindow.titles.length && !document.querySelector('dialog[open]'))
    focusTitle(mainWindow, mainWindow.titles.findIndex((t) => t.title.tabIndex === 0));
});

document.addEventListener('keydown', (e) => {
  const mainWindow = theMainWindow();
  if (e.key !== 'F10' || !mainWindow || mainWindow.element.inert || !mainWindow.titles.length) return;
  e.preventDefault();
  focusTitle(mainWindow, 0);
});

document.addEventListener('pointerdown', (e) => {
  for (const w of windows.values())
    if (w.openIndex !== undefined && !w.menubar.contains(e.target)) closeMenus(w, false);
});
