// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { hasContentArray } from './contentMerge';

const bytes = (text: string) => Uint8Array.from(text, (character) => character.charCodeAt(0));

describe('finding a page content array in the raw bytes', () => {
  it.each([
    ['<< /Contents [4 0 R 5 0 R] >>', true],
    ['<</Contents[4 0 R]>>', true],
    ['<< /Contents \r\n\t\f\0 [4 0 R] >>', true],
    ['/Type /Page /Contents 4 0 R', false],
    ['/Contentsx [4 0 R]', false],
    ['/Content [4 0 R]', false],
    ['/Con/Contents [', true],
    ['ends with /Contents', false],
    ['ends with /Contents  ', false],
    ['', false],
  ])('%j → %s', (text, expected) => {
    expect(hasContentArray(bytes(text))).toBe(expected);
  });
});
