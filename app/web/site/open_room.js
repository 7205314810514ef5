// The module's memory that opening a held picture writes to, touched while
// the page is idle, until the program first opens a file. Fresh WebAssembly
// memory costs a page fault on first touch: a fresh page's first File > Open
// of a 24-megapixel photo spent some 100 of its 170 ms on them, against 50
// ms for the same Open again. Only the size Open itself allocates, and only
// while the program holds no picture: the memory the tab takes with the
// picture open stays what it was. Each step allocates, touches and frees
// again: no block outlives a step.

const STEP = 8 << 20;  // a few milliseconds of first touches
const PAGE = 4096;
let stopped = false;

// Bytes "Open" allocates for bmp (a file's bytes): the packed picture and
// its device bitmap; 0 when its headers are not a picture Open decodes.
function openBytes(bmp) {
  if (bmp.length < 54 || bmp[0] !== 0x42 || bmp[1] !== 0x4d) return 0;
  const view = new DataView(bmp.buffer, bmp.byteOffset, bmp.length);
  if (view.getUint32(14, true) < 40) return 0;  // a core header's fields lie elsewhere
  const width = view.getInt32(18, true), height = view.getInt32(22, true), bits = view.getUint16(28, true);
  if (width <= 0 || height <= 0 || ![1, 4, 8, 24].includes(bits)) return 0;
  const rowBytes = Math.ceil(width * bits / 32) * 4;
  if (rowBytes * height > bmp.length) return 0;
  return bmp.length + width * height * 4;
}

// Stops for good: the module is in use, by a command opening a file or a
// picture being put.
export function stopOpenRoom() {
  stopped = true;
}

const nextStep = (step) => (globalThis.requestIdleCallback || setTimeout)(step);

// Each step's block is the last one grown by a step: only the new part is
// touched. A block elsewhere ends it (fresh memory once more: no step touches
// more than STEP).
export function makeOpenRoom(bmp) {
  const total = openBytes(bmp);
  let size = 0, first = 0;
  const step = () => {
    if (stopped) return;
    const touched = size;
    size = Math.min(size + STEP, total);
    const block = Module._malloc(size) >>> 0;
    if (block && (!first || block === first)) {
      first = block;
      for (let at = block + touched; at < block + size; at += PAGE) HEAPU8[at] = 0;
    }
    if (block) Module._free(block);
    if (block === first && size < total) nextStep(step);
  };
  if (total) nextStep(step);
}
