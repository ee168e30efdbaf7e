// Read Aloud in Chromium with a speech engine the test drives: word boundaries move the
// highlight over the spoken text, the end of a page goes on to the next one, and Stop
// silences the engine.
import { PDFDocument, StandardFonts } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { viewerRig } from './support/viewerRig';
import { base64 } from './viewerFixtures';

const rig = viewerRig();
const POLL = { timeout: 15_000 };

/** Two pages: "Alpha" and "Omega" far apart on the first, "Gamma" on the second. */
async function twoPagePdf(): Promise<Uint8Array> {
  const document = await PDFDocument.create();
  const font = await document.embedFont(StandardFonts.Helvetica);
  const first = document.addPage([400, 400]);
  first.drawText('Alpha', { x: 40, y: 340, size: 24, font });
  first.drawText('Omega', { x: 240, y: 60, size: 24, font });
  document.addPage([400, 400]).drawText('Gamma', { x: 40, y: 340, size: 24, font });
  return document.save();
}

/** A speech engine that speaks nothing: it keeps each utterance and lets the test fire its events. */
function installFakeSpeech() {
  class FakeUtterance {
    rate = 1;
    lang = '';
    voice: unknown = null;
    onboundary: ((event: { charIndex: number; name: string }) => void) | null = null;
    onend: (() => void) | null = null;
    onerror: ((event: { error: string }) => void) | null = null;
    constructor(readonly text: string) {}
  }
  const spoken: FakeUtterance[] = [];
  let cancels = 0;
  const voices = [{ name: 'Test voice', lang: 'en-US', default: true, localService: true, voiceURI: 'test' }];
  const synthesis = Object.assign(new EventTarget(), {
    speaking: false,
    pending: false,
    paused: false,
    getVoices: () => voices,
    speak: (utterance: FakeUtterance) => spoken.push(utterance),
    cancel: () => {
      cancels += 1;
    },
    pause: () => undefined,
    resume: () => undefined,
  });
  Object.defineProperty(window, 'speechSynthesis', { value: synthesis, configurable: true });
  Object.defineProperty(window, 'SpeechSynthesisUtterance', { value: FakeUtterance, configurable: true });
  Object.assign(window, {
    __speech: {
      texts: () => spoken.map((utterance) => utterance.text),
      cancels: () => cancels,
      /** A word boundary at the first place `word` occurs in the last utterance. */
      boundary: (word: string) => {
        const last = spoken.at(-1)!;
        last.onboundary?.({ charIndex: last.text.indexOf(word), name: 'word' });
      },
      end: () => spoken.at(-1)!.onend?.(),
    },
  });
}

interface SpeechControl {
  texts(): string[];
  cancels(): number;
  boundary(word: string): void;
  end(): void;
}

declare global {
  interface Window {
    __speech?: SpeechControl;
  }
}

const spokenTexts = (page: Page) => page.evaluate(() => window.__speech!.texts());
const cancels = (page: Page) => page.evaluate(() => window.__speech!.cancels());
const boundary = (page: Page, word: string) => page.evaluate((at) => window.__speech!.boundary(at), word);
const endOfUtterance = (page: Page) => page.evaluate(() => window.__speech!.end());

/** The highlight's page and its place on that page, or null when none shows. */
const mark = (page: Page) =>
  page.evaluate(() => {
    const element = document.querySelector<HTMLElement>('[data-testid="read-aloud-mark"]');
    if (!element) return null;
    const pageBox = element.closest<HTMLElement>('.vq-page')!;
    const outer = pageBox.getBoundingClientRect();
    const box = element.getBoundingClientRect();
    return {
      page: Number(pageBox.dataset.pageIndex),
      x: (box.left - outer.left) / outer.width,
      y: (box.top - outer.top) / outer.height,
    };
  });

describe('read aloud in Chromium', { timeout: 90_000 }, () => {
  it('follows word boundaries with the highlight and goes on to the next page', async () => {
    const page = await rig.open('spoken.pdf', base64(await twoPagePdf()), (opening) => {
      void opening.addInitScript(installFakeSpeech);
    });
    await page.locator('button[aria-label="Read Aloud"]').click();
    await page.getByRole('button', { name: 'Start reading' }).click();
    await expect.poll(() => spokenTexts(page), POLL).toHaveLength(1);
    const [first] = await spokenTexts(page);
    expect(first).toMatch(/Alpha.*Omega/s);

    await boundary(page, 'Alpha');
    await expect.poll(() => mark(page), POLL).toMatchObject({ page: 0 });
    const alpha = (await mark(page))!;
    expect(alpha.x).toBeLessThan(0.2);
    expect(alpha.y).toBeLessThan(0.2);
    await boundary(page, 'Omega');
    await expect.poll(async () => (await mark(page))?.x ?? 0, POLL).toBeGreaterThan(0.5);
    expect((await mark(page))!.y).toBeGreaterThan(0.7);

    await endOfUtterance(page);
    await expect.poll(() => spokenTexts(page), POLL).toHaveLength(2);
    expect((await spokenTexts(page))[1]).toContain('Gamma');
    await boundary(page, 'Gamma');
    await expect.poll(() => mark(page), POLL).toMatchObject({ page: 1 });

    const cancelsBefore = await cancels(page);
    await page.getByRole('button', { name: 'Stop reading' }).click();
    await page.getByRole('button', { name: 'Start reading' }).waitFor();
    expect(await cancels(page)).toBeGreaterThan(cancelsBefore);
    await expect.poll(() => mark(page), POLL).toBeNull();
    await page.context().close();
  });
});
