// Drive c:'s files in the browser's storage (IndexedDB), each file on its
// own: a file is written in one transaction, so that its name holds the
// earlier file or the whole new one whatever happens meanwhile (another tab
// writing it, a reload, a crash, a full quota). The store "entries" holds
// what the panel lists (name, size, stamp), read at start; "contents" the
// bytes as a Blob, read only when a command opens the file or its link is
// followed. (A 36 MB result: stored as a Blob in about 250 ms, as bytes in
// about 370 ms; read back in about 40 ms, as bytes about 100 ms.)
// Where the browser keeps no storage for the page, the drive lives in the
// tab's memory for the session.

const DATABASE = 'colorop-drive-c';
const ENTRIES = 'entries', CONTENTS = 'contents';

const settled = (request) => new Promise((resolve, reject) => {
  request.onsuccess = () => resolve(request.result);
  request.onerror = () => reject(request.error);
});

// Settles once the transaction has committed, or fails with why it did
// not: a full quota aborts it, and so does any request in it that fails.
const committed = (transaction) => new Promise((resolve, reject) => {
  transaction.oncomplete = () => resolve();
  transaction.onabort = () => reject(transaction.error || new DOMException('The write was given up.', 'AbortError'));
});

const byName = (a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0);

// A new stamp for every write: two writes of the same name and size differ.
const newStamp = () => `${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 10)}`;

// Async, so that a browser whose indexedDB.open throws rejects as one whose
// request fails.
async function openDatabase() {
  const request = indexedDB.open(DATABASE, 1);
  request.onupgradeneeded = () => {
    request.result.createObjectStore(ENTRIES, { keyPath: 'name' });
    request.result.createObjectStore(CONTENTS);
  };
  return settled(request);
}

// The drive as earlier versions of the page kept it: the module's file
// system's copy of the folder /c, every file in one store of the database
// "/c", keyed by path. Moved over once, each file where its name is still
// free, under a lock so that two tabs starting at once do not both move
// it; the old database goes only once all of it is moved.
const EARLIER_DATABASE = '/c', EARLIER_STORE = 'FILE_DATA';
const isRegularFile = (mode) => (mode & 0o170000) === 0o100000;

async function moveEarlierDrive(database) {
  if (!indexedDB.databases) return;
  const move = async () => {
    if (!(await indexedDB.databases()).some((d) => d.name === EARLIER_DATABASE)) return;
    const earlier = await settled(indexedDB.open(EARLIER_DATABASE));
    try {
      const files = [];
      if (earlier.objectStoreNames.contains(EARLIER_STORE)) {
        const store = earlier.transaction(EARLIER_STORE).objectStore(EARLIER_STORE);
        const [keys, values] = await Promise.all([settled(store.getAllKeys()), settled(store.getAll())]);
        keys.forEach((key, i) => {
          const name = /^\/c\/([^/]+)$/.exec(key)?.[1];
          if (name && isRegularFile(values[i].mode) && values[i].contents) files.push({ name, bytes: values[i].contents });
        });
      }
      const transaction = database.transaction([ENTRIES, CONTENTS], 'readwrite');
      const entries = transaction.objectStore(ENTRIES), contents = transaction.objectStore(CONTENTS);
      for (const { name, bytes } of files) {
        entries.getKey(name).onsuccess = (e) => {
          if (e.target.result !== undefined) return;
          entries.put({ name, size: bytes.length, stamp: newStamp() });
          contents.put(new Blob([bytes]), name);
        };
      }
      await committed(transaction);
    } finally {
      earlier.close();
    }
    indexedDB.deleteDatabase(EARLIER_DATABASE);
  };
  await (navigator.locks ? navigator.locks.request('colorop-drive-c-earlier', move) : move());
}

// The drive in IndexedDB. The connection is opened again when the browser
// has closed it (its storage cleared meanwhile, or a newer page asking).
function browserDrive(first) {
  let connection = Promise.resolve(first);
  const watch = (database) => {
    database.onclose = () => { connection = null; };
    database.onversionchange = () => { database.close(); connection = null; };
    return database;
  };
  watch(first);

  // A transaction on a connection that is still open: a closed one throws
  // InvalidStateError, and is opened once more.
  async function transaction(stores, mode, options) {
    for (let attempt = 0; ; ++attempt) {
      if (!connection) connection = openDatabase().then(watch, (error) => { connection = null; throw error; });
      const database = await connection;
      try {
        return database.transaction(stores, mode, options);
      } catch (error) {
        if (error.name !== 'InvalidStateError' || attempt > 0) throw error;
        connection = null;
      }
    }
  }

  return {
    sessionOnly: false,

    async list() {
      const entries = await settled((await transaction(ENTRIES, 'readonly')).objectStore(ENTRIES).getAll());
      return entries.sort(byName);
    },

    // The entry and the file (a Blob) as one transaction saw them, or null;
    // the entry alone (blob null) when its stamp is heldStamp, the file the
    // caller holds already.
    async read(name, heldStamp) {
      const t = await transaction([ENTRIES, CONTENTS], 'readonly');
      const entry = await settled(t.objectStore(ENTRIES).get(name));
      if (!entry) return null;
      if (heldStamp !== undefined && entry.stamp === heldStamp) return { entry, blob: null };
      const blob = await settled(t.objectStore(CONTENTS).get(name));
      return blob ? { entry, blob } : null;
    },

    // Settles once the file (a Blob) is stored whole (strict: on the disk,
    // as a result on the desktop is flushed before it takes its name).
    async write(name, blob) {
      const entry = { name, size: blob.size, stamp: newStamp() };
      const t = await transaction([ENTRIES, CONTENTS], 'readwrite', { durability: 'strict' });
      t.objectStore(ENTRIES).put(entry);
      t.objectStore(CONTENTS).put(blob, name);
      await committed(t);
      return entry;
    },

    // Removes the files listed, each only while it is still the one listed:
    // a file written meanwhile (in another tab) stays.
    async remove(listed) {
      const t = await transaction([ENTRIES, CONTENTS], 'readwrite');
      const entries = t.objectStore(ENTRIES), contents = t.objectStore(CONTENTS);
      for (const { name, stamp } of listed) {
        entries.get(name).onsuccess = (e) => {
          if (e.target.result?.stamp !== stamp) return;
          entries.delete(name);
          contents.delete(name);
        };
      }
      await committed(t);
    },
  };
}

// The drive in this tab's memory, for the session.
function memoryDrive(reason) {
  const files = new Map();  // name -> { entry, blob }
  return {
    sessionOnly: true,
    reason,
    async list() { return [...files.values()].map((f) => f.entry).sort(byName); },
    async read(name, heldStamp) {
      const file = files.get(name);
      return file && heldStamp !== undefined && file.entry.stamp === heldStamp ? { entry: file.entry, blob: null } : file || null;
    },
    async write(name, blob) {
      const entry = { name, size: blob.size, stamp: newStamp() };
      files.set(name, { entry, blob });
      return entry;
    },
    async remove(listed) {
      for (const { name, stamp } of listed) if (files.get(name)?.entry.stamp === stamp) files.delete(name);
    },
  };
}

// The drive: in IndexedDB, or in memory where the browser refuses it
// storage (reason says how). Files of an earlier version of the page are
// moved in first; when that fails they stay where they are, for the next
// start to try again.
export async function openDrive() {
  let database;
  try {
    database = await openDatabase();
  } catch (error) {
    return memoryDrive(error?.message || String(error));
  }
  try {
    await moveEarlierDrive(database);
  } catch (error) {
    console.warn('drive c: the files of an earlier version of the page could not be moved', error);
  }
  return browserDrive(database);
}
