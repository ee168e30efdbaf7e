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

/** Clicks the picker entry of tool `args[0]`, scrolling the picker until its group is drawn. */
export const OPEN_TOOL = `
  const [id] = args;
  const link = document.querySelector('[data-tool-id="' + id + '"] a.vq-tool-button');
  if (!link) {
    // The picker draws a group only as it nears the view: scroll on and try again.
    let list = document.querySelector('[data-tool-id]')?.parentElement ?? null;
    while (list && list.scrollHeight <= list.clientHeight) list = list.parentElement;
    list?.scrollBy(0, list.clientHeight);
    return false;
  }
  if (link.getAttribute('aria-disabled')) return false;
  link.click();
  return true;`;
