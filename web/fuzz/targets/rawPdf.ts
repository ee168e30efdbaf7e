import { zlibSync } from 'fflate';

import { incrementalUpdate } from '../../src/textEditor/pdfRaw/incrementalWriter';
import { parseRawIndex } from '../../src/textEditor/pdfRaw/rawIndex';
import { MAX_INFLATED_STREAM } from '../../src/textEditor/pdfRaw/streams';
import { readXrefChain } from '../../src/textEditor/pdfRaw/xrefChain';
import { buildPdf } from '../../src/textEditor/testing/buildPdf';
import { fixtureFiles } from '../seeds';
import { encode, expectThat, type FuzzTarget } from '../target';

const latin1 = (text: string) => Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff);

/** A classic file whose one content stream inflates a thousand-fold: material for bombs. */
function compressiblePdf(): Uint8Array {
  const content = zlibSync(new Uint8Array(4 * 1024 * 1024).fill(0x20));
  const data = String.fromCharCode(...content);
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [4 0 R 4 0 R] >>',
    `<< /Length ${content.length} /Filter /FlateDecode >>\nstream\n${data}\nendstream`,
  ];
  let text = '%PDF-1.7\n';
  const offsets: number[] = [];
  objects.forEach((body, i) => {
    offsets.push(text.length);
    text += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = text.length;
  text += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) text += `${String(offset).padStart(10, '0')} 00000 n \n`;
  text += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R /ID [<00><00>] >>\nstartxref\n${xref}\n%%EOF\n`;
  return latin1(text);
}

export const rawPdf: FuzzTarget = {
  name: 'raw-pdf',
  maxLength: 512 * 1024,
  tokens: [
    ' 0 obj\n',
    'endobj\n',
    'stream\n',
    '\nendstream',
    'xref\n',
    '0 1\n0000000000 65535 f \n',
    'trailer\n',
    'startxref\n0\n',
    '%%EOF\n',
    '<<',
    '>>',
    '[',
    ']',
    '(',
    ')',
    '<',
    '>',
    '%',
    '\\',
    ' 0 R ',
    '/Root 1 0 R',
    '/ID [<01><02>]',
    '/Prev 9 ',
    '/XRefStm 9 ',
    '/Type /XRef',
    '/Type /ObjStm /N 3 /First 10',
    '/W [1 2 1]',
    '/W [0 0 0]',
    '/Index [0 100000000]',
    '/Size 100000000',
    '/Filter /FlateDecode',
    '/Filter [/FlateDecode /FlateDecode]',
    '/DecodeParms << /Predictor 12 /Columns 4 >>',
    '/Length 5 0 R',
    '/Kids [3 0 R]',
    '/Parent 2 0 R',
    '/Contents [4 0 R 4 0 R]',
    '/Encrypt 9 0 R',
  ],
  async seeds() {
    const fixtures = await fixtureFiles('testing/fixtures', ['.pdf'], 512 * 1024);
    const objectStreams = await buildPdf([{ texts: [{ text: 'Hello', x: 72, y: 700 }] }, {}], {
      objectStreams: true,
      title: 'Seed',
    });
    return [
      ...fixtures,
      objectStreams,
      compressiblePdf(),
      encode('%PDF-1.4\n1 0 obj\n<< >>\nendobj\ntrailer << /Root 1 0 R >>'),
    ];
  },
  run(input) {
    // The save's check reads the chain from the end of the bytes alone.
    readXrefChain(input);
    const index = parseRawIndex(input);
    if (!index) return;
    for (const page of index.pageNumbers().slice(0, 32)) {
      index.pageInherited(page, 'Resources');
      index.pageContent(page);
    }
    for (const num of index.objectNumbers().slice(0, 256)) {
      index.objectBody(num);
      const data = index.streamData(num);
      expectThat(!data || data.length <= MAX_INFLATED_STREAM, `a stream inflated to ${data?.length} bytes`);
    }
    incrementalUpdate(index, [{ num: index.highest + 1, body: latin1('<< /Fuzz true >>') }]);
  },
};
