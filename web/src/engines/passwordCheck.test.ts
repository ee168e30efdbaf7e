// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { isPdfPasswordProtected, LARGE_PDF_PARSE_LIMIT, type PasswordCheckDeps } from './passwordCheck';
import { PdfOpenTimeout } from './pdfjs/PdfDocumentManager';

const document = { numPages: 1 };

function deps(
  open: () => Promise<unknown>,
): PasswordCheckDeps & { manager: { destroyDocument: ReturnType<typeof vi.fn> } } {
  return {
    manager: {
      createDocument: vi.fn(open) as unknown as PasswordCheckDeps['manager']['createDocument'],
      destroyDocument: vi.fn(async () => undefined),
    },
    readBytes: vi.fn(async () => new ArrayBuffer(4)),
  };
}

function pdf(text: string, size?: number): File {
  const file = new File([text], 'a.pdf', { type: 'application/pdf' });
  if (size !== undefined) Object.defineProperty(file, 'size', { value: size });
  return file;
}

beforeEach(() => vi.spyOn(console, 'warn').mockImplementation(() => {}));
afterEach(() => vi.restoreAllMocks());

describe('isPdfPasswordProtected', () => {
  it('decides without opening when there is no marker', async () => {
    const check = deps(async () => document);
    expect(await isPdfPasswordProtected(pdf('%PDF-1.7 trailer << /Root 1 0 R >>'), check)).toBe(false);
    expect(check.manager.createDocument).not.toHaveBeenCalled();
  });

  it('counts a file of 100 MiB or more with the marker as protected without opening it', async () => {
    const check = deps(async () => document);
    expect(await isPdfPasswordProtected(pdf('/Encrypt 4 0 R', LARGE_PDF_PARSE_LIMIT), check)).toBe(true);
    expect(check.manager.createDocument).not.toHaveBeenCalled();
  });

  it.each<[string, () => Promise<unknown>, boolean]>([
    ['opens', async () => document, false],
    ['No password given', () => Promise.reject(new Error('No password given')), true],
    ['encrypted', () => Promise.reject(new Error('The document is Encrypted')), true],
    ['another error', () => Promise.reject(new Error('Invalid PDF structure')), false],
    ['a timeout (not known to be protected)', () => Promise.reject(new PdfOpenTimeout(30_000)), false],
  ])('with the marker, a PDF.js open that %s', async (_name, open, expected) => {
    const check = deps(open);
    expect(await isPdfPasswordProtected(pdf('/Encrypt 4 0 R'), check)).toBe(expected);
    expect(check.manager.createDocument).toHaveBeenCalledWith(expect.any(ArrayBuffer), {
      openTimeoutMs: 30_000,
    });
  });

  it('destroys the document it opened and warns on a timeout', async () => {
    const opened = deps(async () => document);
    await isPdfPasswordProtected(pdf('/Encrypt 4 0 R'), opened);
    expect(opened.manager.destroyDocument).toHaveBeenCalledWith(document);
    await isPdfPasswordProtected(
      pdf('/Encrypt 4 0 R'),
      deps(() => Promise.reject(new PdfOpenTimeout(30_000))),
    );
    expect(console.warn).toHaveBeenCalled();
  });
});
