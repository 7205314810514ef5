// The program's start and end on the page (partner of platform/web/main.cpp),
// and the module's settings: drive c: is the folder /c, the working
// directory, which holds what the running command reads and writes
// (drive_panel.js). The module (colorop.js, loaded after this script) reads
// them from the global Module.
import './page_bridge.js';
import { ask } from './ask.js';
import { DRIVE, driveReady, fetchStoredFile } from './drive_panel.js';
import { inspectorEnded, inspectorReady } from './inspector_panel.js';
import { askBeforeClosingBy, destroyWindow, windows } from './window.js';

// The main window's close box ends the program only when the user says so.
askBeforeClosingBy(() => ask('End Color Operation?', 'Its window closes. The files on drive c: are kept.', 'End'));

function ended(text, how) {
  document.getElementById('ended-text').textContent = text;
  document.getElementById('ended').hidden = false;
  document.title = 'Color Operation';
  document.body.dataset.program = how;
}

export function programEnded(exitCode) {
  inspectorEnded();
  for (const handle of [...windows.keys()]) destroyWindow(handle);
  ended(exitCode === 0 ? 'Color Operation has ended. The files on drive c: are kept; to work on, start it again.'
    : `Color Operation has ended with an error (code ${exitCode}). The files on drive c: are kept; start it again.`,
  'ended');
}

function stopped(reason) {
  console.warn('the program stopped:', reason);
  inspectorEnded();
  ended('Color Operation stopped on an error it could not recover from. The files on drive c: are kept; ' +
        'start it again.', 'stopped');
}

document.getElementById('start-again').addEventListener('click', () => location.reload());

globalThis.Module = {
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
    FS.mkdir(DRIVE);
    FS.chdir(DRIVE);
  }],
  fetchStoredFile,
  onRuntimeInitialized: () => {
    driveReady();
    inspectorReady();
    document.body.dataset.program = 'running';
  },
  onAbort: (reason) => stopped(String(reason)),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
