// @vitest-environment node
import type { AxiosAdapter } from 'axios';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { httpClient } from '../../server/httpClient';
import { resetBackendStatusForTests, setBackendStatus } from '../../server/backendStatus';
import { resetHttpErrorStateForTests } from '../../server/handleHttpError';
import { formEntries as fields, replyInTurn, replyWith } from '../../server/testReplies';
import { endpointKeyFor, endpointPathFor, isOfficeConversion } from './formats';
import { convertEndpointName, defaultConvertParameters, type ConvertParameters } from './parameters';
import { convertProcessor, fallbackOutputName, sendsOneRequest } from './processor';
import { buildConvertFormData, parseAltTextLines } from './requestFields';
import { detectPair, matchesSource } from './smartDetection';

const pair = (from: string, to: string, change: Partial<ConvertParameters> = {}): ConvertParameters => ({
  ...defaultConvertParameters,
  fromExtension: from,
  toExtension: to,
  ...change,
});

const file = (name: string) => new File(['data'], name);
const input = (fileId: string, name: string) => ({ fileId, file: file(name) });

describe('convert pairs', () => {
  it.each<[string, string, string | null, string | null]>([
    ['pdf', 'png', 'pdf-to-img', '/api/v1/convert/pdf/img'],
    ['pdf', 'odt', 'pdf-to-word', '/api/v1/convert/pdf/word'],
    ['pdf', 'rtf', 'pdf-to-text', '/api/v1/convert/pdf/text'],
    ['pdf', 'pdfa', 'pdf-to-pdfa', '/api/v1/convert/pdf/pdfa'],
    ['pdf', 'pdfx', 'pdf-to-pdfa', '/api/v1/convert/pdf/pdfa'],
    ['pdf', 'pdfua', 'pdf-to-ua', '/api/v1/convert/pdf/ua'],
    ['pdf', 'azw3', 'pdf-to-epub', '/api/v1/convert/pdf/epub'],
    ['docx', 'pdf', 'file-to-pdf', '/api/v1/convert/file/pdf'],
    ['jpg', 'pdf', 'img-to-pdf', '/api/v1/convert/img/pdf'],
    ['image', 'pdf', 'img-to-pdf', '/api/v1/convert/img/pdf'],
    ['zip', 'pdf', 'html-to-pdf', '/api/v1/convert/html/pdf'],
    ['msg', 'pdf', 'eml-to-pdf', '/api/v1/convert/eml/pdf'],
    ['fb2', 'pdf', 'ebook-to-pdf', '/api/v1/convert/ebook/pdf'],
    ['file-xyz', 'pdf', 'file-to-pdf', '/api/v1/convert/file/pdf'],
    ['docx', 'png', null, null],
    ['pdf', 'pdf', null, null],
    ['', 'pdf', null, null],
  ])('%s → %s uses %s at %s', (from, to, key, path) => {
    expect(endpointKeyFor(from, to)).toBe(key);
    expect(endpointPathFor(from, to)).toBe(path);
  });

  it('names the endpoint key of the smart detection before the pair', () => {
    expect(
      convertEndpointName(pair('any', 'pdf', { isSmartDetection: true, smartDetectionType: 'mixed' })),
    ).toBe('file-to-pdf');
    expect(
      convertEndpointName(pair('html', 'pdf', { isSmartDetection: true, smartDetectionType: 'web' })),
    ).toBe('html-to-pdf');
    expect(convertEndpointName(pair('pdf', 'docx'))).toBe('pdf-to-word');
  });

  it.each<[string, string, boolean]>([
    ['docx', 'pdf', true],
    ['csv', 'pdf', true],
    ['pdf', 'xlsx', true],
    ['pdf', 'rtf', true],
    ['pdf', 'csv', false],
    ['png', 'pdf', false],
    ['html', 'pdf', false],
  ])('the office switch applies to %s → %s: %s', (from, to, office) => {
    expect(isOfficeConversion(from, to)).toBe(office);
  });
});

