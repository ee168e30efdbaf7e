// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { basicObjects, classicPdf, classicUpdate, streamPdf } from '../testing/assemblePdf';
import { bytesToLatin1, latin1ToBytes } from './latin1';
import { parseRawIndex } from './rawIndex';
import { readXrefChain } from './xrefChain';

/** A small seeded generator, so a failure can be replayed from its seed. */
function generator(seed: number): () => number {
  let state = seed >>> 0 || 1;
  return () => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return (state >>> 0) / 4294967296;
  };
}

function mutate(bytes: Uint8Array, random: () => number): Uint8Array {
  const out = Array.from(bytes);
  const edits = 1 + Math.floor(random() * 4);
  for (let e = 0; e < edits && out.length > 0; e += 1) {
    const at = Math.floor(random() * out.length);
    const kind = Math.floor(random() * 5);
    if (kind === 0) out[at] = Math.floor(random() * 256);
    else if (kind === 1) out.splice(at, Math.floor(random() * 40));
    else if (kind === 2) out.splice(at, 0, ...out.slice(at, at + Math.floor(random() * 60)));
    else if (kind === 3) out.length = at;
    else
      out.splice(
        at,
        0,
        ...Array.from('9999999999 0 obj << /Prev 0 /Kids [3 0 R] >>', (c) => c.charCodeAt(0)),
      );
  }
  return new Uint8Array(out);
}

function exercise(bytes: Uint8Array): void {
  // The save's check reads headers from the bytes; it must agree with the text reading.
  expect(readXrefChain(bytes)).toEqual(readXrefChain(bytes, bytesToLatin1(bytes)));
  const index = parseRawIndex(bytes);
  if (!index) return;
  for (const page of index.pageNumbers()) {
    index.pageContent(page);
    index.pageInherited(page, 'Resources');
  }
  for (const num of index.objectNumbers().slice(0, 50)) {
    index.streamData(num);
    index.dictOf(num);
  }
}

// A loaded machine gets fewer rounds in the time, never a failure for being slow.
vi.setConfig({ testTimeout: 60_000 });

describe('raw reader under damaged input', () => {
  const fixtures = [
    latin1ToBytes(classicPdf(basicObjects('Mutate'))),
    latin1ToBytes(
      classicUpdate(classicPdf(basicObjects('Old')), [
        { num: 4, body: '<< /Length 3 >>\nstream\nabc\nendstream' },
      ]),
    ),
    streamPdf(basicObjects('Packed'), { compressed: [1, 2, 3], predictor: true }),
    streamPdf(basicObjects('Hybrid'), { compressed: [2, 3], hybrid: true }),
  ];

  it.each([
    ['an object stream whose /N claims billions of objects', '/N 3 ', '/N 39999999999 '],
    ['a cross-reference stream whose rows claim billions of columns', '/Columns 7 ', '/Columns 9999999999 '],
  ])('reads %s', (_name, from, to) => {
    const packed = streamPdf(basicObjects('Packed'), { compressed: [1, 2, 3], predictor: true });
    const text = Array.from(packed, (byte) => String.fromCharCode(byte)).join('');
    expect(text).toContain(from);
    const damaged = latin1ToBytes(text.replace(from, to));
    expect(() => exercise(damaged)).not.toThrow();
    expect(parseRawIndex(damaged)?.pageNumbers().length).toBe(1);
  });

  it('never throws or hangs on randomly damaged files', () => {
    const random = generator(20261213);
    const deadline = Date.now() + 3000;
    let runs = 0;
    while (Date.now() < deadline && runs < 3000) {
      const fixture = fixtures[runs % fixtures.length] as Uint8Array;
      const damaged = mutate(fixture, random);
      expect(() => exercise(damaged), `run ${runs}`).not.toThrow();
      runs += 1;
    }
    expect(runs).toBeGreaterThan(10);
  });
});
