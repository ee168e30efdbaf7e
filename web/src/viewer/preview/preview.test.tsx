import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { renderInFrame } from '../../testing/frameHarness';
import { createToolRegistryFixture } from '../../testing/toolRegistryFixture';
import type { ToolRegistry } from '../../services/toolRegistry/types';
import { HtmlPreview } from './HtmlPreview';
import { NonPdfPreview } from './NonPdfPreview';
import { parseTable, prettyJson, previewKind, sortRows } from './previewKind';

describe('tables', () => {
  it('keeps quoted commas and doubled quotes in one cell across CR LF lines', () => {
    const table = parseTable('name,note\r\n"Smith, Jo","said ""hi"""\r\nLee,plain\r\n', ',');
    expect(table).toEqual({
      header: ['name', 'note'],
      rows: [
        ['Smith, Jo', 'said "hi"'],
        ['Lee', 'plain'],
      ],
      columns: 2,
    });
  });

  it('reads tab-separated files and counts the widest row', () => {
    expect(parseTable('a\tb\n1\t2\t3\n', '\t').columns).toBe(3);
  });

  it('sorts numbers as numbers, text after them', () => {
    const rows = [['10'], ['9'], ['apple'], ['-2.5'], ['100']];
    expect(sortRows(rows, 0, 'asc').map(([cell]) => cell)).toEqual(['-2.5', '9', '10', '100', 'apple']);
    expect(sortRows(rows, 0, 'desc').map(([cell]) => cell)).toEqual(['apple', '100', '10', '9', '-2.5']);
  });
});

describe('kinds and JSON', () => {
  it.each([
    ['a.png', '', 'image'],
    ['a.svg', '', 'image'],
    ['scan.tiff', 'image/tiff', 'none'],
    ['a.tsv', '', 'tsv'],
    ['README.markdown', '', 'markdown'],
    ['page.HTM', '', 'html'],
    ['notes', 'text/plain', 'text'],
    ['a.docx', '', 'none'],
  ])('%s (%s) previews as %s', (name, type, kind) => {
    expect(previewKind(name, type)).toBe(kind);
  });

  it('pretty-prints valid JSON with two spaces and keeps invalid JSON raw', () => {
    expect(prettyJson('{"a":[1]}')).toEqual({ ok: true, text: '{\n  "a": [\n    1\n  ]\n}' });
    expect(prettyJson('{"a":')).toEqual({ ok: false, text: '{"a":' });
  });
});

describe('preview views', () => {
  afterEach(cleanup);
  it('puts HTML in a frame that may run nothing', () => {
    renderInFrame(<HtmlPreview html={'<p>Hi</p><script>fetch("/x")</script>'} title="page.html" />);
    const frame = screen.getByTestId('html-preview');
    expect(frame.getAttribute('sandbox')).toBe('');
    expect(frame.getAttribute('srcdoc')).toContain('<p>Hi</p>');
    expect(frame.hasAttribute('src')).toBe(false);
  });

  const withConvert: ToolRegistry = {
    ...createToolRegistryFixture(),
    convert: {
      ...createToolRegistryFixture().compress!,
      name: 'Convert',
      endpoints: ['file-to-pdf'],
    },
  };

  it.each([
    ['report.docx', {}, true],
    ['report.docx', { 'file-to-pdf': { enabled: false } }, false],
    ['archive.xyz', {}, false],
  ])('offers Convert to PDF for %s with %o: %s', async (name, availability, offered) => {
    renderInFrame(<NonPdfPreview file={new File(['x'], name)} />, {
      registry: withConvert,
      endpointAvailability: availability,
    });
    expect(await screen.findByText('Preview not available for this file type')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Convert to PDF' }) !== null).toBe(offered);
  });

  it('shows an image, and says it cannot when the view fails to decode it', async () => {
    // The test DOM has no object addresses; lend it two and give back whatever it had.
    const own = { createObjectURL: URL.createObjectURL, revokeObjectURL: URL.revokeObjectURL };
    const revoked = vi.fn();
    Object.assign(URL, { createObjectURL: () => 'blob:preview-1', revokeObjectURL: revoked });
    try {
      const view = renderInFrame(<NonPdfPreview file={new File(['not an image'], 'photo.png')} />);
      const image = await screen.findByRole('img', { name: 'photo.png' });
      expect(image.getAttribute('src')).toBe('blob:preview-1');
      fireEvent.error(image);
      expect(await screen.findByText('Preview not available for this file type')).toBeTruthy();
      view.unmount();
      expect(revoked).toHaveBeenCalledWith('blob:preview-1');
    } finally {
      Object.assign(URL, own);
    }
  });

  it('says so without a file', () => {
    renderInFrame(<NonPdfPreview file={null} />);
    expect(screen.getByText('No file loaded')).toBeTruthy();
  });
});
