// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { basicObjects, classicPdf, classicUpdate, stream, streamPdf } from '../testing/assemblePdf';
import { bytesToLatin1, latin1ToBytes } from './latin1';
import { headerAt, headerNumberAt, readXrefChain } from './xrefChain';

// Larger than the end of the file that is read as text first, so a section or header before it is reached.
const filler = (num: number) => ({ num, body: stream('x'.repeat(100 * 1024)) });

describe('cross-reference chain read without the whole file as text', () => {
  const cases: [string, () => Uint8Array][] = [
    ['classic table', () => latin1ToBytes(classicPdf(basicObjects('Classic')))],
    ['xref stream with object stream', () => streamPdf(basicObjects('Packed'), { compressed: [1, 2, 3] })],
    ['predicted xref stream', () => streamPdf(basicObjects('P'), { compressed: [2, 3], predictor: true })],
    ['hybrid file', () => streamPdf(basicObjects('Hybrid'), { compressed: [2, 3], hybrid: true })],
    [
      'update freeing an object',
      () =>
        latin1ToBytes(
          classicUpdate(classicPdf([...basicObjects(), { num: 5, body: '(spare)' }]), [], { free: [5] }),
        ),
    ],
    [
      'objects far before the last section',
      () => latin1ToBytes(classicPdf([...basicObjects('Far'), filler(5)])),
    ],
    [
      'previous section far before the end',
      () =>
        latin1ToBytes(classicUpdate(classicPdf(basicObjects('Old')), [filler(5), { num: 6, body: '(new)' }])),
    ],
    [
      'previous hybrid section far before the end',
      () => {
        const hybrid = bytesToLatin1(streamPdf(basicObjects('H'), { compressed: [2, 3], hybrid: true }));
        return latin1ToBytes(classicUpdate(hybrid, [filler(9)]));
      },
    ],
    [
      'an entry pointing at the wrong object',
      () =>
        latin1ToBytes(
          classicPdf(basicObjects('Bad')).replace(
            /xref\n0 5\n0000000000 65535 f \n(\d{10})/u,
            (_m, first: string) =>
              `xref\n0 5\n0000000000 65535 f \n${String(Number(first) + 3).padStart(10, '0')}`,
          ),
        ),
    ],
    [
      'a /Prev loop',
      () => {
        const base = classicPdf(basicObjects('Loop'));
        return latin1ToBytes(classicUpdate(base, [{ num: 5, body: '(x)' }], { prev: base.length }));
      },
    ],
    [
      'a negative /Prev',
      () =>
        latin1ToBytes(classicUpdate(classicPdf(basicObjects()), [{ num: 5, body: '(x)' }], { prev: -40 })),
    ],
  ];

  const unreadable = ['an entry pointing at the wrong object', 'a /Prev loop', 'a negative /Prev'];

  it.each(cases)('reads a %s as it does from the whole text', (name, make) => {
    const bytes = make();
    const chain = readXrefChain(bytes);
    expect(chain).toEqual(readXrefChain(bytes, bytesToLatin1(bytes)));
    expect(chain === null).toBe(unreadable.includes(name));
  });

  it('follows /Prev to a section before the end read first', () => {
    const base = classicPdf([...basicObjects('Old'), { num: 5, body: '(first)' }]);
    const bytes = latin1ToBytes(classicUpdate(base, [filler(6)]));
    const chain = readXrefChain(bytes);
    expect(chain?.entries.get(5)).toMatchObject({ kind: 'offset' });
    expect(chain?.entries.get(6)).toMatchObject({ kind: 'offset' });
    expect(chain?.trailer.get('Prev')?.text).toBe(/startxref\s+(\d+)/u.exec(base)?.[1]);
  });
});

describe('object header read from bytes', () => {
  it.each([
    '3 0 obj',
    '  \r\n3 0 obj<<',
    '\u00003 0 obj',
    '% note\n12 5 obj\n',
    '3\u00a00 obj',
    '3\u000b0\tobj ',
    '3 0 objx',
    '3 0obj',
    '30 obj',
    'x3 0 obj',
    '3 0 ob',
    '',
  ])('reads %j as the text pattern does', (text) => {
    const bytes = latin1ToBytes(text);
    expect(headerNumberAt(bytes, 0)).toBe(headerAt(text, 0)?.num ?? -1);
  });
});
