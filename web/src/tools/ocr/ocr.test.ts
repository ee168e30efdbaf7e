import JSZip from 'jszip';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { formEntries } from '../../server/testReplies';
import { ocrLanguageForInterface, ocrLanguageName, ocrLanguageOptions, codesFromReply } from './languages';
import { OCR_LANGUAGES } from './languageTable';
import { ocrFailureText, ocrResponseHandler, OCR_NOT_INSTALLED } from './ocrReply';
import { ocrOperationConfig } from './operation';
import { defaultOcrParameters } from './parameters';

const scan = new File(['%PDF'], 'scan.pdf', { type: 'application/pdf' });

async function zipOf(entries: Record<string, string>): Promise<Blob> {
  const zip = new JSZip();
  Object.entries(entries).forEach(([name, text]) => zip.file(name, text));
  return zip.generateAsync({ type: 'blob' });
}

describe('OCR request', () => {
  it('sends one languages part per code and each option as a flag', () => {
    const form = ocrOperationConfig.buildFormData(
      { ...defaultOcrParameters, languages: ['eng', 'deu'], additionalOptions: ['sidecar', 'clean'] },
      scan,
    );
    expect(formEntries(form)).toEqual([
      ['languages', 'eng'],
      ['languages', 'deu'],
      ['ocrType', 'skip-text'],
      ['ocrRenderType', 'hocr'],
      ['sidecar', 'true'],
      ['deskew', 'false'],
      ['clean', 'true'],
      ['cleanFinal', 'false'],
      ['removeImagesAfter', 'false'],
      ['fileInput', '<scan.pdf>'],
    ]);
    expect(ocrOperationConfig.validateParams?.(defaultOcrParameters)).toBe(false);
  });
});

describe('OCR reply', () => {
  afterEach(() => vi.restoreAllMocks());

  it('a PDF reply becomes one file named as the input', async () => {
    const files = await ocrResponseHandler(new Blob(['%PDF-1.7 ocr']), [scan]);
    expect(files.map((file) => [file.name, file.type])).toEqual([['scan.pdf', 'application/pdf']]);
  });

  it('a ZIP with the PDF and its text gives both', async () => {
    const files = await ocrResponseHandler(await zipOf({ 'scan.pdf': '%PDF-1.7', 'scan.txt': 'words' }), [
      scan,
    ]);
    expect(files.map((file) => file.name).sort()).toEqual(['scan.pdf', 'scan.txt']);
  });

  it('a ZIP that yields nothing stays one archive named after the input', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const broken = new Blob(['PK\u0003\u0004 not really an archive']);
    const files = await ocrResponseHandler(broken, [new File(['%PDF'], 'q1.scan.pdf')]);
    expect(files.map((file) => [file.name, file.type])).toEqual([['ocr_q1.scan.zip', 'application/zip']]);
  });

  it.each<[string, string, string]>([
    [
      'the not-installed page',
      '<html><body><h1>Error</h1><p>OCR tools are not installed</p></body></html>',
      OCR_NOT_INSTALLED,
    ],
    [
      'an error page with a title, read as text',
      '<html><head><title>Bad &lt;b&gt;thing&lt;/b&gt;</title></head><body><img src=x onerror=alert(1)></body></html>',
      'OCR service error: Bad <b>thing</b>',
    ],
    [
      'an error page with a heading only',
      '<html><body><h2> Tesseract crashed </h2></body></html>',
      'OCR service error: Tesseract crashed',
    ],
    ['an exception text without title', 'java.lang.Exception: boom', 'OCR service error: Unknown error'],
    [
      'GIF bytes',
      'GIF89a\u0001\u0000\u0001\u0000',
      'Response is not a valid PDF. Header: "GIF89a\u0001\u0000"',
    ],
  ])('%s fails with the right text', async (_, body, message) => {
    await expect(ocrResponseHandler(new Blob([body]), [scan])).rejects.toThrow(message);
  });

  it('turns a batch whose input failed as not installed into the installation hint', () => {
    const batch = Object.assign(new Error('Failed to process all files: scan.pdf'), {
      failedInputs: [{ fileId: 'a', name: 'scan.pdf', error: OCR_NOT_INSTALLED }],
    });
    expect(ocrFailureText(batch, batch.message)).toBe(OCR_NOT_INSTALLED);
    expect(ocrFailureText(new Error('x'), '')).toBe('OCR operation failed');
  });
});

describe('OCR languages', () => {
  it('has a row for every code the server may offer, "osd" without browser languages', () => {
    expect(OCR_LANGUAGES).toHaveLength(134);
    expect(OCR_LANGUAGES.find((row) => row.code === 'osd')?.browserLanguages).toEqual([]);
  });

  it('drops duplicate codes and sorts by name in the interface language', () => {
    const codes = codesFromReply({ languages: ['fra', 'eng', 'deu', 'eng', 7] });
    expect(codes).toEqual(['fra', 'eng', 'deu']);
    expect(ocrLanguageOptions(codes, 'en').map((option) => option.label)).toEqual([
      'English',
      'French',
      'German',
    ]);
    expect(ocrLanguageOptions(codes, 'de').map((option) => option.value)).toEqual(['deu', 'eng', 'fra']);
    expect(codesFromReply(null)).toEqual([]);
  });

  it('names codes without a browser language by their own name', () => {
    expect(ocrLanguageName('osd', 'en')).toBe('Orientation and script detection module');
  });

  it.each<[string, string[], string | null]>([
    ['en-GB', ['deu', 'eng'], 'eng'],
    ['zh_TW', ['chi_sim', 'chi_tra'], 'chi_tra'],
    ['zh-CN', ['chi_tra', 'chi_sim'], 'chi_sim'],
    ['de-AT', ['eng', 'deu'], 'deu'],
    ['sr-Latn', ['srp', 'srp_latn'], 'srp_latn'],
    ['ja', ['eng'], null],
  ])('interface %s picks %s → %s', (language, codes, picked) => {
    expect(ocrLanguageForInterface(codes, language)).toBe(picked);
  });
});
