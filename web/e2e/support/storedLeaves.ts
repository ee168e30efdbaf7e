import type { Page } from 'playwright-core';

/** The stored leaves of the page's file store as sorted "<name> v<version>" texts. */
export const storedLeaves = (page: Page) =>
  page.evaluate(async () => {
    const db = await new Promise<IDBDatabase>((resolve, reject) => {
      const open = indexedDB.open('tarnwell-pdf-files');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const records = await new Promise<Array<Record<string, unknown>>>((resolve, reject) => {
      const request = db.transaction('files').objectStore('files').getAll();
      request.onsuccess = () => resolve(request.result as Array<Record<string, unknown>>);
      request.onerror = () => reject(request.error);
    });
    db.close();
    return records
      .filter((record) => record.isLeaf)
      .map((record) => `${String(record.name)} v${String(record.versionNumber)}`)
      .sort();
  });
