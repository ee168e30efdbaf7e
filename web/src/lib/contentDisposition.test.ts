// @vitest-environment node
import { describe, expect, it } from 'vitest';

import { readContentDispositionFilename } from './contentDisposition';

describe('readContentDispositionFilename', () => {
  it.each<[string | null | undefined, string | null]>([
    ['attachment; filename="report.pdf"', 'report.pdf'],
    ['attachment; filename=report.pdf', 'report.pdf'],
    ['attachment; filename=report.pdf; size=10', 'report.pdf'],
    ['attachment; FILENAME="a; b.pdf"', 'a; b.pdf'],
    ['attachment; filename="my%20file.pdf"', 'my file.pdf'],
    ['attachment; filename="100%.pdf"', '100%.pdf'],
    ["attachment; filename*=UTF-8''%E6%97%A5%E6%9C%AC.pdf", '日本.pdf'],
    ['attachment; filename="plain.pdf"; filename*=UTF-8\'\'r%C3%A9sum%C3%A9.pdf', 'résumé.pdf'],
    ["attachment; filename*=UTF-8''bad%E6%97.pdf", 'bad%E6%97.pdf'],
    ['attachment; filename="say \\"hi\\".pdf"', 'say "hi".pdf'],
    ['attachment', null],
    ['inline; name="x"', null],
    ['', null],
    [null, null],
    [undefined, null],
  ])('%j → %j', (header, name) => {
    expect(readContentDispositionFilename(header)).toBe(name);
  });
});
