// The files open in the window, whatever view the workbench shows: the ids of the
// open-file record in order, named by their records in the browser file store.
import type { Page } from 'playwright-core';

export interface OpenFileEntry {
  name: string;
  id: string;
  type: string;
}

export function openFileEntries(page: Page): Promise<OpenFileEntry[]> {
  return page.evaluate(async () => {
    const session = JSON.parse(sessionStorage.getItem('tarnwell.workbench.session') ?? '{}') as {
      fileIds?: string[];
    };
    const ids = session.fileIds ?? [];
    if (ids.length === 0) return [];
    const db = await new Promise<IDBDatabase>((resolve, reject) => {
      const open = indexedDB.open('tarnwell-pdf-files');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    try {
      if (!db.objectStoreNames.contains('files')) return [];
      const records = await new Promise<Array<Record<string, unknown>>>((resolve, reject) => {
        const request = db.transaction('files').objectStore('files').getAll();
        request.onsuccess = () => resolve(request.result as Array<Record<string, unknown>>);
        request.onerror = () => reject(request.error);
      });
      return ids.flatMap((id) => {
        // The record names each file by its chain; the open version is the chain's leaf.
        const record =
          records.find((entry) => (entry.originalFileId ?? entry.id) === id && entry.isLeaf) ??
          records.find((entry) => entry.id === id);
        return record
          ? [{ name: String(record.name), id: String(record.id), type: String(record.type ?? '') }]
          : [];
      });
    } finally {
      db.close();
    }
  });
}

/** Waits until at least `count` files are open and answers them. */
export async function waitForOpenFiles(page: Page, count: number): Promise<OpenFileEntry[]> {
  for (;;) {
    const entries = await openFileEntries(page);
    if (entries.length >= count) return entries;
    await page.waitForTimeout(100);
  }
}
