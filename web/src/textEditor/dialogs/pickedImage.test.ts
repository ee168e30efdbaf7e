// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { tinyJpeg } from '../commands/objectsPdf';
import { jpegOrientation } from './pickedImage';

describe('JPEG orientation', () => {
  it.each([
    ['none', tinyJpeg(1), null],
    ['upright', tinyJpeg(1, 1), 1],
    ['turned a quarter', tinyJpeg(1, 6), 6],
    ['out of range', tinyJpeg(1, 9), null],
    ['not a JPEG', new Uint8Array([0x89, 0x50, 0x4e, 0x47]), null],
    ['cut short inside its EXIF', tinyJpeg(1, 6).slice(0, 24), null],
  ])('%s', (_, bytes, expected) => {
    expect(jpegOrientation(bytes)).toBe(expected);
  });
});