describe('convert request fields', () => {
  it.each<[string, ConvertParameters, Array<[string, string]>]>([
    [
      'pdf to an image',
      pair('pdf', 'png'),
      [
        ['imageFormat', 'png'],
        ['colorType', 'color'],
        ['dpi', '300'],
        ['singleOrMultiple', 'multiple'],
      ],
    ],
    ['pdf to word', pair('pdf', 'docx'), [['outputFormat', 'docx']]],
    [
      'images to pdf',
      pair('png', 'pdf'),
      [
        ['fitOption', 'maintainAspectRatio'],
        ['colorType', 'color'],
        ['autoRotate', 'true'],
      ],
    ],
    ['svg to pdf', pair('svg', 'pdf'), [['combineIntoSinglePdf', 'true']]],
    ['html to pdf', pair('html', 'pdf'), [['zoom', '1']]],
    [
      'email to pdf',
      pair('eml', 'pdf'),
      [
        ['includeAttachments', 'true'],
        ['maxAttachmentSizeMB', '10'],
        ['downloadHtml', 'false'],
        ['includeAllRecipients', 'false'],
      ],
    ],
    [
      'pdf to pdfa',
      pair('pdf', 'pdfa'),
      [
        ['outputFormat', 'pdfa-2b'],
        ['strict', 'false'],
      ],
    ],
    ['pdf to pdfx', pair('pdf', 'pdfx'), [['outputFormat', 'pdfx']]],
    [
      'pdf to pdfua, blank title and descriptions left out',
      pair('pdf', 'pdfua', {
        pdfUaOptions: { ...defaultConvertParameters.pdfUaOptions, title: '  ', altText: '' },
      }),
      [
        ['profile', 'ua1'],
        ['language', 'en-GB'],
        ['overrideLanguage', 'false'],
        ['embedFonts', 'true'],
      ],
    ],
    [
      'pdf to pdfua, title and descriptions trimmed',
      pair('pdf', 'pdfua', {
        pdfUaOptions: {
          ...defaultConvertParameters.pdfUaOptions,
          title: ' Report ',
          altText: ' f1=Chart \n',
        },
      }),
      [
        ['profile', 'ua1'],
        ['language', 'en-GB'],
        ['overrideLanguage', 'false'],
        ['embedFonts', 'true'],
        ['title', 'Report'],
        ['altText', 'f1=Chart'],
      ],
    ],
    ['pdf to xlsx', pair('pdf', 'xlsx'), [['pageNumbers', 'all']]],
    ['cbr to pdf', pair('cbr', 'pdf'), [['optimizeForEbook', 'false']]],
    ['pdf to cbz', pair('pdf', 'cbz'), [['dpi', '150']]],
    [
      'epub to pdf',
      pair('epub', 'pdf'),
      [
        ['embedAllFonts', 'false'],
        ['includeTableOfContents', 'false'],
        ['includePageNumbers', 'false'],
        ['optimizeForEbook', 'false'],
      ],
    ],
    [
      'pdf to azw3',
      pair('pdf', 'azw3'),
      [
        ['detectChapters', 'true'],
        ['targetDevice', 'TABLET_PHONE_IMAGES'],
        ['outputFormat', 'AZW3'],
      ],
    ],
    ['markdown to pdf', pair('md', 'pdf'), []],
    [
      'docx to pdf with the office switch set',
      pair('docx', 'pdf', { useTarnwellOfficeConvert: false }),
      [['useTarnwellOfficeConvert', 'false']],
    ],
    [
      'pdf to text with the office switch set',
      pair('pdf', 'txt', { useTarnwellOfficeConvert: true }),
      [
        ['useTarnwellOfficeConvert', 'true'],
        ['outputFormat', 'txt'],
      ],
    ],
    [
      'html to pdf ignores the office switch',
      pair('html', 'pdf', { useTarnwellOfficeConvert: true }),
      [['zoom', '1']],
    ],
  ])('%s', (_, parameters, expected) => {
    const form = buildConvertFormData(parameters, [file('a.x'), file('b.x')]);
    expect(fields(form)).toEqual([['fileInput', '<a.x>'], ['fileInput', '<b.x>'], ...expected]);
  });

  it('keeps only description lines with an id and a text', () => {
    expect(parseAltTextLines('f1=A chart\nno equals\n=orphan\nf2=  \n f3 = Map ')).toEqual([
      { id: 'f1', text: 'A chart' },
      { id: 'f3', text: 'Map' },
    ]);
  });
});

