import { describe, expect, it } from 'vitest';

import { readContentDispositionFilename } from './contentDisposition';

describe('readContentDispositionFilename', () => {
  it.each<[string | null | undefined, string | null]>([
    [null, null],
    [undefined, null],
    ['', null],
    ['attachment', null],
    ['attachment; filename="report.pdf"', 'report.pdf'],
    ['attachment; filename=report.pdf', 'report.pdf'],
    ['attachment; filename=report.pdf; size=4', 'report.pdf'],
    ['attachment; filename="a;b.pdf"; size=4', 'a;b.pdf'],
    ['attachment; filename="say \\"hi\\".pdf"', 'say "hi".pdf'],
    ["attachment; filename*=UTF-8''r%C3%A9sum%C3%A9.pdf", 'résumé.pdf'],
    ['attachment; filename="fallback.pdf"; filename*=UTF-8\'\'%E2%82%AC.pdf', '€.pdf'],
    ['attachment; filename*=UTF-8\'\'%E2%82%AC.pdf; filename="fallback.pdf"', '€.pdf'],
    ["attachment; filename*=UTF-8''bad%E2.pdf", 'bad%E2.pdf'],
    ["attachment; filename*=iso-8859-1'en'%E9t%E9.pdf", 'été.pdf'],
    ['attachment; FILENAME="upper.pdf"', 'upper.pdf'],
    ['attachment; filename="100%25.pdf"', '100%.pdf'],
    ['attachment; filename="50%.pdf"', '50%.pdf'],
  ])('%j gives %j', (header, expected) => {
    expect(readContentDispositionFilename(header)).toBe(expected);
  });
});
