// The application as it ships on Linux: the shell finds no processing server to start.
import { PDFDocument, StandardFonts } from 'pdf-lib';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openPage, startSession, type Session } from './support/browser';
import { blankPdf } from './support/toolRig';

// Rendering and comparing pages on a loaded machine takes a while.
const LIMIT_MS = 120_000;
const NOT_INSTALLED = 'This tool needs the PDF processing server, which is not installed.';
let session: Session;

beforeAll(async () => {
  session = await startSession();
});
afterAll(async () => {
  await session?.close();
});

/** A one-page PDF with one line of text, base64. */
async function textPdf(line: string): Promise<string> {
  const document = await PDFDocument.create();
  const font = await document.embedFont(StandardFonts.Helvetica);
  document.addPage([400, 300]).drawText(line, { x: 30, y: 250, size: 16, font });
  return Buffer.from(await document.save()).toString('base64');
}

async function openWithoutServer(address: string, files: Record<string, string>): Promise<Page> {
  const page = await openPage(session, {
    bridge: {
      // The shell's answer when nothing is installed beside it.
      responses: { start_backend: { error: 'No backend JAR found in libs directory.' } },
      files,
      openedFiles: Object.keys(files),
    },
  });
  page.setDefaultTimeout(LIMIT_MS);
  await page.goto(`${session.baseUrl}${address}`);
  return page;
}

describe('without a processing server', () => {
  it(
    'compares two PDFs in the page',
    async () => {
      const page = await openWithoutServer('/compare', {
        '/home/u/original.pdf': await textPdf('The budget is fixed at forty units.'),
        '/home/u/edited.pdf': await textPdf('The budget is fixed at fifty units.'),
      });
      await page.waitForFunction(() => {
        const value = (id: string) =>
          document.querySelector<HTMLInputElement>(`[data-testid="${id}"]`)?.value;
        return (
          value('compare-base-slot') === 'original.pdf' && value('compare-comparison-slot') === 'edited.pdf'
        );
      });
      await page.waitForFunction(
        () => document.querySelector<HTMLButtonElement>('[data-testid="compare-run"]')?.disabled === false,
      );
      await page.getByTestId('compare-run').click();
      await page.waitForFunction(
        () =>
          document.querySelector('[data-testid="compare-status"]')?.getAttribute('data-status') ===
          'complete',
      );
      expect(await page.getByTestId('compare-error').count()).toBe(0);
      await page.getByTestId('compare-text-view').waitFor();
      await page.context().close();
    },
    LIMIT_MS,
  );

  it(
    'marks Compress as needing the server in the picker, and its run button says why in one tooltip',
    async () => {
      const page = await openWithoutServer('/compress', { '/home/u/a.pdf': await blankPdf('a') });
      const button = page.getByTestId('compress-submit');
      await page.waitForFunction(
        () =>
          document.querySelector('[data-disabled-reason="backend"] [data-testid="compress-submit"]') !== null,
      );
      expect(await button.isDisabled()).toBe(true);
      expect(await button.getAttribute('title')).toBeNull();
      await button.locator('xpath=..').hover();
      await page.getByRole('tooltip').filter({ hasText: NOT_INSTALLED }).waitFor();
      expect(await page.getByText(NOT_INSTALLED, { exact: true }).filter({ visible: true }).count()).toBe(1);

      await page.goto(`${session.baseUrl}/`);
      const row = page.locator('.vq-tool-row[data-tool-id="compress"]');
      await row.waitFor();
      expect(await row.getAttribute('data-unavailable')).toBe('serverNotInstalled');
      expect(
        await page.locator('.vq-tool-row[data-tool-id="compare"]').getAttribute('data-unavailable'),
      ).toBeNull();
      await page.context().close();
    },
    LIMIT_MS,
  );
});
