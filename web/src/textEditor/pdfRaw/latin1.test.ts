// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { bytesToLatin1, latin1ToBytes } from './latin1';

describe('bytes as one character per byte', () => {
  const everyByte = Uint8Array.from({ length: 256 }, (_, i) => i);
  // Beyond one conversion chunk, with a byte pattern that would shift if a chunk edge lost or doubled a byte.
  const large = Uint8Array.from({ length: 1024 * 1024 * 2 + 7 }, (_, i) => (i * 31 + (i >> 20)) & 0xff);

  it.each([
    ['empty', new Uint8Array(0)],
    ['every byte value', everyByte],
    ['more than one chunk', large],
  ])('%s: offsets and values are the bytes', (_name, bytes) => {
    const text = bytesToLatin1(bytes);
    expect(text.length).toBe(bytes.length);
    let wrong = -1;
    for (let i = 0; i < bytes.length && wrong < 0; i += 1) if (text.charCodeAt(i) !== bytes[i]) wrong = i;
    expect(wrong).toBe(-1);
    const back = latin1ToBytes(text);
    expect(back.length).toBe(bytes.length);
    expect(back.findIndex((byte, i) => byte !== bytes[i])).toBe(-1);
  });
});
