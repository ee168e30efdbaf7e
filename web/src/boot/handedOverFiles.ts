import { fileOfBytes } from '../lib/copyFilePart';
import { invokeCommand } from './bridge';

/** The last path segment, split at both separators; the whole path when that is empty. */
export function fileNameOfPath(path: string): string {
  const segment = path.split(/[\\/]/).pop() ?? '';
  return segment === '' ? path : segment;
}

export function fileTypeOfName(name: string): string {
  return name.toLowerCase().endsWith('.pdf') ? 'application/pdf' : '';
}

function toBytes(answer: unknown): Uint8Array {
  if (answer instanceof ArrayBuffer) return new Uint8Array(answer);
  if (ArrayBuffer.isView(answer)) return new Uint8Array(answer.buffer, answer.byteOffset, answer.byteLength);
  if (Array.isArray(answer)) return new Uint8Array(answer as number[]);
  throw new Error('The shell answered no file contents');
}

/**
 * Pops the shell's handed-over paths and reads each; unreadable paths are skipped.
 * `onPaths` is told, before the reads, that there are paths to read.
 */
export async function takeHandedOverFiles(onPaths?: () => void): Promise<File[]> {
  const paths = await invokeCommand<string[]>('pop_opened_files');
  if (paths && paths.length > 0) onPaths?.();
  const files: File[] = [];
  for (const path of paths ?? []) {
    try {
      const bytes = toBytes(await invokeCommand('plugin:fs|read_file', { path }));
      const name = fileNameOfPath(path);
      files.push(await fileOfBytes(bytes, name, { type: fileTypeOfName(name) }));
    } catch (error) {
      console.warn('[shellFiles] Could not read opened file:', path, error);
    }
  }
  return files;
}

export function takeWindowFileIds(): Promise<string[]> {
  return invokeCommand<string[]>('pop_window_file_ids').then((ids) => ids ?? []);
}
