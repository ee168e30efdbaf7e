// @vitest-environment node
import { describe, expect, it } from 'vitest';

import {
  basicObjects,
  classicPdf,
  classicUpdate,
  stream,
  streamPdf,
  type RawObject,
} from '../testing/assemblePdf';
import { incrementalUpdate, streamObject, textObject } from './incrementalWriter';
import { bytesToLatin1, latin1ToBytes } from './latin1';
import { parseRawIndex } from './rawIndex';
import { deflate } from './streams';
import { updateWithoutDeadObjects } from './updateCompact';
import { readXrefChain } from './xrefChain';

// Objects 1-4 and an untouched "signature" 5 in the signed revision.
const SIGNED_OBJECTS: RawObject[] = [
  ...basicObjects('Signed'),
  { num: 5, body: '<< /Type /Sig /Contents <00ff> /ByteRange [0 10 20 30] >>' },
];

/** What an engine's update looks like: everything rewritten in its own spelling, two dead streams. */
function engineUpdate(base: Uint8Array): Uint8Array {
  const index = parseRawIndex(base);
  if (!index) throw new Error('unreadable base');
  const newContent = latin1ToBytes('BT /F1 12 Tf 20 100 Td (Edited) Tj ET');
  return incrementalUpdate(index, [
    textObject(1, '<</Pages 2 0 R/Type/Catalog>>'),
    textObject(2, '<</Count 1/Kids[ 3 0 R ]/Type/Pages>>'),
    textObject(
      3,
      bytesToLatin1(latin1ToBytes(index.objectBody(3) ?? '')).replace('/Contents 4 0 R', '/Contents 8 0 R'),
    ),
    // The old content, unchanged but compressed, and no longer used.
    streamObject(4, '/Filter /FlateDecode', deflate(index.streamData(4) ?? new Uint8Array())),
    textObject(5, '<</ByteRange[ 0 10 20 30]/Contents<00FF>/Type/Sig>>'),
    streamObject(6, '', latin1ToBytes('BT (First try) Tj ET')),
    streamObject(7, '', latin1ToBytes('BT (Second try) Tj ET')),
    streamObject(8, '/Filter /FlateDecode', deflate(newContent)),
  ]) as Uint8Array;
}

describe('an appended update rewritten to hold only what changed', () => {
  it.each([
    ['classic table', latin1ToBytes(classicPdf(SIGNED_OBJECTS, ' /Info 5 0 R'))],
    ['cross-reference stream', streamPdf(SIGNED_OBJECTS, { compressed: [2] })],
  ])('%s: keeps the new page and its content, every signed byte, and nothing else', (_name, base) => {
    const whole = engineUpdate(base);
    const compacted = updateWithoutDeadObjects(base, whole);
    expect(compacted).not.toBeNull();
    const result = compacted as Uint8Array;
    expect(result.subarray(0, base.length)).toEqual(base);
    const added = bytesToLatin1(result.subarray(base.length));
    expect([...added.matchAll(/(\d+) 0 obj/g)].map((match) => Number(match[1])).filter((n) => n < 9)).toEqual(
      [3, 8],
    );
    const index = parseRawIndex(result);
    expect(index?.fromXref).toBe(true);
    expect(bytesToLatin1(index?.pageContent(3) ?? new Uint8Array())).toContain('(Edited)');
    expect(readXrefChain(result)?.usesXrefStream).toBe(readXrefChain(base)?.usesXrefStream);
    // The trailer still names what the signed revision's did.
    expect(index?.trailer.get('Root')?.text).toBe('1 0 R');
    if (parseRawIndex(base)?.trailer.has('Info')) expect(index?.trailer.get('Info')?.text).toBe('5 0 R');
  });

  it('gives the opened file back when the update changed nothing that is still used', () => {
    const base = latin1ToBytes(classicPdf(SIGNED_OBJECTS));
    const index = parseRawIndex(base);
    const whole = incrementalUpdate(index!, [
      textObject(1, '<</Type/Catalog/Pages 2 0 R>>'),
      streamObject(6, '', latin1ToBytes('BT (Dead) Tj ET')),
    ]) as Uint8Array;
    expect(updateWithoutDeadObjects(base, whole)).toEqual(base);
  });

  const classicBase = classicPdf(SIGNED_OBJECTS);
  it.each([
    [
      'the result does not begin with the opened file',
      () => engineUpdate(latin1ToBytes(classicPdf(basicObjects('Other')))),
    ],
    [
      'the update frees an object',
      () => latin1ToBytes(classicUpdate(classicBase, [{ num: 3, body: '<< /Type /Page >>' }], { free: [5] })),
    ],
    [
      'the update names another document information object',
      () =>
        latin1ToBytes(
          classicUpdate(classicBase, [{ num: 6, body: '<< /Title (New) >>' }], {
            trailerExtra: ' /Info 6 0 R',
          }),
        ),
    ],
    [
      'the update writes an object with another generation',
      () =>
        latin1ToBytes(
          classicUpdate(classicBase, [{ num: 4, body: stream('') }]).replace(
            /4 0 obj(?![\s\S]*4 0 obj)/,
            '4 1 obj',
          ),
        ),
    ],
  ])('leaves the file alone when %s', (_name, make) => {
    expect(updateWithoutDeadObjects(latin1ToBytes(classicBase), make())).toBeNull();
  });
});
