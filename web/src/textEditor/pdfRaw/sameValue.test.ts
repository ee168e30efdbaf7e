// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { latin1ToBytes } from './latin1';
import { sameObject } from './sameValue';
import { deflate } from './streams';

const plain = (text: string) => ({ text });
const streamOf = (dict: string, data: Uint8Array) => ({ text: `${dict}\nstream\n`, streamRaw: data });
const content = latin1ToBytes('BT /F1 12 Tf (Hi) Tj ET');

describe('whether a rewritten object says the same thing', () => {
  it.each([
    ['key order and spacing', '<< /Type /Page /Count 1 >>', '<</Count 1/Type/Page>>'],
    ['number forms', '[1 0.50 -0 3.]', '[ 1 .5 0 3 ]'],
    ['literal and hex strings', '<< /T (Sig\\0611\\\n) >>', '<< /T <536967 31 31> >>'],
    ['string escapes', '(a\\(b\\)c\\\\)', '<61 28 62 29 63 5C>'],
    ['name escapes', '/A#20B', '/A#20#42'],
    ['hex case and an odd last digit', '<AbC>', '<abc0>'],
    ['a null entry and no entry', '<< /A 1 /B null >>', '<< /A 1 >>'],
    ['references', '<< /P 3 0 R /K [4 0 R] >>', '<</K[ 4 0 R ]/P 3 0 R >>'],
    ['reals as the engine writes them back', '[583.29999 841.89001 -0.1]', '[583.3 841.89 -.1]'],
  ])('same: %s', (_name, newer, older) => {
    expect(sameObject(plain(newer), plain(older))).toBe(true);
  });

  it.each([
    ['a changed number', '<< /Count 1 >>', '<< /Count 2 >>'],
    ['a real changed within what single precision holds', '[583.31]', '[583.3]'],
    ['another reference', '<< /P 3 0 R >>', '<< /P 4 0 R >>'],
    ['a number and a reference', '[3 0 R]', '[3 0]'],
    ['a string and a name', '(A)', '/A'],
    ['an extra entry', '<< /A 1 /B 2 >>', '<< /A 1 >>'],
    ['an unclosed dictionary', '<< /A 1', '<< /A 1'],
    ['trailing text', '<< /A 1 >> 7', '<< /A 1 >>'],
  ])('different: %s', (_name, newer, older) => {
    expect(sameObject(plain(newer), plain(older))).toBe(false);
  });

  it('compares streams by their data, however stored', () => {
    const stored = streamOf(`<< /Length ${content.length} >>`, content);
    const packed = deflate(content);
    expect(sameObject(streamOf(`<</Filter/FlateDecode/Length ${packed.length}>>`, packed), stored)).toBe(
      true,
    );
    const other = latin1ToBytes('BT /F1 12 Tf (Ho) Tj ET');
    expect(sameObject(streamOf(`<< /Length ${other.length} >>`, other), stored)).toBe(false);
    // Same data, a dictionary entry changed.
    expect(sameObject(streamOf(`<< /Length ${content.length} /Type /XObject >>`, content), stored)).toBe(
      false,
    );
    // Data the reader cannot decode is compared as stored, filter included.
    const image = new Uint8Array([0xff, 0xd8, 1, 2]);
    const jpeg = (data: Uint8Array) => streamOf(`<< /Filter /DCTDecode /Length ${data.length} >>`, data);
    expect(sameObject(jpeg(image), jpeg(image))).toBe(true);
    expect(sameObject(jpeg(image), jpeg(new Uint8Array([0xff, 0xd8, 1, 3])))).toBe(false);
    expect(sameObject(stored, plain(`<< /Length ${content.length} >>`))).toBe(false);
  });
});
