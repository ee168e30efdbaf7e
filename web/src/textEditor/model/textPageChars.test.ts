// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { buildPdf } from '../testing/buildPdf';
import { EditorDocument } from './editorDocument';
import { objectTexts } from './engineReads';
import { textsByObject, withPageChars, type PageChars } from './textPageChars';

vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

describe('reading a text page into shared arrays', () => {
  it('gives a read that starts inside another its own arrays, leaving the outer read whole', async () => {
    const document = EditorDocument.open(
      engine,
      await buildPdf([{ texts: [{ text: 'Kept apart', x: 72, y: 700 }] }]),
    );
    const textPage = engine.FPDFText_LoadPage(document.page(0).handle);
    const snapshot = (chars: Parameters<Parameters<typeof withPageChars>[3]>[0]) => ({
      codes: String.fromCodePoint(...chars.code.subarray(0, chars.count)),
      readable: [...chars.readable.subarray(0, chars.count)],
      origins: [...chars.originX.subarray(0, chars.count)],
    });
    withPageChars(document.memory, textPage, true, (outer) => {
      const before = snapshot(outer);
      expect(before.codes).toBe('Kept apart');
      expect(before.readable.every((flag) => flag === 1)).toBe(true);
      // A read without boxes inside this one, as the edit plans make.
      expect([...objectTexts(document.memory, textPage).values()]).toEqual(['Kept apart']);
      expect(snapshot(outer)).toEqual(before);
    });
    // Once given back, the next read reuses the arrays and sees the same page.
    expect(withPageChars(document.memory, textPage, true, snapshot).codes).toBe('Kept apart');
    engine.FPDFText_ClosePage(textPage);
    document.dispose();
  });
});

/** Characters as the text page gives them: code, owning object (0 for none), made up by the engine. */
function pageChars(list: [code: number, owner: number, generated?: boolean][]): PageChars {
  return {
    count: list.length,
    code: Int32Array.from(list, ([code]) => code),
    object: Int32Array.from(list, ([, owner]) => owner),
    generated: Uint8Array.from(list, ([, , generated]) => (generated ? 1 : 0)),
  } as PageChars;
}

const codes = (text: string) => [...text].map((c) => c.codePointAt(0) as number);

describe('texts by object', () => {
  it.each([
    ['one object', [...codes('Hello').map((c) => [c, 7] as [number, number])], { 7: 'Hello' }],
    [
      'objects interleaved keep each its own characters in page order',
      [
        [65, 1],
        [66, 2],
        [67, 1],
        [68, 2],
      ],
      { 1: 'AC', 2: 'BD' },
    ],
    [
      'made-up spaces and characters without an object are left out',
      [
        [72, 3],
        [32, 0, true],
        [32, 3, true],
        [105, 3],
        [63, 0],
      ],
      { 3: 'Hi' },
    ],
    [
      'characters beyond one UTF-16 unit',
      codes('a😀b').map((c) => [c, 4] as [number, number]),
      { 4: 'a😀b' },
    ],
    [
      'a code no character has reads as the replacement character',
      [
        [65, 5],
        [-1, 5],
        [0x110000, 5],
        [66, 5],
      ],
      { 5: 'A\ufffd\ufffdB' },
    ],
  ] as [string, [number, number, boolean?][], Record<number, string>][])('%s', (_, list, expected) => {
    expect(Object.fromEntries(textsByObject(pageChars(list)))).toEqual(expected);
  });

  it('reads a stretch longer than one call takes', () => {
    const long = 'x'.repeat(10_000) + '€';
    expect(textsByObject(pageChars(codes(long).map((c) => [c, 9]))).get(9)).toBe(long);
  });
});
