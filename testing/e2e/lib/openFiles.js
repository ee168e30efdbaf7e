// The files open in the window, whatever view the workbench shows: the ids of the
// open-file record in order, named by their records in the browser file store.
// A body for `app.inPage`; answers [{ name, type, id }].
export const OPEN_FILES = `
  const session = JSON.parse(sessionStorage.getItem('tarnwell.workbench.session') || '{}');
  const ids = session.fileIds || [];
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
      const record = records.find((entry) => entry.id === id) ||
        records.find((entry) => entry.originalFileId === id && entry.isLeaf);
      return record ? [{ name: record.name, type: record.type || '', id: record.id }] : [];
    });
  } finally {
    db.close();
  }`;
