// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { classifyPhoneFile, decodePhoneText } from './phonePayload';
import {
  acceptableUpload,
  DEFAULT_UPLOAD_OPTIONS,
  inkBounds,
  NO_INK,
  processSignaturePixels,
  rotateQuarterTurns,
  uploadScale,
  type Rgba,
} from './processUpload';

/** A sheet of one colour with an ink rectangle drawn on it. */
function sheet(
  width: number,
  height: number,
  paper: [number, number, number],
  ink?: { left: number; top: number; right: number; bottom: number; colour: [number, number, number] },
): Rgba {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const inside = ink && x >= ink.left && x <= ink.right && y >= ink.top && y <= ink.bottom;
      data.set([...(inside ? ink.colour : paper), 255], (y * width + x) * 4);
    }
  }
  return { width, height, data };
}

const alphaAt = (image: Rgba, x: number, y: number) => image.data[(y * image.width + x) * 4 + 3];

describe('uploaded signature images', () => {
  it('refuses a white sheet without ink', () => {
    expect(() => processSignaturePixels(sheet(60, 40, [250, 250, 250]), DEFAULT_UPLOAD_OPTIONS)).toThrow(
      NO_INK,
    );
  });

  it('refuses a sheet whose only marks are thinner than three pixels per line', () => {
    const faint = sheet(60, 40, [255, 255, 255], {
      left: 10,
      top: 10,
      right: 11,
      bottom: 11,
      colour: [0, 0, 0],
    });
    expect(() => processSignaturePixels(faint, DEFAULT_UPLOAD_OPTIONS)).toThrow(NO_INK);
  });

  it('trims to the ink plus 6 px', () => {
    const image = sheet(100, 80, [255, 255, 255], {
      left: 30,
      top: 20,
      right: 59,
      bottom: 39,
      colour: [10, 10, 10],
    });
    const result = processSignaturePixels(image, DEFAULT_UPLOAD_OPTIONS);
    expect([result.width, result.height]).toEqual([42, 32]);
  });

  it('keeps the margin inside the picture at its edges', () => {
    const image = sheet(40, 30, [255, 255, 255], { left: 0, top: 0, right: 9, bottom: 9, colour: [0, 0, 0] });
    expect(inkBounds(image, false)).toEqual({ left: 0, top: 0, right: 15, bottom: 15 });
  });

  it('removes a coloured paper background by its corners and recolours the ink', () => {
    const image = sheet(50, 50, [200, 190, 150], {
      left: 20,
      top: 20,
      right: 29,
      bottom: 29,
      colour: [40, 40, 120],
    });
    const result = processSignaturePixels(image, {
      ...DEFAULT_UPLOAD_OPTIONS,
      removeBackground: true,
      trim: false,
      ink: 'blue',
    });
    expect(alphaAt(result, 0, 0)).toBe(0);
    expect(alphaAt(result, 25, 25)).toBe(255);
    expect([...result.data.subarray((25 * 50 + 25) * 4, (25 * 50 + 25) * 4 + 3)]).toEqual([29, 78, 216]);
  });

  it('leaves the ink colour alone while the background stays', () => {
    const image = sheet(50, 50, [255, 255, 255], {
      left: 20,
      top: 20,
      right: 29,
      bottom: 29,
      colour: [40, 40, 120],
    });
    const result = processSignaturePixels(image, { ...DEFAULT_UPLOAD_OPTIONS, trim: false, ink: 'black' });
    expect([...result.data.subarray((25 * 50 + 25) * 4, (25 * 50 + 25) * 4 + 3)]).toEqual([40, 40, 120]);
  });

  it.each([
    [1, [3, 2], [2, 0]],
    [2, [2, 3], [1, 2]],
    [3, [3, 2], [0, 1]],
    [4, [2, 3], [0, 0]],
  ])('turns %d quarter(s) clockwise', (turns, size, marked) => {
    // A 2 × 3 picture with only its top-left pixel opaque.
    const image: Rgba = { width: 2, height: 3, data: new Uint8ClampedArray(24) };
    image.data[3] = 255;
    const turned = rotateQuarterTurns(image, turns);
    expect([turned.width, turned.height]).toEqual(size);
    expect(alphaAt(turned, marked[0]!, marked[1]!)).toBe(255);
  });

  it.each([
    [800, 600, 1],
    [2400, 1000, 0.5],
    [1000, 3600, 1 / 3],
  ])('scales %d × %d by %d', (width, height, scale) => {
    expect(uploadScale(width, height)).toBeCloseTo(scale);
  });

  it.each([
    [{ type: 'image/png', size: 1 }, true],
    [{ type: 'image/webp', size: 10 * 1024 * 1024 }, true],
    [{ type: 'image/jpeg', size: 10 * 1024 * 1024 + 1 }, false],
    [{ type: 'image/gif', size: 10 }, false],
  ])('accepts %o: %s', (file, expected) => {
    expect(acceptableUpload(file)).toBe(expected);
  });
});

describe('what a phone sends', () => {
  it.each([
    [
      '{"text":"  Ada  ","fontFamily":"Courier","textColor":"#1D4ED8"}',
      { text: 'Ada', fontFamily: 'Courier', textColor: '#1D4ED8' },
    ],
    [
      '{"text":"Ada","fontFamily":"Comic Sans","textColor":"blue"}',
      { text: 'Ada', fontFamily: 'Helvetica', textColor: '#000000' },
    ],
    [
      JSON.stringify({ text: 'x'.repeat(250) }),
      { text: 'x'.repeat(200), fontFamily: 'Helvetica', textColor: '#000000' },
    ],
  ])('decodes %s', (json, expected) => {
    expect(decodePhoneText(json)).toEqual(expected);
  });

  it.each(['not json', '{"text":""}', '{"text":3}', 'null'])('ignores the malformed payload %s', (json) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(decodePhoneText(json)).toBeNull();
    expect(warn).toHaveBeenCalledWith('[MobileSignature] Ignoring malformed text payload');
    warn.mockRestore();
  });

  it.each([
    [{ name: 'signature-text-1.json', type: 'application/json' }, 'text'],
    [{ name: 'signature-photo.jpg', type: 'image/jpeg' }, 'photo'],
    [{ name: 'drawing.png', type: 'image/png' }, 'drawing'],
    [{ name: 'notes.txt', type: 'text/plain' }, 'ignored'],
    [{ name: 'other.json', type: 'application/json' }, 'ignored'],
  ])('classifies %o as %s', (file, expected) => {
    expect(classifyPhoneFile(file)).toBe(expected);
  });
});
