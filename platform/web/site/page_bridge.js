// What platform/web/page_bridge.cpp calls: the page's modules under one
// name, a global the module's EM_JS code finds. The application's scripts
// (app/web/site/) add their own calls with addApplicationCalls: storing the
// files a command wrote (storeWrittenFiles, which the platform calls as each
// command ends) and whatever app/web's C++ calls.
import { dialogFontMetrics, createDialog, dialogControl, showDialog, destroyDialog, setControlText,
         controlText } from './dialog.js';
import { renderText, textSize } from './drawing.js';
import { nextEvent } from './input.js';
import { latin1, toLatin1 } from './latin1.js';
import { programEnded } from './main.js';
import { menuItem, menuPopup, menuSeparator } from './menu_bar.js';
import { closeMessageBox, showMessageBox } from './message_box.js';
import { nextTask } from './next_task.js';
import { clientSize, createWindow, destroyWindow, present, setDisabled, showWindow } from './window.js';

globalThis.ColorOpPage = {
  nextEvent, latin1, toLatin1, createWindow, clientSize, showWindow, destroyWindow, setDisabled, present,
  menuPopup, menuItem, menuSeparator, textSize, renderText, dialogFontMetrics, createDialog, dialogControl,
  showDialog, destroyDialog, setControlText, controlText, showMessageBox, closeMessageBox, programEnded,
  nextTask,
};

export const addApplicationCalls = (calls) => Object.assign(globalThis.ColorOpPage, calls);
