// The files open in the window, whatever view the workbench shows: the file chains
// the tab's workbench session holds, each named by its leaf in the browser file store.
// Run with `app.inPage(OPENED_FILES)`; answers [{ name, type, id }] in workbench order.
export const OPENED_FILES = `
  const session = JSON.parse(sessionStorage.getItem('tarnwell.workbench.session') ?? '{}');
  const ids = session.fileIds ?? [];
  if (ids.length === 0) return [];
  const db = await new Promise((resolve, reject) => {
    const open = indexedDB.open('tarnwell-pdf-files');
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
  try {
    if (!db.objectStoreNames.contains('files')) return [];
    const records = await new Promise((resolve, reject) => {
      const request = db.transaction('files').objectStore('files').getAll();
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    return ids.flatMap((id) => {
      // The record names each file by its chain; the open version is the chain's leaf.
      const record =
        records.find((entry) => (entry.originalFileId ?? entry.id) === id && entry.isLeaf) ??
        records.find((entry) => entry.id === id);
      return record ? [{ name: record.name, type: record.type, id: record.id }] : [];
    });
  } finally {
    db.close();
  }`;

/**
 * Every record of the browser file store, read in the page: an expression to await
 * inside a script run with `app.inPage`.
 */
export const STORED_RECORDS = `(async () => {
  const db = await new Promise((resolve, reject) => {
    const open = indexedDB.open('tarnwell-pdf-files');
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
  try {
    return await new Promise((resolve, reject) => {
      const request = db.transaction('files').objectStore('files').getAll();
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  } finally {
    db.close();
  }
})()`;
