import type { Page } from 'playwright-core';

/**
 * Writes `count` small PDF records straight into the page's file store, or (with
 * `names`) puts or deletes records by name: adding thousands through the page
 * would measure the adder, not the list.
 */
export function changeStoredRecords(
  page: Page,
  change: { seed: number; names?: string[] } | { put: string } | { remove: string },
): Promise<void> {
  return page.evaluate(async (wanted) => {
    // Opening the store before the application has created it would create an empty
    // database in its place, so wait until it exists with its records' table.
    const open = () =>
      new Promise<IDBDatabase>((resolve, reject) => {
        const request = indexedDB.open('tarnwell-pdf-files');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    let database: IDBDatabase | null = null;
    while (!database) {
      const exists = (await indexedDB.databases()).some((known) => known.name === 'tarnwell-pdf-files');
      if (exists) {
        const opened = await open();
        if (opened.objectStoreNames.contains('files')) database = opened;
        else opened.close();
      }
      if (!database) await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const transaction = database.transaction('files', 'readwrite');
    const store = transaction.objectStore('files');
    const record = (id: string, name: string, at: number) => ({
      id,
      fileId: id,
      name,
      type: 'application/pdf',
      size: 100 + at,
      lastModified: at,
      createdAt: at,
      data: new Blob(['%PDF-1.4']),
      isLeaf: true,
      versionNumber: 1,
      originalFileId: id,
      toolHistory: [],
      folderId: null,
    });
    if ('seed' in wanted) {
      for (let index = 0; index < wanted.seed; index += 1)
        store.put(
          record(
            `seed-${index}`,
            wanted.names?.[index] ?? `seed-${String(index).padStart(4, '0')}.pdf`,
            index,
          ),
        );
    } else if ('put' in wanted) {
      store.put(record(wanted.put, wanted.put, Date.now()));
    } else {
      store.delete(wanted.remove);
    }
    await new Promise<void>((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
    });
    database.close();
  }, change);
}
