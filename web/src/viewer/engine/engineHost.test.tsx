import { FontCharset, PdfTaskHelper, type PdfEngine } from '@embedpdf/models';
import { render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { engineOptions, ViewerEngineHost, type EngineFactory } from './engineHost';
import { fontFallbackConfig } from './fontFallback';
import { useEngineHost, type EngineState } from './ViewerEngineProvider';

vi.mock('../../engines/pdfium/pdfiumWasm', () => ({
  PDFIUM_WASM_URL: '/assets/pdfium-abc.wasm',
  getCompiledPdfiumModule: () => Promise.resolve(null),
}));

describe('fallback fonts', () => {
  it.each([
    [FontCharset.ANSI, 'NotoSans-Regular.ttf'],
    [FontCharset.DEFAULT, 'NotoSans-Regular.ttf'],
    [FontCharset.CYRILLIC, 'NotoSans-Regular.ttf'],
    [FontCharset.GREEK, 'NotoSans-Regular.ttf'],
    [FontCharset.VIETNAMESE, 'NotoSans-Regular.ttf'],
    [FontCharset.EASTERNEUROPEAN, 'NotoSans-Regular.ttf'],
    [FontCharset.ARABIC, 'NotoSansArabic-Regular.ttf'],
    [FontCharset.HEBREW, 'NotoSansHebrew-Regular.ttf'],
    [FontCharset.THAI, 'NotoSansThai-Regular.ttf'],
    [FontCharset.SHIFTJIS, 'NotoSansJP-Regular.ttf'],
    [FontCharset.HANGEUL, 'NotoSansKR-Regular.ttf'],
    [FontCharset.GB2312, 'NotoSansSC-Regular.ttf'],
    [FontCharset.CHINESEBIG5, 'NotoSansTC-Regular.ttf'],
  ])('character set %s draws with %s', (charset, file) => {
    expect(fontFallbackConfig('/', 'tauri://localhost/').fonts[charset]).toBe(file);
  });

  it.each([
    ['/', 'tauri://localhost/index.html', 'tauri://localhost/fonts'],
    ['', 'http://127.0.0.1:4173/viewer', 'http://127.0.0.1:4173/fonts'],
    ['/app/', 'http://127.0.0.1:4173/app/x', 'http://127.0.0.1:4173/app/fonts'],
  ])('base %j at %s loads fonts from %s, with NotoSans for the rest', (base, location, fonts) => {
    const config = fontFallbackConfig(base, location);
    expect(config.baseUrl).toBe(fonts);
    expect(config.defaultFont).toBe('NotoSans-Regular.ttf');
  });

  it('points the worker at the embedded module by an absolute address, fonts always set', () => {
    const options = engineOptions('/', 'tauri://localhost/index.html');
    expect(options.wasmUrl).toBe('tauri://localhost/assets/pdfium-abc.wasm');
    expect(options.fontFallback).not.toBeNull();
  });
});

function fakeEngine(closeFails = false) {
  const closeAllDocuments = vi.fn(() =>
    closeFails
      ? PdfTaskHelper.reject<boolean>({ code: 15, message: 'cannot close' })
      : PdfTaskHelper.resolve(true),
  );
  const destroy = vi.fn(() => PdfTaskHelper.resolve(true));
  return { engine: { closeAllDocuments, destroy } as unknown as PdfEngine, closeAllDocuments, destroy };
}

describe('engine host', () => {
  it.each([false, true])(
    'closes documents and ends the engine exactly once (closing fails: %s)',
    async (closeFails) => {
      const fake = fakeEngine(closeFails);
      vi.spyOn(console, 'warn').mockImplementation(() => undefined);
      const host = new ViewerEngineHost(
        () => Promise.resolve(fake.engine),
        engineOptions('/', 'http://127.0.0.1/'),
      );
      await expect(host.ready).resolves.toBe(fake.engine);
      await Promise.all([host.destroy(), host.destroy()]);
      await host.destroy();
      expect(fake.closeAllDocuments).toHaveBeenCalledOnce();
      expect(fake.destroy).toHaveBeenCalledOnce();
    },
  );

  it('a failed start is reported through ready, and shutting it down does nothing', async () => {
    const host = new ViewerEngineHost(
      () => Promise.reject(new Error('Worker refused')),
      engineOptions('/', 'http://127.0.0.1/'),
    );
    await expect(host.ready).rejects.toThrow('Worker refused');
    await expect(host.destroy()).resolves.toBeUndefined();
  });

  it('a viewer mounts one engine, shows its failure, and ends it once on unmount', async () => {
    const fake = fakeEngine();
    const factory = vi.fn<EngineFactory>(() => Promise.resolve(fake.engine));
    const seen: EngineState[] = [];
    function Probe() {
      seen.push(useEngineHost(() => new ViewerEngineHost(factory, engineOptions('/', 'http://127.0.0.1/'))));
      return null;
    }
    const view = render(<Probe />);
    await vi.waitFor(() => expect(seen.at(-1)?.status).toBe('ready'));
    view.rerender(<Probe />);
    view.unmount();
    await vi.waitFor(() => expect(fake.destroy).toHaveBeenCalledOnce());
    expect(factory).toHaveBeenCalledOnce();
    expect(seen[0]?.status).toBe('loading');

    // Refused at once, or started and then reported by its worker: either shows the failure.
    const failures: EngineFactory[] = [
      () => Promise.reject(new Error('no wasm')),
      (_, onFailure) => {
        setTimeout(() => onFailure(new Error('no wasm')), 0);
        return Promise.resolve(fakeEngine().engine);
      },
    ];
    for (const factory of failures) {
      const failed: EngineState[] = [];
      const Failing = () => {
        failed.push(
          useEngineHost(() => new ViewerEngineHost(factory, engineOptions('/', 'http://127.0.0.1/'))),
        );
        return null;
      };
      render(<Failing />);
      await vi.waitFor(() =>
        expect(failed.at(-1)?.error).toBe('Failed to initialize PDF viewer engine: no wasm'),
      );
    }
  });
});