describe('convert request grouping and names', () => {
  it.each<[string, ConvertParameters, number, boolean]>([
    ['three PNG combined', pair('png', 'pdf'), 3, true],
    [
      'images by smart detection',
      pair('image', 'pdf', { isSmartDetection: true, smartDetectionType: 'images' }),
      2,
      true,
    ],
    ['SVGs combined', pair('svg', 'pdf'), 2, true],
    [
      'PNGs not combined',
      pair('png', 'pdf', {
        imageOptions: { ...defaultConvertParameters.imageOptions, combineImages: false },
      }),
      3,
      false,
    ],
    ['one PNG', pair('png', 'pdf'), 1, false],
    ['DOCX files', pair('docx', 'pdf'), 3, false],
    ['markdown files', pair('md', 'pdf'), 2, false],
    ['pdf to markdown', pair('pdf', 'md'), 2, false],
    ['mixed files', pair('any', 'pdf', { isSmartDetection: true, smartDetectionType: 'mixed' }), 2, false],
  ])('%s: one request is %s', (_, parameters, count, one) => {
    expect(sendsOneRequest(parameters, count)).toBe(one);
  });

  it.each<[string, string, string]>([
    ['q1.report.docx', 'pdf', 'q1.report.pdf'],
    ['a.v1.docx', 'pdf', 'a.v1.pdf'],
    ['scan.pdf', 'pdfa', 'scan.pdf'],
    ['scan.pdf', 'pdfua', 'scan.pdf'],
    ['notes', 'pdf', 'notes.pdf'],
    ['.hidden', 'pdf', '.hidden.pdf'],
    ['deck.pdf', 'pptx', 'deck.pptx'],
  ])('%s to %s falls back to %s', (name, target, expected) => {
    expect(fallbackOutputName(name, target)).toBe(expected);
  });
});

describe('convert smart detection', () => {
  it.each<[string, string[], string, Partial<ConvertParameters>]>([
    ['no files', [], 'pdf', { fromExtension: '', toExtension: '', isSmartDetection: false }],
    ['one pdf keeps an allowed target', ['a.PDF'], 'docx', { fromExtension: 'pdf', toExtension: 'docx' }],
    ['one pdf drops a target no longer allowed', ['a.pdf'], 'pdf', { fromExtension: 'pdf', toExtension: '' }],
    ['one jpeg reads as jpg', ['a.jpeg'], '', { fromExtension: 'jpg', toExtension: 'pdf' }],
    ['an unknown extension', ['a.xyz'], '', { fromExtension: 'file-xyz', toExtension: 'pdf' }],
    ['no extension', ['README'], '', { fromExtension: 'any', toExtension: 'pdf' }],
    ['several of one unknown extension', ['a.xyz', 'b.XYZ'], '', { fromExtension: 'file-xyz' }],
    [
      'png and jpg',
      ['a.png', 'b.jpg'],
      '',
      { fromExtension: 'image', toExtension: 'pdf', isSmartDetection: true, smartDetectionType: 'images' },
    ],
    [
      'html and zip',
      ['a.html', 'b.zip'],
      '',
      { fromExtension: 'html', toExtension: 'pdf', isSmartDetection: true, smartDetectionType: 'web' },
    ],
    [
      'png and html',
      ['a.png', 'b.html'],
      'docx',
      { fromExtension: 'any', toExtension: 'pdf', isSmartDetection: true, smartDetectionType: 'mixed' },
    ],
  ])('%s', (_, names, target, expected) => {
    expect(detectPair(names, target)).toMatchObject(expected);
  });

  it('mixed detection posts to the file path', () => {
    const detected = detectPair(['a.png', 'b.html'], '');
    expect(endpointPathFor(detected.fromExtension, detected.toExtension)).toBe('/api/v1/convert/file/pdf');
  });

  it.each<[string, string, boolean]>([
    ['a.png', 'image', true],
    ['a.docx', 'image', false],
    ['a.docx', 'any', true],
    ['a.JPEG', 'jpg', true],
    ['a.xyz', 'file-xyz', true],
    ['a.pdf', 'docx', false],
  ])('%s is selected by source %s: %s', (name, source, selected) => {
    expect(matchesSource(name, source)).toBe(selected);
  });
});

