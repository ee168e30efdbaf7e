import { afterEach, describe, expect, it, vi } from 'vitest';

import { downloadBlob } from './downloadFile';

describe('downloadBlob', () => {
  afterEach(() => {
    delete (window as { __TAURI_INTERNALS__?: unknown }).__TAURI_INTERNALS__;
    vi.restoreAllMocks();
  });

  function clicks() {
    const seen: Array<{ href: string; download: string; attached: boolean }> = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      seen.push({ href: this.href, download: this.download, attached: document.body.contains(this) });
    });
    return seen;
  }

  it('hands bytes to the shell as a data: link, since the app scheme refuses blob: links', async () => {
    (window as { __TAURI_INTERNALS__?: unknown }).__TAURI_INTERNALS__ = {};
    const seen = clicks();
    await downloadBlob(new Blob(['%PDF'], { type: 'application/pdf' }), 'report.pdf');
    expect(seen).toEqual([
      { href: 'data:application/pdf;base64,JVBERg==', download: 'report.pdf', attached: true },
    ]);
    expect(document.querySelectorAll('a')).toHaveLength(0);
  });

  it('uses a blob: link in a browser', async () => {
    const create = vi.fn(() => 'blob:test/1');
    Object.assign(URL, { createObjectURL: create, revokeObjectURL: vi.fn() });
    const seen = clicks();
    await downloadBlob(new Blob(['%PDF']), 'a.pdf');
    expect(seen).toEqual([{ href: 'blob:test/1', download: 'a.pdf', attached: true }]);
  });
});
