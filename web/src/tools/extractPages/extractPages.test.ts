// @vitest-environment node
import { beforeEach, describe, expect, it, vi } from 'vitest';

import { apiClient } from '../../server/apiClient';
import { formEntries, pdfFile } from '../shared/formEntries';
import { extractedPagesName, extractPagesProcessor } from './operation';

vi.mock('../../server/apiClient', () => ({ apiClient: { post: vi.fn() } }));
const post = vi.mocked(apiClient.post);

const input = (name: string, fileId = name) => ({ fileId, file: pdfFile(name) });
const tenPages = { countPages: () => Promise.resolve(10) };

beforeEach(() => {
  post.mockReset();
  post.mockResolvedValue({ data: new Blob(['%PDF-extracted'], { type: 'application/pdf' }) });
});

describe('extract pages', () => {
  it('resolves the selection in the browser and posts the page list', async () => {
    const result = await extractPagesProcessor(
      { selectedPages: 'odd & 1-5' },
      [input('report.pdf', 'id-1')],
      tenPages,
    );
    expect(post).toHaveBeenCalledTimes(1);
    const [path, form] = post.mock.calls[0]!;
    expect(path).toBe('/api/v1/general/rearrange-pages');
    expect(formEntries(form as FormData)).toEqual([
      ['fileInput', 'file:report.pdf'],
      ['pageNumbers', '1,3,5'],
    ]);
    expect(result.consumedAllInputs).toBe(false);
    expect(result.files.map((output) => [output.file.name, output.file.type, output.sourceFileId])).toEqual([
      ['report_extracted_pages.pdf', 'application/pdf', 'id-1'],
    ]);
  });

  it.each(['50-60', '5-'])('posts nothing when "%s" matches no page of a file', async (selection) => {
    await expect(
      extractPagesProcessor({ selectedPages: selection }, [input('a.pdf'), input('b.pdf')], tenPages),
    ).rejects.toThrow('No page of a.pdf matches the selection.');
    expect(post).not.toHaveBeenCalled();
  });

  it('checks every file before posting any', async () => {
    const counts: Record<string, number> = { 'long.pdf': 10, 'short.pdf': 2 };
    await expect(
      extractPagesProcessor({ selectedPages: '5' }, [input('long.pdf'), input('short.pdf')], {
        countPages: (file) => Promise.resolve(counts[file.name]!),
      }),
    ).rejects.toThrow('No page of short.pdf matches the selection.');
    expect(post).not.toHaveBeenCalled();
  });

  it('tells each output which input it came from, even for inputs of the same name', async () => {
    const result = await extractPagesProcessor(
      { selectedPages: '1' },
      [input('same.pdf', 'first'), input('same.pdf', 'second')],
      tenPages,
    );
    expect(result.files.map((output) => output.sourceFileId)).toEqual(['first', 'second']);
  });

  it.each<[string, string]>([
    ['a.pdf', 'a_extracted_pages.pdf'],
    ['a.b.PDF', 'a.b_extracted_pages.pdf'],
    ['', 'document_extracted_pages.pdf'],
  ])('"%s" gives "%s"', (name, output) => {
    expect(extractedPagesName(name)).toBe(output);
  });
});
