// @vitest-environment node
import { readFileSync } from 'node:fs';
import { PDFDocument } from 'pdf-lib';
import type { TFunction } from 'i18next';
import { describe, expect, it } from 'vitest';

import { classifySignature, endMessage, fileStatus, LABEL_ENGLISH, summarise } from './classify';
import { csvCell, validationCsv } from './csv';
import { validationJson } from './jsonReport';
import { validationReportPdf } from './reportPdf';
import { validateFiles, ValidationCancelled } from './runValidation';
import { readSignature, type FileValidation, type SignatureInfo } from './signatureResults';
import { reportTexts } from './statusTexts';

const GOOD = { valid: true, chainValid: true, trustValid: true, notExpired: true, revocationStatus: 'good' };
const sig = (patch: Record<string, unknown> = {}, index = 0): SignatureInfo =>
  readSignature({ ...GOOD, ...patch }, 'f', index);
const file = (
  signatures: SignatureInfo[],
  error: string | null = null,
  fileName = 'a.pdf',
): FileValidation => ({
  fileId: fileName,
  fileName,
  signatures,
  error,
  fileSize: 10,
  lastModified: 0,
});

describe('reading what the server reports', () => {
  it('reads missing checks as failed, missing coverage as covering and missing texts as empty', () => {
    expect(readSignature({}, 'file-1', 2)).toMatchObject({
      id: 'file-1-2',
      valid: false,
      chainValid: false,
      coversEntireDocument: true,
      revocationChecked: null,
      revocationStatus: null,
      signerName: '',
      keySize: null,
      keyUsages: [],
      errorMessage: null,
    });
    expect(readSignature({ coversEntireDocument: false }, 'f', 0).coversEntireDocument).toBe(false);
  });
});

describe('classifying a signature', () => {
  it.each([
    ['all checks pass', {}, 'valid', 'Valid', []],
    [
      'self-signed and untrusted',
      { selfSigned: true, trustValid: false, chainValid: false },
      'warning',
      'Valid, signer not verified',
      ['Self-signed - signer identity not verified'],
    ],
    [
      'untrusted chain',
      { chainValid: false, trustValid: false },
      'warning',
      'Valid, signer not verified',
      ['Certificate chain invalid', 'Certificate not trusted'],
    ],
    [
      'expired certificate',
      { notExpired: false },
      'warning',
      'Valid, signer not verified',
      ['Certificate expired'],
    ],
    [
      'revocation unknown',
      { revocationStatus: 'soft-fail' },
      'warning',
      'Valid, signer not verified',
      ['Certificate revocation status unknown'],
    ],
    ['revocation not checked, alone', { revocationStatus: 'not-checked' }, 'valid', 'Valid', []],
    ['revoked', { revocationStatus: 'revoked' }, 'invalid', 'Invalid', ['Certificate revoked']],
    [
      'not covering the whole document',
      { coversEntireDocument: false },
      'warning',
      'Modified after signing',
      ['Document modified after signing - content was added outside the signed area'],
    ],
    [
      'not covering and self-signed',
      { coversEntireDocument: false, selfSigned: true, trustValid: false },
      'warning',
      'Modified after signing',
      [
        'Self-signed - signer identity not verified',
        'Document modified after signing - content was added outside the signed area',
      ],
    ],
    [
      'cryptographic failure',
      { valid: false },
      'invalid',
      'Invalid',
      ['Signature cryptographic check failed'],
    ],
    ['an error message', { errorMessage: 'Bad ByteRange' }, 'invalid', 'Invalid', ['Bad ByteRange']],
  ])('%s', (_name, patch, verdict, label, problems) => {
    const judged = classifySignature(sig(patch));
    expect([judged.verdict, LABEL_ENGLISH[judged.label].long, judged.problems]).toEqual([
      verdict,
      label,
      problems,
    ]);
  });

  it('notes an unchecked revocation without counting it', () => {
    expect(classifySignature(sig({ revocationStatus: 'not-checked' })).notes).toEqual([
      'Revocation was not checked',
    ]);
  });

  it('gives the short labels', () => {
    expect(LABEL_ENGLISH[classifySignature(sig({ coversEntireDocument: false })).label].short).toBe(
      'Modified',
    );
    expect(LABEL_ENGLISH[classifySignature(sig({ trustValid: false })).label].short).toBe('Unverified');
  });
});

describe('file status and totals', () => {
  it.each([
    ['an error', file([sig()], 'boom'), 'invalid'],
    ['an invalid signature among valid ones', file([sig(), sig({ revocationStatus: 'revoked' })]), 'invalid'],
    ['a warning', file([sig(), sig({ trustValid: false })]), 'warning'],
    ['no signatures', file([]), 'noSignatures'],
    ['only valid signatures', file([sig(), sig()]), 'valid'],
  ])('%s', (_name, value, expected) => {
    expect(fileStatus(value)).toBe(expected);
  });

  it('counts files, signatures and verdicts', () => {
    const results = [file([sig(), sig({ trustValid: false })]), file([sig({ valid: false })]), file([])];
    expect(summarise(results)).toEqual({ files: 3, signatures: 3, valid: 1, warning: 1, invalid: 1 });
  });

  it.each([
    ['one failed and one unsigned', [file([], 'boom'), file([])], 'someFailed'],
    ['two failed', [file([], 'a'), file([], 'b')], 'allFailed'],
    ['none failed', [file([sig()]), file([])], null],
  ])('ends with the text for %s', (_name, results, expected) => {
    expect(endMessage(results)).toBe(expected);
  });
});

