// The program's start and end on the page (partner of platform/web/main.cpp),
// and the module's settings: drive c: is the folder /c, the working
// directory, which holds what the running command reads and writes. The
// module (colorop.js, loaded after the page's scripts) reads them from the
// global Module; the application (app/web/site/) keeps drive c:'s files
// and says so with startApplication.
import './page_bridge.js';
import { ask } from './ask.js';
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
  programEnds();
  for (const handle of [...windows.keys()]) destroyWindow(handle);
  ended(exitCode === 0 ? 'Color Operation has ended. The files on drive c: are kept; to work on, start it again.'
    : `Color Operation has ended with an error (code ${exitCode}). The files on drive c: are kept; start it again.`,
  'ended');
}

function stopped(reason) {
  console.warn('the program stopped:', reason);
  programEnds();
  ended('Color Operation stopped on an error it could not recover from. The files on drive c: are kept; ' +
        'start it again.', 'stopped');
}

export const DRIVE = '/c';
let programRuns = () => {}, programEnds = () => {};

// The application's part of the start and end: fetchStoredFile(path) brings
// in the file the program opens (platform/files/page_storage.cpp waits for
// it), programRuns() is called once the program runs, programEnds() when it
// has ended or stopped.
export function startApplication(calls) {
  globalThis.Module.fetchStoredFile = calls.fetchStoredFile;
  ({ programRuns, programEnds } = calls);
}

document.getElementById('start-again').addEventListener('click', () => location.reload());

globalThis.Module = {
  preRun: [() => {
    // A file written in pieces grows by doubling: the file system's own
    // growth by an eighth copied a 72 MB result some forty times. Its first
    // growth takes room for a large result at once, which costs only the
    // pages written to: growing a 72 MB result by doubling from its first
    // piece took 110 ms, twice its writing alone.
    MEMFS.expandFileStorage = (node, needed) => {
      const capacity = node.contents ? node.contents.length : 0;
      if (capacity >= needed) return;
      const size = Math.max(needed, capacity * 2, 256);
      let grown;
      try {
        grown = new Uint8Array(Math.max(size, 256 << 20));
      } catch {
        grown = new Uint8Array(size);  // a browser short of address space
      }
      if (node.usedBytes > 0) grown.set(node.contents.subarray(0, node.usedBytes));
      node.contents = grown;
    };
    FS.mkdir(DRIVE);
    FS.chdir(DRIVE);
  }],
  onRuntimeInitialized: () => {
    programRuns();
    document.body.dataset.program = 'running';
  },
  onAbort: (reason) => stopped(String(reason)),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
