// The program's start and end on the page (partner of platform/web/main.cpp),
// and the module's settings: drive c: is a folder kept in IndexedDB, loaded
// before the program starts and made its working directory. The module
// (colorop.js, loaded after this script) reads them from the global Module.
import './page_bridge.js';
import { DRIVE, driveReady } from './drive_panel.js';
import { destroyWindow, windows } from './window.js';

export function programEnded(exitCode) {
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
    FS.mount(IDBFS, {}, DRIVE);
    FS.chdir(DRIVE);
    addRunDependency('drive-c');
    FS.syncfs(true, (error) => {
      if (error) console.warn('drive c: could not be read from this browser', error);
      removeRunDependency('drive-c');
    });
  }],
  onRuntimeInitialized: () => {
    driveReady();
    document.body.dataset.program = 'running';
  },
  onAbort: (reason) => stopped(String(reason)),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
