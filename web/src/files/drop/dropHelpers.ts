import { invokeCommand } from '../../boot/bridge';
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
  return new File([bytes as BlobPart], name, {
    type: getMimeTypeFromExtension(name),
    lastModified: typeof info?.mtime === 'number' ? info.mtime : Date.now(),
  });
}

/**
 * The files of a drop: the browser's own when it gives any, else each local file
 * named in "text/uri-list", read through the shell. Folders and vanished files are skipped.
 */
export async function filesFromDrop(dataTransfer: DataTransfer | null | undefined): Promise<File[]> {
  if (!dataTransfer) return [];
  const browserFiles = Array.from(dataTransfer.files ?? []);
  if (browserFiles.length > 0) return browserFiles;
  const paths = (dataTransfer.getData('text/uri-list') ?? '')
    .split(/\r?\n/)
    .map(localPathOfUri)
    .filter((path): path is string => path !== null);
  const files: File[] = [];
  for (const path of paths) {
    try {
      files.push(await readDiskFile(path));
    } catch (error) {
      console.warn('[drop] Skipping a dropped entry that could not be read:', path, error);
    }
  }
  return files;
}
