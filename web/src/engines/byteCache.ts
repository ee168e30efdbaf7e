// One read per file: every reader of a file's bytes (thumbnails, engines, tools) shares
// the same ArrayBuffer. References are weak, so the bytes go back to the garbage
// collector once no reader holds them.

import { readBlobBytes } from '../lib/readBlob';

const MAX_CONTENT_KEYS = 64;

interface KeyedBytes {
  ref: WeakRef<ArrayBuffer>;
  length: number;
}

/** The identity of a file's content when the File object itself is new: name, size, type, date. */
export function contentKeyOf(file: File): string {
  return `${file.name}\u0000${file.size}\u0000${file.type}\u0000${file.lastModified}`;
}

export class ByteCache {
  private byFile = new WeakMap<File, WeakRef<ArrayBuffer>>();
  private byKey = new Map<string, KeyedBytes>();
  private readsByFile = new WeakMap<File, Promise<ArrayBuffer>>();
  private readsByKey = new Map<string, Promise<ArrayBuffer>>();

  async read(file: File): Promise<ArrayBuffer> {
    const own = this.byFile.get(file)?.deref();
    if (own) return own;
    const key = contentKeyOf(file);
    const keyed = this.byKey.get(key);
    const keyedBytes = keyed?.ref.deref();
    if (keyed && keyedBytes && keyed.length === file.size) {
      this.byFile.set(file, keyed.ref);
      return keyedBytes;
    }
    const pending = this.readsByFile.get(file) ?? this.readsByKey.get(key);
    if (pending) return pending;

    const read = readBlobBytes(file).then(
      (bytes) => {
        this.forgetRead(file, key, read);
        this.remember(file, key, bytes);
        return bytes;
      },
      (error: unknown) => {
        this.forgetRead(file, key, read);
        throw error;
      },
    );
    this.readsByFile.set(file, read);
    this.readsByKey.set(key, read);
    return read;
  }

  /** Forgets everything held for a file, so its bytes can be collected. */
  free(file: File): void {
    const key = contentKeyOf(file);
    this.byFile.delete(file);
    this.byKey.delete(key);
    this.readsByFile.delete(file);
    this.readsByKey.delete(key);
  }

  /** Number of content keys held (for tests and diagnostics). */
  get keyCount(): number {
    return this.byKey.size;
  }

  hasKey(key: string): boolean {
    return this.byKey.has(key);
  }

  private remember(file: File, key: string, bytes: ArrayBuffer): void {
    const ref = new WeakRef(bytes);
    this.byFile.set(file, ref);
    this.byKey.delete(key);
    this.byKey.set(key, { ref, length: bytes.byteLength });
    while (this.byKey.size > MAX_CONTENT_KEYS) {
      const oldest = this.byKey.keys().next().value as string;
      this.byKey.delete(oldest);
    }
  }

  private forgetRead(file: File, key: string, read: Promise<ArrayBuffer>): void {
    if (this.readsByFile.get(file) === read) this.readsByFile.delete(file);
    if (this.readsByKey.get(key) === read) this.readsByKey.delete(key);
  }
}

const pageByteCache = new ByteCache();

/** A file's bytes, read once and shared by every caller. */
export function readFileBytes(file: File): Promise<ArrayBuffer> {
  return pageByteCache.read(file);
}

/** Drops a file's cached bytes (when the file model frees the file). */
export function freeFileBytes(file: File): void {
  pageByteCache.free(file);
}
