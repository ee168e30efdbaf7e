// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { contentKeyOf, documentNameOf, isPdfFile, rootKeyOf } from './documentIdentity';

const file = new File(['x'], 'report.pdf', { type: 'application/pdf', lastModified: 5 });

describe('document keys', () => {
  it.each([
    ['a first version', { id: 'a', quickKey: 'q1', originalFileId: 'a' }, 'a', 'a|q1'],
    ['a later version', { id: 'b', quickKey: 'q2', originalFileId: 'a' }, 'a', 'b|q2'],
    ['a record without a quick key', { id: 'c' }, 'c', 'c|report.pdf-1-5'],
  ])('%s', (_name, stub, root, content) => {
    expect([rootKeyOf({ file, stub }), contentKeyOf({ file, stub })]).toEqual([root, content]);
  });

  it('a preview file without a record has its own keys', () => {
    expect([rootKeyOf({ file }), contentKeyOf({ file })]).toEqual(['preview-report.pdf-1-5', 'report.pdf-1']);
  });
});

describe('document names and kinds', () => {
  it.each([
    ['explicit.pdf', file, undefined, 'explicit.pdf'],
    [undefined, file, undefined, 'report.pdf'],
    [undefined, null, 'https://host/a/My%20File.pdf?x=1#p', 'My File.pdf'],
    [undefined, null, undefined, 'document.pdf'],
  ])('name case %#', (explicit, shown, url, expected) => {
    expect(documentNameOf(explicit, shown, url)).toBe(expected);
  });

  it('knows a PDF by its type or its name', () => {
    expect([isPdfFile(file), isPdfFile(new File([], 'A.PDF')), isPdfFile(new File([], 'a.png'))]).toEqual([
      true,
      true,
      false,
    ]);
  });
});
