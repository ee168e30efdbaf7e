const LEAF_FIELDS_SINCE = 3;
const FOLDERS_SINCE = 9;

type FileRecordFields = Record<string, unknown> & { id: string };

function migrateRecord(record: FileRecordFields, oldVersion: number): boolean {
  let changed = false;
  const fill = (field: string, value: unknown) => {
    if (record[field] !== undefined) return;
    record[field] = value;
    changed = true;
  };
  if (oldVersion < LEAF_FIELDS_SINCE) {
    fill('isLeaf', true);
    fill('versionNumber', 1);
    fill('originalFileId', record.id);
    fill('toolHistory', []);
    // Records from before versions lack a parent; writing them back keeps the index complete.
    if (!('parentFileId' in record)) changed = true;
  }
  fill('folderId', null);
  return changed;
}

/** Fills the version and folder fields older builds did not write; runs inside the upgrade. */
export function migrateFileRecords(
  store: IDBObjectStore,
  oldVersion: number,
  transaction: IDBTransaction,
): void {
  if (oldVersion === 0 || oldVersion >= FOLDERS_SINCE) return;
  let count = 0;
  const cursorRequest = store.openCursor();
  cursorRequest.onerror = () => {
    console.error('Files-store migration cursor failed:', cursorRequest.error);
    transaction.abort();
  };
  cursorRequest.onsuccess = () => {
    const cursor = cursorRequest.result;
    if (!cursor) {
      console.info(`Files-store migration complete (${count} records).`);
      return;
    }
    count += 1;
    const record = cursor.value as FileRecordFields;
    if (migrateRecord(record, oldVersion)) {
      const update = cursor.update(record);
      update.onerror = () => {
        console.error('Failed to migrate record:', update.error);
        transaction.abort();
      };
    }
    cursor.continue();
  };
}
