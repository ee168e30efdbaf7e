// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { inkBox, signatureFileName, typedSignatureFile, withMargin } from './signatureFiles';

function canvas(
  width: number,
  height: number,
  inked: ReadonlyArray<readonly [number, number]>,
): Uint8ClampedArray {
  const data = new Uint8ClampedArray(width * height * 4);
  for (const [x, y] of inked) data[(y * width + x) * 4 + 3] = 40;
  return data;
}

describe('phone signature files', () => {
  it.each([
    ['draw', 'image/png', 'signature-draw-7.png'],
    ['text', 'application/json', 'signature-text-7.json'],
    ['photo', 'image/jpeg', 'signature-photo-7.jpg'],
    ['photo', 'image/png', 'signature-photo-7.png'],
    ['photo', 'image/webp', 'signature-photo-7.png'],
  ] as const)('names a %s signature of type %s', (source, type, name) => {
    expect(signatureFileName(source, 7, type)).toBe(name);
  });

  it('sends a typed signature as JSON, not as a picture', async () => {
    const file = typedSignatureFile('Ada Lovelace', 'Georgia', '#1d4ed8', 9);
    expect([file.name, file.type]).toEqual(['signature-text-9.json', 'application/json']);
    expect(JSON.parse(await file.text())).toEqual({
      text: 'Ada Lovelace',
      fontFamily: 'Georgia',
      color: '#1d4ed8',
    });
  });

  it.each([
    ['no ink', [], null],
    ['one faint dot', [[5, 6]], { left: 5, top: 6, right: 5, bottom: 6 }],
    [
      'a stroke',
      [
        [2, 8],
        [9, 3],
      ],
      { left: 2, top: 3, right: 9, bottom: 8 },
    ],
  ] as const)('finds the box of %s', (_case, inked, box) => {
    expect(inkBox(canvas(12, 10, inked), 12, 10)).toEqual(box);
  });

  it('grows the box by the margin without leaving the canvas', () => {
    expect(withMargin({ left: 30, top: 5, right: 60, bottom: 40 }, 24, 100, 50)).toEqual({
      left: 6,
      top: 0,
      right: 84,
      bottom: 49,
    });
  });
});
