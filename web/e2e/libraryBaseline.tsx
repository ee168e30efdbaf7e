// The library benchmark's baseline: the same stored records and server entries,
// read as directly as the browser allows and drawn with TanStack Virtual alone.
import { useVirtualizer } from '@tanstack/react-virtual';
import { useEffect, useRef, useState } from 'react';
import { createRoot } from 'react-dom/client';

interface Row {
  id: string;
  name: string;
  size: number;
  at: number;
}

async function storedRows(): Promise<Row[]> {
  const db = await new Promise<IDBDatabase>((resolve, reject) => {
    const open = indexedDB.open('tarnwell-pdf-files');
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
  try {
    const records = await new Promise<Array<Record<string, unknown>>>((resolve, reject) => {
      const request = db.transaction('files').objectStore('files').getAll();
      request.onsuccess = () => resolve(request.result as Array<Record<string, unknown>>);
      request.onerror = () => reject(request.error);
    });
    return records.map((record) => ({
      id: String(record.id),
      name: String(record.name),
      size: Number(record.size),
      at: Number(record.createdAt),
    }));
  } finally {
    db.close();
  }
}

async function serverRows(server: string | null): Promise<Row[]> {
  if (!server) return [];
  const entries = (await (await fetch(`${server}/api/v1/storage/files`)).json()) as Array<{
    id: number;
    fileName: string;
    sizeBytes: number;
    createdAt: string;
  }>;
  return entries.map((entry) => ({
    id: `server-${entry.id}`,
    name: entry.fileName,
    size: entry.sizeBytes,
    at: Date.parse(entry.createdAt),
  }));
}

async function allRows(): Promise<Row[]> {
  const server = new URLSearchParams(window.location.search).get('server');
  const [stored, remote] = await Promise.all([storedRows(), serverRows(server)]);
  return [...stored, ...remote].sort((a, b) => b.at - a.at);
}

declare global {
  interface Window {
    vqBaselineReload?: () => void;
    /** Reads and draws the list; with "?wait" the page does nothing until asked. */
    vqBaselineShow?: () => void;
  }
}

function List() {
  const [rows, setRows] = useState<Row[]>([]);
  const parent = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const load = () => void allRows().then(setRows);
    window.vqBaselineReload = load;
    load();
  }, []);
  const virtual = useVirtualizer({
    count: rows.length,
    getScrollElement: () => parent.current,
    estimateSize: () => 48,
    overscan: 3,
  });
  return (
    <div ref={parent} data-testid="bare-list" style={{ height: 800, overflow: 'auto' }}>
      <div style={{ height: virtual.getTotalSize(), position: 'relative' }}>
        {virtual.getVirtualItems().map((item) => {
          const row = rows[item.index]!;
          return (
            <div
              key={row.id}
              data-file-id={row.id}
              style={{ position: 'absolute', top: item.start, height: 48, left: 0, right: 0 }}
            >
              {row.name} · {row.size} B · {new Date(row.at).toLocaleString()}
            </div>
          );
        })}
      </div>
    </div>
  );
}

const root = createRoot(document.getElementById('root')!);
window.vqBaselineShow = () => root.render(<List />);
if (!new URLSearchParams(window.location.search).has('wait')) window.vqBaselineShow();