describe('convert run', () => {
  const original = httpClient.defaults.adapter;
  let sent: Array<{ url: string; files: string[] }>;

  beforeEach(() => {
    resetHttpErrorStateForTests();
    setBackendStatus({ status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null });
    sent = [];
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => {
    httpClient.defaults.adapter = original;
    resetBackendStatusForTests();
    vi.restoreAllMocks();
  });

  function answer(...adapters: AxiosAdapter[]) {
    const inTurn = replyInTurn(...adapters);
    httpClient.defaults.adapter = (config) => {
      const form = config.data as FormData;
      sent.push({
        url: config.url ?? '',
        files: form.getAll('fileInput').map((part) => (part as File).name),
      });
      return inTurn(config);
    };
  }
  const pdf = (headers: Record<string, string> = {}) =>
    replyWith(200, new Blob(['%PDF-1.7'], { type: 'application/pdf' }), headers);

  it('sends three DOCX files as three requests, each output naming its input', async () => {
    answer(pdf(), pdf(), pdf());
    const result = await convertProcessor(pair('docx', 'pdf'), [
      input('a', 'a.v1.docx'),
      input('b', 'a.v2.docx'),
      input('c', 'c.docx'),
    ]);
    expect(sent.map((request) => request.files)).toEqual([['a.v1.docx'], ['a.v2.docx'], ['c.docx']]);
    expect(result.consumedAllInputs).toBe(false);
    expect(result.files.map((output) => [output.file.name, output.sourceFileId])).toEqual([
      ['a.v1.pdf', 'a'],
      ['a.v2.pdf', 'b'],
      ['c.pdf', 'c'],
    ]);
  });

  it('sends three PNG files combined in one request that consumes them all', async () => {
    answer(pdf());
    const result = await convertProcessor(pair('png', 'pdf'), [
      input('a', 'a.png'),
      input('b', 'b.png'),
      input('c', 'c.png'),
    ]);
    expect(sent).toEqual([{ url: '/api/v1/convert/img/pdf', files: ['a.png', 'b.png', 'c.png'] }]);
    expect(result.consumedAllInputs).toBe(true);
    expect(result.files.map((output) => output.file.name)).toEqual(['converted_files.pdf']);
  });

  it('posts pdfx to the PDF/A path and takes a name the server gives, made safe', async () => {
    answer(pdf({ 'content-disposition': 'attachment; filename="../../etc/out.pdf"' }));
    const result = await convertProcessor(pair('pdf', 'pdfx'), [input('a', 'a.pdf')]);
    expect(sent[0]!.url).toBe('/api/v1/convert/pdf/pdfa');
    expect(result.files[0]!.file.name).toBe('out.pdf');
    expect(result.files[0]!.sourceFileId).toBe('a');
  });

  it('skips a failing file and fails the run with the server text when every file fails', async () => {
    answer(pdf(), replyWith(500, new Blob(['broken'])), pdf());
    const partial = await convertProcessor(pair('pdf', 'pdfa'), [
      input('a', 'a.pdf'),
      input('b', 'b.pdf'),
      input('c', 'c.pdf'),
    ]);
    expect(partial.files.map((output) => output.sourceFileId)).toEqual(['a', 'c']);

    answer(replyWith(500, new Blob(['{"message":"no converter"}'], { type: 'application/json' })));
    await expect(
      convertProcessor(pair('pdf', 'pdfa'), [input('a', 'a.pdf'), input('b', 'b.pdf')]),
    ).rejects.toThrow('no converter');
  });

  it('refuses a pair without a path before sending anything', async () => {
    answer(pdf());
    await expect(convertProcessor(pair('docx', 'png'), [input('a', 'a.docx')])).rejects.toThrow(
      'Unsupported conversion format',
    );
    expect(sent).toEqual([]);
  });

  it('drops the image descriptions when several files go out', async () => {
    const alt: string[] = [];
    httpClient.defaults.adapter = (config) => {
      alt.push(String((config.data as FormData).get('altText')));
      return pdf()(config);
    };
    const withAlt = pair('pdf', 'pdfua', {
      pdfUaOptions: { ...defaultConvertParameters.pdfUaOptions, altText: 'f1=Chart' },
    });
    await convertProcessor(withAlt, [input('a', 'a.pdf')]);
    await convertProcessor(withAlt, [input('a', 'a.pdf'), input('b', 'b.pdf')]);
    expect(alt).toEqual(['f1=Chart', 'null', 'null']);
  });
});
