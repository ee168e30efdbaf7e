// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { ResultDownloads } from './downloadInfo';
import { fallbackReplyName, filesFromReply } from './replyFiles';

describe('files from a reply', () => {
  const input = new File(['x'], 'invoice.pdf');

  it.each<[string, Blob, Record<string, string>, { inputFiles?: File[]; prefix?: string }, [string, string]]>(
    [
      [
        'a Content-Disposition name with the body type',
        new Blob(['%PDF'], { type: 'application/pdf' }),
        { 'Content-Disposition': 'attachment; filename="out.pdf"', 'content-type': 'text/plain' },
        {},
        ['out.pdf', 'application/pdf'],
      ],
      [
        'a header name with the header type',
        new Blob(['PK']),
        {
          'content-disposition': "attachment; filename*=UTF-8''r%C3%A9sultat.zip",
          'Content-Type': 'application/zip',
        },
        {},
        ['résultat.zip', 'application/zip'],
      ],
      [
        'no type at all',
        new Blob(['?']),
        { 'content-disposition': 'attachment; filename=x.bin' },
        {},
        ['x.bin', 'application/octet-stream'],
      ],
      [
        'the prefixed input name',
        new Blob(['%PDF']),
        {},
        { inputFiles: [input], prefix: 'compressed_' },
        ['compressed_invoice.pdf', 'application/octet-stream'],
      ],
      [
        'result.pdf without inputs',
        new Blob(['%PDF'], { type: 'application/pdf' }),
        {},
        {},
        ['result.pdf', 'application/pdf'],
      ],
    ],
  )('names %s', async (_name, body, headers, options, expected) => {
    const [file] = await filesFromReply(body, headers, options);
    expect([file!.name, file!.type]).toEqual(expected);
  });

  it("lets a tool's own handler decide", async () => {
    const handled = [new File(['a'], 'a.pdf'), new File(['b'], 'b.pdf')];
    const files = await filesFromReply(
      new Blob(['x']),
      { 'content-disposition': 'attachment; filename=z.pdf' },
      {
        handler: async () => handled,
      },
    );
    expect(files).toBe(handled);
  });

  it('builds the fallback name from the prefix and first input', () => {
    expect(fallbackReplyName([input], 'split_')).toBe('split_invoice.pdf');
    expect(fallbackReplyName()).toBe('result.pdf');
  });
});

describe('ResultDownloads', () => {
  it('links one file as itself, packs several, and revokes what it handed out', async () => {
    const created: string[] = [];
    vi.stubGlobal(
      'URL',
      Object.assign(URL, {
        createObjectURL: vi.fn(() => {
          created.push(`blob:${created.length}`);
          return created.at(-1)!;
        }),
        revokeObjectURL: vi.fn(),
      }),
    );
    const archives = {
      createZipFromFiles: vi.fn(async (_files: readonly File[], name: string) => new File(['PK'], name)),
    };
    const downloads = new ResultDownloads(archives);
    expect(await downloads.create([new File(['a'], 'a.pdf')], 'compress')).toEqual({
      url: 'blob:0',
      filename: 'a.pdf',
    });
    expect(await downloads.create([new File(['a'], 'a.pdf'), new File(['b'], 'b.pdf')], 'compress')).toEqual({
      url: 'blob:1',
      filename: 'compress_results.zip',
    });
    downloads.revokeAll();
    expect(URL.revokeObjectURL).toHaveBeenCalledTimes(2);
    vi.unstubAllGlobals();
  });
});