describe('CSV', () => {
  const header =
    'fileName,signatureIndex,valid,chainValid,trustValid,notExpired,revocationChecked,revocationStatus,signerName,signatureDate,reason,location,issuerDN,subjectDN,serialNumber,validFrom,validUntil,signatureAlgorithm,keySize,version,keyUsages,selfSigned,errorMessage';

  it('writes the header and one row per signature, ending lines with CR LF', () => {
    const signature = sig({
      signerName: 'Ada',
      keySize: 2048,
      keyUsages: ['digitalSignature', 'nonRepudiation'],
      revocationChecked: true,
      issuerDN: 'CN=Test CA, O=Example',
    });
    const text = validationCsv([file([signature], null, 'doc.pdf')]);
    const lines = text.split('\r\n');
    expect(lines[0]).toBe(header);
    expect(lines[1]).toBe(
      'doc.pdf,1,true,true,true,true,true,good,Ada,,,,"CN=Test CA, O=Example",,,,,,2048,,"digitalSignature; nonRepudiation",false,',
    );
    expect(lines[2]).toBe('');
    expect(text.endsWith('\r\n')).toBe(true);
  });

  it('writes a file without signatures as its name and error', () => {
    const line = validationCsv([file([], 'no reply', 'x.pdf')]).split('\r\n')[1]!;
    expect(line).toBe(`x.pdf${','.repeat(22)}no reply`);
  });

  it('uses the file error for a signature without its own', () => {
    const line = validationCsv([file([sig({ valid: false })], 'partial')]).split('\r\n')[1]!;
    expect(line.endsWith(',partial')).toBe(true);
  });

  it.each([
    ['plain', 'plain'],
    ['a, b', '"a, b"'],
    ['say "hi"', '"say ""hi"""'],
    ['one;two', '"one;two"'],
    ['line\r\nbreak\nhere', 'line break here'],
    ['=HYPERLINK("http://x")', `"'=HYPERLINK(""http://x"")"`],
    ['+1', "'+1"],
    ['-2', "'-2"],
    ['@SUM(A1)', "'@SUM(A1)"],
    ['\tcmd', "'\tcmd"],
    ['\rcmd', "' cmd"],
    [true, 'true'],
    [false, 'false'],
    [null, ''],
    [4096, '4096'],
  ])('cell %j → %s', (value, expected) => {
    expect(csvCell(value)).toBe(expected);
  });
});

describe('the validation run', () => {
  const input = (name: string) => ({ fileId: name, file: new File(['%PDF'], name) });

  it('keeps going after a failing file and gives it an empty list and its error', async () => {
    const post = (value: File) =>
      value.name === 'bad.pdf'
        ? Promise.reject(new Error('broken'))
        : Promise.resolve([{ ...GOOD, signerName: 'Ada' }]);
    const results = await validateFiles(
      [input('bad.pdf'), input('good.pdf')],
      null,
      post,
      () => false,
      (error) => Promise.resolve((error as Error).message),
    );
    expect(results.map((result) => [result.fileName, result.error, result.signatures.length])).toEqual([
      ['bad.pdf', 'broken', 0],
      ['good.pdf', null, 1],
    ]);
  });

  it('stops before the next file once cancelled', async () => {
    let cancelled = false;
    const posted: string[] = [];
    const post = (value: File) => {
      posted.push(value.name);
      cancelled = true;
      return Promise.resolve([]);
    };
    await expect(
      validateFiles(
        [input('a.pdf'), input('b.pdf')],
        null,
        post,
        () => cancelled,
        () => Promise.resolve(''),
      ),
    ).rejects.toBeInstanceOf(ValidationCancelled);
    expect(posted).toEqual(['a.pdf']);
  });
});

const TEXTS = reportTexts(((_key: string, fallback: string) => fallback) as unknown as TFunction);

describe('reports', () => {
  const results = [
    file([sig({ signerName: 'Анна Петрова' }), sig({ revocationStatus: 'revoked' }, 1)], null, 'signed.pdf'),
    file([], 'boom', 'broken.pdf'),
  ];

  it('indents the JSON by two spaces and adds each file’s status', () => {
    const text = validationJson(results, () => ({ thumbnail: 'data:x', createdLabel: 'today' }), new Date(0));
    expect(text.startsWith('[\n  {\n    "fileId"')).toBe(true);
    const parsed = JSON.parse(text) as Array<Record<string, unknown>>;
    expect(parsed.map((entry) => entry.status)).toEqual(['Invalid', 'Invalid']);
    expect(parsed[0]).toMatchObject({
      thumbnail: 'data:x',
      createdLabel: 'today',
      generatedAt: '1970-01-01T00:00:00.000Z',
    });
  });

  it('builds the PDF report with a Cyrillic signer name in the served face', async () => {
    const font = new Uint8Array(readFileSync('/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf'));
    const bytes = await validationReportPdf(results, font, TEXTS, new Date(0));
    const document = await PDFDocument.load(bytes);
    expect(document.getTitle()).toBe('Signature Validation Report');
    expect(document.getPageCount()).toBeGreaterThanOrEqual(1);
  });

  it('still builds the report when the face cannot be loaded', async () => {
    const bytes = await validationReportPdf(results, null, TEXTS, new Date(0));
    expect((await PDFDocument.load(bytes)).getPageCount()).toBeGreaterThanOrEqual(1);
  });
});
