// Page scripts for journeys that open a tool and watch the stored versions.
// Run with `app.inPage(SCRIPT, ...args)`.

/** The stored leaves as "<name> v<version>"; looks without creating the app's database. */
export const STORED_LEAVES = `
  const db = await new Promise((resolve) => {
    const open = indexedDB.open('tarnwell-pdf-files');
    open.onupgradeneeded = () => open.transaction.abort();
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => resolve(null);
  });
  if (!db) return [];
  if (!db.objectStoreNames.contains('files')) {
    db.close();
    return [];
  }
  const records = await new Promise((resolve, reject) => {
    const request = db.transaction('files').objectStore('files').getAll();
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  db.close();
  return records.filter((record) => record.isLeaf).map((record) => record.name + ' v' + record.versionNumber);`;

