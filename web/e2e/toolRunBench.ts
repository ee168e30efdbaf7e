// The baseline of the tool-run benchmark (bench/tool_run_bench.mjs): the same Rotate
// posts sent one after another with fetch, each reply given the thumbnail and page
// facts the file model makes for a new version, and written once to a store.
import { generateThumbnailWithMetadata } from '../src/files/thumbnails/pdfThumbnails';

function openScratchStore(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('vq-tool-run-bench', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
}

function put(db: IDBDatabase, key: string, value: unknown): Promise<void> {
  return new Promise((resolve, reject) => {
    const transaction = db.transaction('files', 'readwrite');
    transaction.objectStore('files').put(value, key);
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
  });
}

/** Milliseconds for the bare road over `files` (base64 PDFs) against the stand-in at `port`. */
async function rotateBaseline(port: number, files: string[]): Promise<number> {
  const inputs = files.map(
    (base64, index) =>
      new File([Uint8Array.from(atob(base64), (char) => char.charCodeAt(0))], `p${index}.pdf`, {
        type: 'application/pdf',
      }),
  );
  const db = await openScratchStore();
  try {
    const start = performance.now();
    for (const input of inputs) {
      const form = new FormData();
      form.append('fileInput', input);
      form.append('angle', '90');
      const reply = await fetch(`http://127.0.0.1:${port}/api/v1/general/rotate-pdf`, {
        method: 'POST',
        body: form,
        headers: { 'X-Browser-Id': 'bench' },
      });
      if (!reply.ok) throw new Error(`rotate answered ${reply.status}`);
      const output = new File([await reply.blob()], input.name, { type: 'application/pdf' });
      const facts = await generateThumbnailWithMetadata(output);
      await put(db, input.name, { file: output, thumbnail: facts.thumbnail, pageCount: facts.pageCount });
    }
    return performance.now() - start;
  } finally {
    db.close();
  }
}

declare global {
  interface Window {
    vqToolRunBench: { rotateBaseline: typeof rotateBaseline };
  }
}

window.vqToolRunBench = { rotateBaseline };
