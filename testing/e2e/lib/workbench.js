// Page scripts for journeys that open a tool and watch the stored versions.
// Run with `app.inPage(SCRIPT, ...args)`.
import { OPENED_FILES } from './open-files.js';
import { waitFor } from './wait.js';

/**
 * Opening of a page script: every record of the app's file store as `records`
 * (none while the store does not exist yet); looks without creating the database.
 */
export const READ_STORED_RECORDS = `
  const db = await new Promise((resolve) => {
    const open = indexedDB.open('tarnwell-pdf-files');
    open.onupgradeneeded = () => open.transaction.abort();
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => resolve(null);
  });
  let records = [];
  if (db && db.objectStoreNames.contains('files')) {
    records = await new Promise((resolve, reject) => {
      const request = db.transaction('files').objectStore('files').getAll();
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }
  db?.close();`;

/** The stored leaves as "<name> v<version>"; looks without creating the app's database. */
export const STORED_LEAVES = `${READ_STORED_RECORDS}
  return records.filter((record) => record.isLeaf).map((record) => record.name + ' v' + record.versionNumber);`;

/** The stored bytes of a file record, as base64; looks without creating the app's database. */
export const STORED_BYTES = `
  const [id] = args;
  const db = await new Promise((resolve) => {
    const open = indexedDB.open('tarnwell-pdf-files');
    open.onupgradeneeded = () => open.transaction.abort();
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => resolve(null);
  });
  if (!db) return null;
  try {
    const record = await new Promise((resolve, reject) => {
      const request = db.transaction('files').objectStore('files').get(id);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    if (!record) return null;
    const data = new Uint8Array(record.data instanceof Blob ? await record.data.arrayBuffer() : record.data);
    let binary = '';
    for (let at = 0; at < data.length; at += 0x8000) binary += String.fromCharCode(...data.subarray(at, at + 0x8000));
    return { versionNumber: record.versionNumber, base64: btoa(binary) };
  } finally {
    db.close();
  }`;

/** Waits until the first open file's stored record is at `version` and answers its bytes. */
export async function storedVersion(app, version) {
  let stored = null;
  await waitFor(`version ${version} stored`, async () => {
    const [opened] = await app.inPage(OPENED_FILES);
    if (!opened) return false;
    stored = await app.inPage(STORED_BYTES, opened.id);
    return stored?.versionNumber === version;
  });
  return Buffer.from(stored.base64, 'base64');
}
