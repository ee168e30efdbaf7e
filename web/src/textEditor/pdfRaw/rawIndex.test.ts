// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { basicObjects, classicPdf, classicUpdate, page, stream, streamPdf } from '../testing/assemblePdf';
import { buildPdf } from '../testing/buildPdf';
import { bytesToLatin1, latin1ToBytes } from './latin1';
import { parseRawIndex } from './rawIndex';

const contentText = (bytes: Uint8Array, pageIndex = 0) => {
  const index = parseRawIndex(bytes);
  const num = index?.pageNumberAt(pageIndex);
  const content = num == null ? null : index?.pageContent(num);
  return content ? bytesToLatin1(content) : null;
};

describe('raw index', () => {
  const cases: [string, () => Promise<Uint8Array> | Uint8Array, { stream: boolean; text: string }][] = [
    [
      'classic table',
      () => latin1ToBytes(classicPdf(basicObjects('Classic'))),
      { stream: false, text: 'Classic' },
    ],
    [
      'xref stream with object stream',
      () => streamPdf(basicObjects('Packed'), { compressed: [1, 2, 3] }),
      { stream: true, text: 'Packed' },
    ],
    [
      'PNG-predicted xref stream',
      () => streamPdf(basicObjects('Predicted'), { compressed: [2, 3], predictor: true }),
      { stream: true, text: 'Predicted' },
    ],
    [
      'hybrid file',
      () => streamPdf(basicObjects('Hybrid'), { compressed: [2, 3], hybrid: true }),
      { stream: false, text: 'Hybrid' },
    ],
    [
      'pdf-lib without object streams',
      () => buildPdf([{ texts: [{ text: 'Lib', x: 10, y: 10 }] }]),
      { stream: false, text: 'Lib' },
    ],
    [
      'pdf-lib with object streams',
      () => buildPdf([{ texts: [{ text: 'Lib', x: 10, y: 10 }] }], { objectStreams: true }),
      { stream: true, text: 'Lib' },
    ],
  ];

  it.each(cases)('reads a %s through its cross-reference data', async (_name, make, expected) => {
    const bytes = await make();
    const index = parseRawIndex(bytes);
    expect(index).not.toBeNull();
    expect(index?.fromXref).toBe(true);
    expect(index?.usesXrefStream).toBe(expected.stream);
    expect(index?.pageNumbers()).toHaveLength(1);
    const text = contentText(bytes) ?? '';
    expect(text.includes(expected.text) || /Tj|TJ/.test(text)).toBe(true);
  });

  it('hides an object that a later revision frees', () => {
    const base = classicPdf([...basicObjects(), { num: 5, body: '(spare)' }]);
    const index = parseRawIndex(latin1ToBytes(classicUpdate(base, [], { free: [5] })));
    expect(index?.fromXref).toBe(true);
    expect(index?.has(5)).toBe(false);
    expect(index?.objectBody(5)).toBeNull();
  });

  it('takes the newest revision of an object', () => {
    const base = classicPdf(basicObjects('Old'));
    const updated = classicUpdate(base, [{ num: 4, body: stream('BT /F1 12 Tf 20 100 Td (New) Tj ET') }]);
    expect(contentText(latin1ToBytes(updated))).toContain('(New)');
  });

  it('is not fooled by an object header inside a stream or embedded file', () => {
    const trap = 'q\n3 0 obj\n<< /Type /Page /Trap true >>\nendobj\nQ';
    const bytes = latin1ToBytes(classicPdf([...basicObjects('Real'), { num: 5, body: stream(trap) }]));
    const index = parseRawIndex(bytes);
    expect(index?.objectBody(3)).not.toContain('/Trap');
    expect(contentText(bytes)).toContain('(Real)');
  });

  it('ends a /Prev loop', () => {
    const base = classicPdf(basicObjects('Loop'));
    const selfPrev = base.length;
    const looped = classicUpdate(base, [{ num: 5, body: '(x)' }], { prev: selfPrev });
    const index = parseRawIndex(latin1ToBytes(looped));
    expect(index).not.toBeNull();
  });

  it('falls back to scanning when an offset does not hold its object, and marks the index read-only', () => {
    const good = classicPdf(basicObjects('Scanned'));
    const broken = good.replace(
      /xref\n0 5\n0000000000 65535 f \n(\d{10})/,
      (_m, first: string) => `xref\n0 5\n0000000000 65535 f \n${String(Number(first) + 3).padStart(10, '0')}`,
    );
    expect(broken).not.toBe(good);
    const index = parseRawIndex(latin1ToBytes(broken));
    expect(index?.fromXref).toBe(false);
    expect(contentText(latin1ToBytes(broken))).toContain('(Scanned)');
  });

  it.each([
    ['no header near the start', `${' '.repeat(1100)}${classicPdf(basicObjects())}`],
    ['no objects', '%PDF-1.7\ntrailer << /Root 1 0 R >>'],
    ['no root', '%PDF-1.7\n1 0 obj << >> endobj\n'],
  ])('refuses a file with %s', (_name, text) => {
    expect(parseRawIndex(latin1ToBytes(text))).toBeNull();
  });

  it('walks a page tree with a cycle once and inherits through /Parent', () => {
    const objects = [
      { num: 1, body: '<< /Type /Catalog /Pages 2 0 R >>' },
      { num: 2, body: '<< /Type /Pages /Kids [3 0 R 2 0 R 5 0 R] /Count 2 /Rotate 90 >>' },
      { num: 3, body: page('4 0 R') },
      { num: 4, body: stream('q Q') },
      { num: 5, body: page('[4 0 R 4 0 R]') },
    ];
    const index = parseRawIndex(latin1ToBytes(classicPdf(objects)));
    expect(index?.pageNumbers()).toEqual([3, 5]);
    expect(index?.pageInherited(3, 'Rotate')).toBe('90');
    expect(index?.contentRefs(index.objectBody(5) ?? '')).toEqual([4, 4]);
    expect(bytesToLatin1(index?.pageContent(5) ?? new Uint8Array())).toBe('q Q\nq Q\n');
  });
});
