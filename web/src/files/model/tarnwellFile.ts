import { createFileId, createQuickKey } from './fileId';
import type { TarnwellFile } from './types';

export function isTarnwellFile(value: unknown): value is TarnwellFile {
  if (typeof File === 'undefined' || !(value instanceof File)) return false;
  const fields = value as Partial<TarnwellFile>;
  return typeof fields.fileId === 'string' && typeof fields.quickKey === 'string';
}

function fixed(value: string): PropertyDescriptor {
  return { value, enumerable: true, writable: false, configurable: false };
}

/**
 * Gives a file its id. A file that already carries another id is copied first:
 * the id is fixed for the life of the object. `quickKey`, when the caller knows
 * it, spares reading the file's size: a stored file's size can cost WebKit a
 * synchronous round trip to its storage process.
 */
export function toTarnwellFile(file: File, fileId?: string, quickKey?: string): TarnwellFile {
  if (isTarnwellFile(file) && (fileId === undefined || fileId === file.fileId)) return file;
  const target = isTarnwellFile(file)
    ? new File([file], file.name, { type: file.type, lastModified: file.lastModified })
    : file;
  Object.defineProperties(target, {
    fileId: fixed(fileId ?? createFileId()),
    quickKey: fixed(quickKey ?? createQuickKey(target)),
  });
  return target as TarnwellFile;
}
