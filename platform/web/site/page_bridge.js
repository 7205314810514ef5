// What platform/web/page_bridge.cpp (and app/web/histogram_description.cpp,
// app/web/inspector_panel.cpp)
// calls: the page's modules under one name, a global the module's EM_JS code
// finds.
import { dialogFontMetrics, createDialog, dialogControl, showDialog, destroyDialog, setControlText,
         controlText } from './dialog.js';
import { storeWrittenFiles } from './drive_panel.js';
import { renderText, textSize } from './drawing.js';
import { describeHistogram } from './histogram_text.js';
import { inspectorShow } from './inspector_panel.js';
import { nextEvent } from './input.js';
import { latin1, toLatin1 } from './latin1.js';
import { programEnded } from './main.js';
import { menuItem, menuPopup, menuSeparator } from './menu_bar.js';
import { closeMessageBox, showMessageBox } from './message_box.js';
import { clientSize, createWindow, destroyWindow, present, setDisabled, showWindow } from './window.js';

globalThis.ColorOpPage = {
  nextEvent, latin1, toLatin1, createWindow, clientSize, showWindow, destroyWindow, setDisabled, present,
  menuPopup, menuItem, menuSeparator, textSize, renderText, dialogFontMetrics, createDialog, dialogControl,
  showDialog, destroyDialog, setControlText, controlText, showMessageBox, closeMessageBox, storeWrittenFiles,
  programEnded, describeHistogram, inspectorShow,
};
