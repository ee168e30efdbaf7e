import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument } from 'pdf-lib';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { openPage, startSession, type Session } from './support/browser';
import { standinBinary, startStandin, type StandinServer } from './support/standinServer';

const binary = standinBinary();
let session: Session;
let standin: StandinServer;
let folder: string;

const GOOD = { valid: true, chainValid: true, trustValid: true, notExpired: true, revocationStatus: 'good' };

beforeAll(async () => {
  // Without the stand-in these checks would prove nothing: fail, never skip.
  if (!binary) throw new Error('The stand-in server binary is missing; build it or set VQ_STANDIN_BINARY');
  session = await startSession();
  folder = mkdtempSync(join(tmpdir(), 'vq-validation-'));
  const fixtures = join(folder, 'fixtures.json');
  writeFileSync(
    fixtures,
    JSON.stringify({
      signatureValidation: {
        'valid.pdf': [{ ...GOOD, signerName: 'Анна Петрова', reason: 'Approved' }],
        'revoked.pdf': [{ ...GOOD, signerName: 'Bob, Jr.', revocationStatus: 'revoked' }],
      },
    }),
  );
  standin = await startStandin(binary, new URL(session.baseUrl).origin, [], {
    VQ_STANDIN_FIXTURES: fixtures,
  });
});
afterAll(async () => {
  await standin?.close();
  await session?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

async function onePagePdf(): Promise<string> {
  const document = await PDFDocument.create();
  document.addPage([300, 300]);
  return Buffer.from(await document.save()).toString('base64');
}

async function download(page: Page, testId: string): Promise<{ name: string; bytes: Buffer }> {
  const [file] = await Promise.all([page.waitForEvent('download'), page.getByTestId(testId).click()]);
  const path = join(folder, file.suggestedFilename());
  await file.saveAs(path);
  return { name: file.suggestedFilename(), bytes: readFileSync(path) };
}

async function pdfText(bytes: Buffer): Promise<string[]> {
  const document = await getDocument({ data: new Uint8Array(bytes), useSystemFonts: false }).promise;
  const pages: string[] = [];
  for (let number = 1; number <= document.numPages; number++) {
    const content = await (await document.getPage(number)).getTextContent();
    pages.push(content.items.map((item) => ('str' in item ? item.str : '')).join(' '));
  }
  await document.destroy();
  return pages;
}

describe('validating signatures in Chromium', () => {
  it('judges a valid and a revoked file and offers JSON, CSV and a readable PDF report', async () => {
    const pdf = await onePagePdf();
    const page = await openPage(session, {
      bridge: {
        responses: { start_backend: { value: 'Backend started' }, get_backend_port: { value: standin.port } },
        files: { '/tmp/valid.pdf': pdf, '/tmp/revoked.pdf': pdf },
        openedFiles: ['/tmp/valid.pdf', '/tmp/revoked.pdf'],
      },
    });
    await page.goto(`${session.baseUrl}/validate-signature`);
    const submit = page.getByTestId('validateSignature-submit');
    await expect.poll(() => submit.isEnabled(), { timeout: 20_000 }).toBe(true);
    await submit.click();
    const results = page.getByTestId('validation-results');
    await results.waitFor({ timeout: 20_000 });

    const statuses = await page
      .getByTestId('validation-file')
      .evaluateAll((cards) => cards.map((card) => card.getAttribute('data-status')));
    expect(statuses.sort()).toEqual(['invalid', 'valid']);
    const summary = await results.textContent();
    expect(summary).toContain('2 files evaluated');
    expect(summary).toContain('2 signatures detected');
    expect(summary).toContain('1 fully valid');
    expect(summary).toContain('1 invalid');

    const json = await download(page, 'validation-download-json');
    expect(json.name).toBe('signature-validation.json');
    const parsed = JSON.parse(json.bytes.toString('utf8')) as Array<{ fileName: string; status: string }>;
    expect(parsed.map((file) => [file.fileName, file.status]).sort()).toEqual([
      ['revoked.pdf', 'Invalid'],
      ['valid.pdf', 'Valid'],
    ]);

    const csv = await download(page, 'validation-download-csv');
    expect(csv.name).toBe('signature-validation.csv');
    const lines = csv.bytes.toString('utf8').split('\r\n');
    expect(lines[0]!.startsWith('fileName,signatureIndex,valid,')).toBe(true);
    expect(lines.some((line) => line.includes('"Bob, Jr."') && line.includes(',revoked,'))).toBe(true);

    const report = await download(page, 'validation-download-pdf');
    expect(report.name).toBe('signature-validation-report.pdf');
    const text = await pdfText(report.bytes);
    expect(text.join(' ')).toContain('Signature Validation Report');
    expect(text.join(' ')).toContain('Анна Петрова');
    text.forEach((pageText, index) => {
      expect(pageText).toContain(`${index + 1} / ${text.length}`);
      expect(pageText).toContain('Validated via Vasten Quire');
    });
    await page.close();
  }, 60_000);
});
