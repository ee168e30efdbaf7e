import type { Page } from 'playwright-core';

export interface StoredFileRecord {
  id: string;
  name: string;
  versionNumber: number;
  isLeaf: boolean;
  tools: string[];
  /** Whether the record holds the file's thumbnail. */
  thumbnail: boolean;
  bytes: Buffer;
}

/** The records of the browser file store, with their bytes, as the page holds them. */
export async function storedFileRecords(page: Page): Promise<StoredFileRecord[]> {
  const records = await page.evaluate(async () => {
    const db = await new Promise<IDBDatabase>((resolve, reject) => {
      const open = indexedDB.open('tarnwell-pdf-files');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    const stored = await new Promise<Array<Record<string, unknown>>>((resolve, reject) => {
      const request = db.transaction('files').objectStore('files').getAll();
      request.onsuccess = () => resolve(request.result as Array<Record<string, unknown>>);
      request.onerror = () => reject(request.error);
    });
    db.close();
    const out = [];
    for (const record of stored) {
      const data = record.data as Blob | ArrayBuffer;
      const bytes = new Uint8Array(data instanceof Blob ? await data.arrayBuffer() : data);
      let binary = '';
      for (const byte of bytes) binary += String.fromCharCode(byte);
      out.push({
        id: record.id as string,
        name: record.name as string,
        versionNumber: record.versionNumber as number,
        isLeaf: record.isLeaf as boolean,
        tools: ((record.toolHistory as Array<{ toolId: string }>) ?? []).map((entry) => entry.toolId),
        thumbnail: typeof record.thumbnail === 'string' && record.thumbnail.startsWith('data:image/'),
        bytes: btoa(binary),
      });
    }
    return out;
  });
  return records.map((record) => ({ ...record, bytes: Buffer.from(record.bytes, 'base64') }));
}
