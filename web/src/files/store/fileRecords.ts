import {
  LINKED_STUB_FIELDS,
  type TarnwellFile,
  type TarnwellFileStub,
  type ToolHistoryEntry,
} from '../model/types';
import { THUMBNAIL_LIFETIME_MS } from './databases';

/** One record of the `files` store. */
export interface FileRecord extends Partial<
  Omit<TarnwellFileStub, 'thumbnailUrl' | 'processedFile' | 'blobUrl'>
> {
  id: string;
  fileId: string;
  data: Blob | ArrayBuffer;
  thumbnail?: string;
  thumbnailStoredAt?: number;
}

export function buildFileRecord(
  file: TarnwellFile,
  stub: TarnwellFileStub,
  data: Blob | ArrayBuffer,
  now: number,
): FileRecord {
  const record: FileRecord = {
    id: file.fileId,
    fileId: file.fileId,
    quickKey: file.quickKey,
    name: file.name,
    type: file.type,
    size: file.size,
    lastModified: file.lastModified,
    createdAt: stub.createdAt,
    data,
    isLeaf: stub.isLeaf ?? true,
    versionNumber: stub.versionNumber ?? 1,
    originalFileId: stub.originalFileId ?? file.fileId,
    toolHistory: stub.toolHistory ?? [],
    derivedFromTool: stub.derivedFromTool ?? false,
    folderId: stub.folderId ?? null,
  };
  if (stub.parentFileId !== undefined) record.parentFileId = stub.parentFileId;
  if (stub.sourceFileIds !== undefined) record.sourceFileIds = stub.sourceFileIds;
  if (stub.thumbnailUrl) {
    record.thumbnail = stub.thumbnailUrl;
    record.thumbnailStoredAt = now;
  }
  copyLinkedFields(stub, record);
  return record;
}

function copyLinkedFields(from: Partial<TarnwellFileStub>, to: Partial<TarnwellFileStub>): void {
  const source = from as Record<string, unknown>;
  const target = to as Record<string, unknown>;
  for (const field of LINKED_STUB_FIELDS) {
    if (source[field] !== undefined) target[field] = source[field];
  }
}

export function isThumbnailFresh(
  record: Pick<FileRecord, 'thumbnail' | 'thumbnailStoredAt'>,
  now = Date.now(),
): boolean {
  if (!record.thumbnail || typeof record.thumbnailStoredAt !== 'number') return false;
  return now - record.thumbnailStoredAt < THUMBNAIL_LIFETIME_MS;
}

/** Whether a listed record is complete enough to show. */
export function isListableRecord(record: Partial<FileRecord>): record is FileRecord {
  return typeof record.name === 'string' && record.name !== '' && typeof record.size === 'number';
}

export function recordToStub(record: FileRecord, now = Date.now()): TarnwellFileStub {
  const toolHistory: ToolHistoryEntry[] = Array.isArray(record.toolHistory) ? record.toolHistory : [];
  const stub: TarnwellFileStub = {
    id: record.id,
    name: record.name,
    type: record.type,
    size: record.size,
    lastModified: record.lastModified,
    quickKey: record.quickKey,
    isLeaf: record.isLeaf,
    versionNumber: record.versionNumber ?? 1,
    originalFileId: record.originalFileId ?? record.id,
    parentFileId: record.parentFileId,
    toolHistory,
    sourceFileIds: record.sourceFileIds,
    derivedFromTool:
      record.derivedFromTool ??
      (toolHistory.length > 0 || (record.versionNumber ?? 1) > 1 || Boolean(record.parentFileId)),
    folderId: record.folderId ?? null,
    createdAt: record.createdAt ?? now,
  };
  if (isThumbnailFresh(record, now)) stub.thumbnailUrl = record.thumbnail;
  copyLinkedFields(record, stub);
  for (const key of Object.keys(stub) as Array<keyof TarnwellFileStub>) {
    if (stub[key] === undefined) delete stub[key];
  }
  return stub;
}
