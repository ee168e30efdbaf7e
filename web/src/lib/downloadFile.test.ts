import { afterEach, describe, expect, it, vi } from 'vitest';

import { downloadBlob } from './downloadFile';

describe('downloadBlob', () => {
  afterEach(() => {
    delete (window as { __TAURI_INTERNALS__?: unknown }).__TAURI_INTERNALS__;
    vi.restoreAllMocks();
  });

  type Click = { href: string; download: string; attached: boolean; frame: Element | null };

  // Links made inside a frame belong to that frame's window, so its click is watched as well.
  function clicks() {
    const seen: Click[] = [];
    const watch = (anchor: typeof HTMLAnchorElement) =>
      vi.spyOn(anchor.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
        const frame = this.ownerDocument.defaultView?.frameElement ?? null;
        seen.push({ href: this.href, download: this.download, attached: this.isConnected, frame });
      });
    watch(HTMLAnchorElement);
    const inner = Object.getOwnPropertyDescriptor(HTMLIFrameElement.prototype, 'contentDocument')!.get!;
    vi.spyOn(HTMLIFrameElement.prototype, 'contentDocument', 'get').mockImplementation(function (
      this: HTMLIFrameElement,
    ) {
      const document = inner.call(this) as Document | null;
      const view = document?.defaultView as (Window & { HTMLAnchorElement: typeof HTMLAnchorElement }) | null;
      if (view) watch(view.HTMLAnchorElement);
      return document;
    });
    return seen;
  }

  it('hands bytes to the shell as data: links, each through a frame of its own held until the shell has it', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    try {
      (window as { __TAURI_INTERNALS__?: unknown }).__TAURI_INTERNALS__ = {};
      const seen = clicks();
      await Promise.all(
        ['a.pdf', 'b.pdf', 'c.pdf'].map((name) =>
          downloadBlob(new Blob(['%PDF'], { type: 'application/pdf' }), name),
        ),
      );
      expect(seen.map(({ href, download, attached }) => ({ href, download, attached }))).toEqual(
        ['a.pdf', 'b.pdf', 'c.pdf'].map((download) => ({
          href: 'data:application/pdf;base64,JVBERg==',
          download,
          attached: true,
        })),
      );
      // A later link must not navigate the frame an earlier download is still using.
      const frames = seen.map(({ frame }) => frame);
      expect(frames.every((frame) => frame instanceof HTMLIFrameElement)).toBe(true);
      expect(new Set(frames).size).toBe(3);
      expect(document.querySelectorAll('iframe')).toHaveLength(3);
      vi.advanceTimersByTime(60_000);
      expect(document.querySelectorAll('iframe, a')).toHaveLength(0);
    } finally {
      vi.useRealTimers();
    }
  });

  it('uses a blob: link in a browser', async () => {
    const create = vi.fn(() => 'blob:test/1');
    Object.assign(URL, { createObjectURL: create, revokeObjectURL: vi.fn() });
    const seen = clicks();
    await downloadBlob(new Blob(['%PDF']), 'a.pdf');
    expect(seen).toEqual([{ href: 'blob:test/1', download: 'a.pdf', attached: true, frame: null }]);
  });
});
