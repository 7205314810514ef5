// The bytes of drive c: files this tab keeps in memory, so that a command
// opening one does not read it back from the browser's storage (a 72 MB
// test.bmp: some 90 ms, and over 300 ms in a fresh page). Each is held with
// the stamp it was stored under; the bytes are used only while the stored
// entry still has that stamp, so that another tab's newer file always wins.

const held = new Map();  // name -> { stamp, bytes: Promise<Uint8Array | null> }

// Lets the page run its pending tasks (input, a frame).
const letPageRun = globalThis.scheduler?.yield ? () => scheduler.yield()
  : () => new Promise((resolve) => setTimeout(resolve, 0));

// A Blob's bytes, read piece by piece, the page running between every few
// megabytes: reading the whole at once froze the page for over 100 ms, and
// so did pieces that arrive faster than they are taken.
const STRETCH = 4 << 20;

export async function readInPieces(blob) {
  const bytes = new Uint8Array(blob.size);
  const reader = blob.stream().getReader();
  let at = 0, stretch = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    if (value.length > bytes.length - at) throw new DOMException('The file grew while it was read.', 'NotReadableError');
    bytes.set(value, at);
    at += value.length;
    stretch += value.length;
    if (stretch >= STRETCH) {
      stretch = 0;
      await letPageRun();
    }
  }
  if (at !== bytes.length) throw new DOMException('The file shrank while it was read.', 'NotReadableError');
  return bytes;
}

// Holds the file stored under stamp: its bytes, or a Blob read meanwhile.
// The bytes are not changed afterwards by whoever passed them.
export function hold(name, stamp, source) {
  const bytes = source instanceof Uint8Array ? Promise.resolve(source) : readInPieces(source).catch(() => null);
  const entry = { stamp, bytes };
  held.set(name, entry);
  bytes.then((b) => { if (!b && held.get(name) === entry) held.delete(name); });
}

// What is held of name: { stamp, bytes } (bytes a promise of null when the
// reading failed), or undefined.
export const heldFile = (name) => held.get(name);

export function drop(name) {
  held.delete(name);
}

// Drops what the stored entries (name -> stamp) no longer list as held.
export function dropOutdated(stored) {
  for (const [name, { stamp }] of held) if (stored.get(name) !== stamp) held.delete(name);
}
