// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import {
  bytesHaveEncryptMarker,
  containsEncryptMarker,
  ENCRYPT_MARKER_WINDOW,
  fileHasEncryptMarker,
} from './encryptMarker';

const latin1 = (text: string) => new Uint8Array([...text].map((char) => char.charCodeAt(0)));

describe('containsEncryptMarker', () => {
  it.each([
    ['trailer << /Encrypt 5 0 R >>', true],
    ['/Encrypt<<', true],
    ['ends with /Encrypt', true],
    ['<< /EncryptMetadata false >>', false],
    ['/Encrypted', false],
    ['no marker at all', false],
    ['\xff\xfe/Encrypt\n', true],
  ])('%j → %s', (text, expected) => {
    expect(containsEncryptMarker(latin1(text))).toBe(expected);
  });
});

describe('fileHasEncryptMarker', () => {
  function spiedFile(parts: BlobPart[]): { file: File; read: number[][] } {
    const file = new File(parts, 'big.pdf', { type: 'application/pdf' });
    const read: number[][] = [];
    const slice = file.slice.bind(file);
    vi.spyOn(file, 'slice').mockImplementation((start?: number, end?: number) => {
      read.push([start ?? 0, end ?? file.size]);
      return slice(start, end);
    });
    return { file, read };
  }

  it('reads only the last and then the first 64 KiB of a large file', async () => {
    const middle = new Uint8Array(ENCRYPT_MARKER_WINDOW * 3);
    const { file, read } = spiedFile([latin1('%PDF /Encrypt 9 0 R '), middle, latin1('%%EOF')]);
    expect(await fileHasEncryptMarker(file)).toBe(true);
    const size = file.size;
    expect(read).toEqual([
      [size - ENCRYPT_MARKER_WINDOW, size],
      [0, ENCRYPT_MARKER_WINDOW],
    ]);
  });

  it('stops at the tail when the marker is there, and misses a marker in the middle', async () => {
    const filler = new Uint8Array(ENCRYPT_MARKER_WINDOW * 2);
    const tail = spiedFile([filler, latin1('/Encrypt 2 0 R')]);
    expect(await fileHasEncryptMarker(tail.file)).toBe(true);
    expect(tail.read).toHaveLength(1);
    const middle = spiedFile([filler, latin1('/Encrypt 2 0 R'), filler]);
    expect(await fileHasEncryptMarker(middle.file)).toBe(false);
  });
});

describe('bytesHaveEncryptMarker', () => {
  // Files with the marker at each place the windows reach or miss, including a
  // marker cut in two by the head window's end; both checks must agree on each.
  const filler = (size: number) => new Uint8Array(size).fill(0x20);
  const marker = latin1('/Encrypt 2 0 R');
  const W = ENCRYPT_MARKER_WINDOW;
  it.each([
    ['small, marker inside', [latin1('%PDF '), marker, latin1(' %%EOF')], true],
    ['small, no marker', [latin1('%PDF /EncryptMetadata %%EOF')], false],
    ['large, marker in the tail', [filler(W * 2), marker], true],
    ['large, marker in the head', [marker, filler(W * 2)], true],
    ['large, marker in the middle', [filler(W * 2), marker, filler(W * 2)], false],
    ['large, marker across the head window end', [filler(W - 4), marker, filler(W * 2)], false],
    ['exactly one window long, marker first', [marker, filler(W - marker.length)], true],
  ])('%s', async (_name, parts, expected) => {
    const bytes = new Uint8Array(parts.reduce((size, part) => size + part.length, 0));
    parts.reduce((offset, part) => (bytes.set(part, offset), offset + part.length), 0);
    expect(bytesHaveEncryptMarker(bytes)).toBe(expected);
    expect(await fileHasEncryptMarker(new Blob([bytes]))).toBe(expected);
  });
});
