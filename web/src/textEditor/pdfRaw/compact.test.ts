// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { basicObjects, classicPdf, classicUpdate, stream, streamPdf } from '../testing/assemblePdf';
import { withoutUnreachable } from './compact';
import { bytesToLatin1, latin1ToBytes } from './latin1';
import { parseRawIndex } from './rawIndex';

// Object 5 is a content stream nothing refers to any more, as the engine leaves behind.
const withDeadStream = [...basicObjects(), { num: 5, body: stream('BT /F1 12 Tf 20 100 Td (Old) Tj ET') }];

describe('copying a whole file without its unreachable objects', () => {
  it('drops what nothing reaches and keeps every number and reference', () => {
    const info = { num: 6, body: '<< /Title (Kept) >>' };
    const compacted = withoutUnreachable(
      latin1ToBytes(classicPdf([...withDeadStream, info], ' /Info 6 0 R')),
    );
    expect(compacted).not.toBeNull();
    const index = parseRawIndex(compacted as Uint8Array);
    expect(index?.fromXref).toBe(true);
    expect(index?.objectNumbers().sort()).toEqual([1, 2, 3, 4, 6]);
    expect(bytesToLatin1(index?.pageContent(3) ?? new Uint8Array())).toContain('(Hello)');
    expect(index?.objectBody(6)).toContain('(Kept)');
    expect(bytesToLatin1(compacted as Uint8Array)).not.toContain('(Old)');
  });

  it.each([
    ['nothing to drop', latin1ToBytes(classicPdf(basicObjects()))],
    [
      'an update section',
      latin1ToBytes(classicUpdate(classicPdf(withDeadStream), [{ num: 4, body: stream('') }])),
    ],
    ['a cross-reference stream', streamPdf(withDeadStream)],
    ['objects in an object stream', streamPdf(withDeadStream, { compressed: [2, 5] })],
    ['an encrypted file', latin1ToBytes(classicPdf(withDeadStream, ' /Encrypt << /Filter /Standard >>'))],
    ['a broken offset', latin1ToBytes(classicPdf(withDeadStream).replace('4 0 obj', '9 0 obj'))],
  ])('leaves a file alone: %s', (_name, bytes) => {
    expect(withoutUnreachable(bytes)).toBeNull();
  });
});
