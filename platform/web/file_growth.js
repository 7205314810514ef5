// Appended to the module's script (--post-js): drive c:'s files grow by
// doubling their storage. The runtime grows a large file by an eighth at a
// time, copying all of it each time, and results are written 512 KiB at a
// time: a 72 MB file was copied about eight times over. A file keeps at most
// twice its length.
(() => {
  const expand = MEMFS.expandFileStorage;
  MEMFS.expandFileStorage = (node, capacity) => {
    const current = node.contents ? node.contents.length : 0;
    expand(node, capacity > current ? Math.max(capacity, current * 2) : capacity);
  };
})();
