import { invokeCommand } from '../../boot/bridge';
import { fileOfBytes } from '../../lib/copyFilePart';
import { getMimeTypeFromExtension } from '../model/enginesAdapter';

interface DiskFileInfo {
  isFile?: boolean;
  mtime?: number | null;
}

/**
 * Whether a drag carries files. Only the types are readable while dragging; the
 * desktop's drags into WebKitGTK carry "text/uri-list" instead of "Files".
 */
export function isFileDrag(dataTransfer: DataTransfer | null | undefined): boolean {
  const types = Array.from(dataTransfer?.types ?? []);
  return types.includes('Files') || types.includes('text/uri-list');
}

/** The local path of a "file:" URI; null for comments, other schemes and other hosts. */
export function localPathOfUri(line: string): string | null {
  const text = line.trim();
  if (text === '' || text.startsWith('#')) return null;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  if (url.protocol !== 'file:' || (url.hostname !== '' && url.hostname !== 'localhost')) return null;
  try {
    return decodeURIComponent(url.pathname);
  } catch {
    return null;
  }
}

function bytesOf(answer: unknown): Uint8Array {
  if (answer instanceof Uint8Array) return answer;
  if (answer instanceof ArrayBuffer) return new Uint8Array(answer);
  if (ArrayBuffer.isView(answer)) return new Uint8Array(answer.buffer, answer.byteOffset, answer.byteLength);
  if (Array.isArray(answer)) return Uint8Array.from(answer as number[]);
  throw new Error('The shell answered no file contents');
}

async function readDiskFile(path: string): Promise<File> {
  const info = await invokeCommand<DiskFileInfo>('plugin:fs|stat', { path });
  if (info?.isFile === false) throw new Error('not a file');
  const bytes = bytesOf(await invokeCommand('plugin:fs|read_file', { path }));
  const name = path.split('/').filter(Boolean).pop() ?? path;
  return fileOfBytes(bytes, name, {
    type: getMimeTypeFromExtension(name),
    lastModified: typeof info?.mtime === 'number' ? info.mtime : Date.now(),
  });
}

/** How long the page waits for the shell's answer about a drop before treating it as empty. */
export const DROP_ANSWER_TIMEOUT_MS = 5_000;

interface DropChannel extends EventTarget {
  postMessageWithAdditionalObjects(message: string, additionalObjects: unknown[]): void;
}

interface FileDropResult {
  type?: unknown;
  requestId?: unknown;
  paths?: unknown;
}

let dropRequests = 0;

/**
 * The paths of the last desktop drop on this window, as the shell recorded them
 * (null for entries that are no file). WebKitGTK shows the page such a drop's types
 * but neither its File objects nor its addresses; asking without items makes the
 * shell answer for the whole drop, and it only ever answers what the user dropped.
 */
function lastDropPaths(): Promise<(string | null)[]> {
  const channel = (window as { __VQ_DIRECTORY_DROP__?: DropChannel }).__VQ_DIRECTORY_DROP__;
  if (!channel) return Promise.resolve([]);
  dropRequests += 1;
  const requestId = `page-drop-${dropRequests}`;
  return new Promise((resolve) => {
    const finish = (paths: (string | null)[]) => {
      clearTimeout(timer);
      channel.removeEventListener('message', onMessage);
      resolve(paths);
    };
    const onMessage = (event: Event) => {
      const data = (event as MessageEvent<FileDropResult>).data;
      if (data?.type !== 'tarnwell-file-drop-result' || data.requestId !== requestId) return;
      const paths = Array.isArray(data.paths) ? (data.paths as unknown[]) : [];
      finish(paths.map((path) => (typeof path === 'string' ? path : null)));
    };
    const timer = setTimeout(() => {
      console.warn('[drop] The shell gave no paths for the drop');
      finish([]);
    }, DROP_ANSWER_TIMEOUT_MS);
    channel.addEventListener('message', onMessage);
    channel.postMessageWithAdditionalObjects(JSON.stringify({ type: 'tarnwell-file-drop', requestId }), []);
  });
}

/**
 * The files of a drop: the browser's own when it gives any, else each local file
 * named in "text/uri-list", else the files of the desktop drop the shell recorded;
 * each read through the shell. Folders and vanished files are skipped.
 */
export async function filesFromDrop(dataTransfer: DataTransfer | null | undefined): Promise<File[]> {
  if (!dataTransfer) return [];
  // Everything is read before the first wait: the browser empties the transfer once the event is over.
  const browserFiles = Array.from(dataTransfer.files ?? []);
  if (browserFiles.length > 0) return browserFiles;
  const uriList = dataTransfer.getData('text/uri-list') ?? '';
  const carriesFiles = isFileDrag(dataTransfer);
  let paths: (string | null)[] = uriList
    .split(/\r?\n/)
    .map(localPathOfUri)
    .filter((path): path is string => path !== null);
  if (paths.length === 0 && uriList.trim() === '' && carriesFiles) paths = await lastDropPaths();
  const files: File[] = [];
  for (const path of paths) {
    if (path === null) {
      console.warn('[drop] Skipping a dropped entry that is not a file');
      continue;
    }
    try {
      files.push(await readDiskFile(path));
    } catch (error) {
      console.warn('[drop] Skipping a dropped entry that could not be read:', path, error);
    }
  }
  return files;
}
