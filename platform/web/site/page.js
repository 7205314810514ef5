// The page side of the workbench's Win32 subset: windows, the menu bar,
// dialogs and message boxes in the DOM, canvases for client areas (drive c:
// is drive_panel.js's). Event handlers only queue input for the program
// (platform/web/input.cpp), which takes it when it waits.
'use strict';

const ColorOpPage = (() => {
  const dpr = window.devicePixelRatio || 1;
  const css = (pixels) => `${pixels / dpr}px`;
  const windows = new Map();   // handle -> { element, client, canvas, menubar }
  const dialogs = new Map();   // handle -> { element, controls: [elements] }
  const boxes = new Map();     // token -> element
  const events = [];
  let waiter = null;
  let mainWindow = null;

  // ---- input events -------------------------------------------------------

  const Kind = { Command: 1, Close: 2, DialogCommand: 3, BoxAnswered: 4, Resized: 5 };

  function setBusy(busy) {
    if (mainWindow) mainWindow.element.setAttribute('aria-busy', busy ? 'true' : 'false');
  }

  // Once the busy cursor has had a chance to show, the program runs.
  function afterPaint(run) {
    let done = false;
    const go = () => { if (!done) { done = true; setTimeout(run, 0); } };
    requestAnimationFrame(go);
    setTimeout(go, 50);  // no frames come while the tab is hidden
  }

  function queue(kind, window, a = 0, b = 0) {
    events.push({ kind, window, a, b });
    if (kind !== Kind.Resized) setBusy(true);
    if (waiter) {
      const take = waiter;
      waiter = null;
      afterPaint(() => take(events.shift()));
    }
  }

  function nextEvent() {
    if (events.length) return Promise.resolve(events.shift());
    setBusy(false);
    return new Promise((resolve) => { waiter = resolve; });
  }

  // ---- texts ----------------------------------------------------------------

  function latin1(heap, pointer, length) {
    let text = '';
    for (let i = 0; i < length; i += 4096)
      text += String.fromCharCode.apply(null, heap.subarray(pointer + i, pointer + Math.min(length, i + 4096)));
    return text;
  }

  // What Win32 makes of a character with no Latin-1 code: '?'.
  function toLatin1(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) {
      const code = text.charCodeAt(i);
      bytes[i] = code < 256 ? code : 0x3F;
    }
    return bytes;
  }

  // ---- windows --------------------------------------------------------------

  function element(tag, attributes = {}, text) {
    const e = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, value);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function titleBar(handle, title, closeLabel) {
    const bar = element('div', { class: 'titlebar' });
    const caption = element('span', { class: 'caption', id: `caption-${handle}` }, title);
    const close = element('button', { type: 'button', class: 'close-box', 'aria-label': closeLabel }, '\u00d7');
    bar.append(caption, close);
    return { bar, caption, close };
  }

  function createWindow(handle, title, main, x, y, width, height) {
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

  const CW_USEDEFAULT = -2147483648;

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
  function clientSize(handle) {
    const w = windows.get(handle);
    if (!w) return { width: 0, height: 0 };
    const box = w.client.getBoundingClientRect();
    return { width: Math.round(box.width * dpr), height: Math.round(box.height * dpr) };
  }

  function showWindow(handle) {
    const w = windows.get(handle);
    if (w) w.element.style.visibility = '';
  }

  function destroyWindow(handle) {
    const w = windows.get(handle);
    if (!w) return;
    w.element.remove();
    windows.delete(handle);
    if (w === mainWindow) mainWindow = null;
  }

  function setDisabled(handle, disabled) {
    const w = windows.get(handle);
    if (w) w.element.inert = disabled;
  }

  function present(handle, rgba, width, height) {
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

  // ---- the menu bar ---------------------------------------------------------
  // Titles are menuitems of the menubar, each opening its menu; arrows move,
  // Enter and Space choose, Escape closes.

  function menuPopup(handle, text) {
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

  function menuItem(handle, id, text) {
    const w = windows.get(handle);
    const entry = w.titles[w.titles.length - 1];
    const item = element('div', { role: 'menuitem', tabindex: '-1', class: 'menu-item' }, text);
    item.addEventListener('click', () => choose(w, handle, id));
    item.addEventListener('pointerenter', () => item.focus());
    entry.menu.append(item);
    entry.items.push({ item, id, handle });
  }

  function menuSeparator(handle) {
    const w = windows.get(handle);
    w.titles[w.titles.length - 1].menu.append(element('div', { role: 'separator', class: 'separator' }));
  }

  // As on the desktop, choosing gives the focus back to the window; F10
  // brings it to the menu bar again.
  function choose(w, handle, id) {
    closeMenus(w, false);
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

  document.addEventListener('keydown', (e) => {
    if (e.key !== 'F10' || !mainWindow || mainWindow.element.inert || !mainWindow.titles.length) return;
    e.preventDefault();
    focusTitle(mainWindow, 0);
  });

  document.addEventListener('pointerdown', (e) => {
    for (const w of windows.values())
      if (w.openIndex !== undefined && !w.menubar.contains(e.target)) closeMenus(w, false);
  });

  // ---- text for TextOutA ----------------------------------------------------

  const textFont = `${Math.round(12 * dpr)}px "DejaVu Sans", sans-serif`;
  const scratch = document.createElement('canvas').getContext('2d', { willReadFrequently: true });

  function textSize(text) {
    scratch.font = textFont;
    const m = scratch.measureText(text);
    return { width: Math.ceil(m.width), height: Math.ceil(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent) };
  }

  function renderText(text, width, height) {
    const canvas = scratch.canvas;
    canvas.width = width;
    canvas.height = height;
    scratch.fillStyle = '#fff';
    scratch.fillRect(0, 0, width, height);
    scratch.font = textFont;
    scratch.textBaseline = 'top';
    scratch.fillStyle = '#000';
    scratch.fillText(text, 0, 0);
    return scratch.getImageData(0, 0, width, height).data;
  }

  // ---- dialogs --------------------------------------------------------------

  // The template's font (8 points when it gives none), one for measuring the
  // layout (scale dpr: in device pixels) and showing the dialog, so that the
  // dialog shows the font its layout was measured in.
  const dialogFont = (points, scale = 1) => `${(points || 8) * scale}pt system-ui, "DejaVu Sans", sans-serif`;
  const LETTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz';

  function dialogFontMetrics(points) {
    scratch.font = dialogFont(points, dpr);
    const m = scratch.measureText(LETTERS);
    return { lettersWidth: Math.round(m.width), height: Math.round(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent) };
  }

  const ControlKind = ['edit', 'defpushbutton', 'pushbutton', 'groupbox', 'lefttext'];

  function createDialog(handle, owner, caption, points, x, y, width, height) {
    const box = element('dialog', { class: 'template-dialog', 'aria-modal': 'true',
                                    'aria-labelledby': `caption-${handle}` });
    const { bar, close } = titleBar(handle, caption, 'Close');
    close.addEventListener('click', () => queue(Kind.DialogCommand, handle, IDCANCEL));
    const client = element('div', { class: 'dialog-client' });
    client.style.width = css(width);
    client.style.height = css(height);
    client.style.font = dialogFont(points);
    box.append(bar, client);
    const d = { element: box, client, controls: [], defaultId: IDOK, owner, x, y };
    dialogs.set(handle, d);
    // Escape and Enter as the dialog manager takes them.
    box.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') queue(Kind.DialogCommand, handle, IDCANCEL);
      else if (e.key === 'Enter' && !(e.target instanceof HTMLButtonElement)) queue(Kind.DialogCommand, handle, d.defaultId);
      else return;
      e.preventDefault();
    });
    box.addEventListener('cancel', (e) => e.preventDefault());
    document.body.append(box);
  }

  const IDOK = 1, IDCANCEL = 2;

  function dialogControl(handle, kind, id, text, x, y, width, height, tabStop, labelIndex) {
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
        c.addEventListener('click', () => queue(Kind.DialogCommand, handle, id));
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

  function showDialog(handle, focusIndex) {
    const d = dialogs.get(handle);
    d.element.showModal();
    // The template's position is the client area's, from the owner's client area.
    const owner = windows.get(d.owner);
    const origin = owner ? owner.client.getBoundingClientRect() : { left: 0, top: 0 };
    const inner = d.client.getBoundingClientRect(), outer = d.element.getBoundingClientRect();
    d.element.style.left = `${Math.max(0, origin.left + d.x / dpr - (inner.left - outer.left))}px`;
    d.element.style.top = `${Math.max(0, origin.top + d.y / dpr - (inner.top - outer.top))}px`;
    const focus = d.controls[focusIndex];
    if (focus) {
      focus.focus();
      if (focus instanceof HTMLInputElement) focus.select();
    }
  }

  function destroyDialog(handle) {
    const d = dialogs.get(handle);
    if (!d) return;
    d.element.close();
    d.element.remove();
    dialogs.delete(handle);
  }

  function setControlText(handle, index, text) {
    const c = dialogs.get(handle)?.controls[index];
    if (!c) return;
    if (c instanceof HTMLInputElement) c.value = text;
    else if (c.classList.contains('groupbox')) { c.setAttribute('aria-label', text); c.firstChild.textContent = text; }
    else c.textContent = text;
  }

  function controlText(handle, index) {
    const c = dialogs.get(handle)?.controls[index];
    if (!c) return '';
    return c instanceof HTMLInputElement ? c.value : c.textContent;
  }

  // ---- message boxes --------------------------------------------------------

  function showMessageBox(token, caption, text, warning) {
    const box = element('dialog', { role: 'alertdialog', 'aria-modal': 'true', class: 'message-box',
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
    const buttons = element('div', { class: 'buttons' });
    buttons.append(ok);
    box.append(bar, body, buttons);
    document.body.append(box);
    boxes.set(token, box);
    box.showModal();
    ok.focus();
  }

  function closeMessageBox(token) {
    const box = boxes.get(token);
    if (!box) return;
    box.close();
    box.remove();
    boxes.delete(token);
  }

  // ---- the program's start and end -----------------------------------------

  function programEnded(exitCode) {
    for (const handle of [...windows.keys()]) destroyWindow(handle);
    const ended = document.getElementById('ended');
    document.getElementById('ended-text').textContent =
      `Color Operation has ended (exit code ${exitCode}); its document is released. Drive c: stays.`;
    ended.hidden = false;
    document.body.dataset.program = 'ended';
  }

  function stopped(reason) {
    const ended = document.getElementById('ended');
    document.getElementById('ended-text').textContent = `Color Operation stopped: ${reason}`;
    ended.hidden = false;
    document.body.dataset.program = 'stopped';
  }

  document.getElementById('start-again').addEventListener('click', () => location.reload());

  return {
    nextEvent, latin1, toLatin1, createWindow, clientSize, showWindow, destroyWindow, setDisabled, present,
    menuPopup, menuItem, menuSeparator, textSize, renderText, dialogFontMetrics, createDialog, dialogControl,
    showDialog, destroyDialog, setControlText, controlText, showMessageBox, closeMessageBox, programEnded, stopped,
  };
})();

// The module's settings: drive c: is the folder /c, the working directory,
// which holds what the running command reads and writes (drive_panel.js).
var Module = {
  preRun: [() => {
    // A file written in pieces grows by doubling: the file system's own
    // growth by an eighth copied a 72 MB result some forty times.
    MEMFS.expandFileStorage = (node, needed) => {
      const capacity = node.contents ? node.contents.length : 0;
      if (capacity >= needed) return;
      const grown = new Uint8Array(Math.max(needed, capacity * 2, 256));
      if (node.usedBytes > 0) grown.set(node.contents.subarray(0, node.usedBytes));
      node.contents = grown;
    };
    FS.mkdir(ColorOpDrive.DRIVE);
    FS.chdir(ColorOpDrive.DRIVE);
  }],
  fetchStoredFile: (path) => ColorOpDrive.fetchStoredFile(path),
  onRuntimeInitialized: () => {
    ColorOpDrive.programReady();
    document.body.dataset.program = 'running';
  },
  onAbort: (reason) => ColorOpPage.stopped(String(reason)),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
