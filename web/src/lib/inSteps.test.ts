// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';

import { copyFileAndScan, copyFilePart, fileOfBytes } from './copyFilePart';
import { blobInSteps, STEP_BYTES } from './inSteps';
import { readBlobBytes } from './readBlob';

/** Bytes of a file larger than a few steps, each byte telling its place, "/Encrypt" near the end. */
function largeBytes(): Uint8Array {
  const bytes = new Uint8Array(STEP_BYTES * 2 + STEP_BYTES / 2 + 7);
  for (let index = 0; index < bytes.length; index += 1) bytes[index] = index % 251;
  bytes.set(new TextEncoder().encode('/Encrypt 9 0 R'), bytes.length - 100);
  return bytes;
}

/** Whether two byte runs are equal (the matcher's own comparison takes minutes at this size). */
const same = (a: Uint8Array | ArrayBuffer, b: Uint8Array) => Buffer.from(a as Uint8Array).equals(b);

/** A file, and the sizes of the blob reads made from now on (of it, its slices, anything). */
function watchedFile(bytes: Uint8Array, type = 'application/pdf'): { file: File; reads: number[] } {
  const file = new File([bytes as Uint8Array<ArrayBuffer>], 'big.pdf', { type, lastModified: 7 });
  const reads: number[] = [];
  const whole = Blob.prototype.arrayBuffer;
  vi.spyOn(Blob.prototype, 'arrayBuffer').mockImplementation(function (this: Blob) {
    reads.push(this.size);
    return whole.call(this);
  });
  return { file, reads };
}

describe('a large file copied on the page', () => {
  afterEach(() => vi.restoreAllMocks());

  it('is read a step at a time, into the same bytes', async () => {
    const bytes = largeBytes();
    const { file, reads } = watchedFile(bytes);
    expect(same(await readBlobBytes(file), bytes)).toBe(true);
    expect(reads.length).toBeGreaterThan(1);
    expect(Math.max(...reads)).toBeLessThanOrEqual(STEP_BYTES);
  });

  it('is copied into memory a step at a time when added, its marker found', async () => {
    const bytes = largeBytes();
    const { file, reads } = watchedFile(bytes);
    const copied = await copyFileAndScan(file);
    expect(copied.file).not.toBe(file);
    expect([copied.file.name, copied.file.type, copied.file.lastModified]).toEqual([
      'big.pdf',
      'application/pdf',
      7,
    ]);
    expect(copied.encryptMarker).toBe(true);
    expect(Math.max(...reads)).toBeLessThanOrEqual(STEP_BYTES);
    expect(same(await copied.file.arrayBuffer(), bytes)).toBe(true);
  });

  it('fails the read when the file is shorter than it said, never answers zeros', async () => {
    const file = new File([largeBytes() as Uint8Array<ArrayBuffer>], 'big.pdf', { type: 'application/pdf' });
    const slice = file.slice.bind(file);
    vi.spyOn(file, 'slice').mockImplementation((start?: number, end?: number) =>
      (start ?? 0) >= STEP_BYTES ? slice(0, 10) : slice(start, end),
    );
    await expect(readBlobBytes(file)).rejects.toThrow(/changed/);
    expect((await copyFilePart(file)) === file).toBe(true);
  });

  it('made in steps, a blob holds the same bytes', async () => {
    const bytes = largeBytes();
    expect(same(await (await blobInSteps(bytes, '')).arrayBuffer(), bytes)).toBe(true);
  });

  it('made from bytes the shell handed over is held in memory: adding or sending it copies it no more', async () => {
    const bytes = largeBytes();
    const file = await fileOfBytes(bytes, 'handed.pdf', { type: 'application/pdf' });
    expect([file.name, file.type, file.size]).toEqual(['handed.pdf', 'application/pdf', bytes.length]);
    expect(same(await file.arrayBuffer(), bytes)).toBe(true);
    expect((await copyFileAndScan(file)).file).toBe(file);
    expect(await copyFilePart(file)).toBe(file);
  });
});
