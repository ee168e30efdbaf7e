// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from 'vitest';

import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { loadTestEngine } from '../engine/testEngine';
import { EditorDocument } from '../model/editorDocument';
import { populate } from '../model/populate';
import { basicObjects, classicPdf, streamPdf } from '../testing/assemblePdf';
import { buildPdf } from '../testing/buildPdf';
import { qpdfCheck } from '../testing/qpdf';
import { removeKey, setKey } from './dictEdit';
import { incrementalUpdate, streamObject, textObject } from './incrementalWriter';
import { bytesToLatin1, latin1ToBytes } from './latin1';
import { parseRawIndex } from './rawIndex';

// The real engine under a loaded machine: generous time per test, never a fixed wait.
vi.setConfig({ testTimeout: 60_000, hookTimeout: 60_000 });

let engine: PdfiumEngine;
beforeAll(async () => {
  engine = await loadTestEngine();
});

function pageText(bytes: Uint8Array): string {
  const document = EditorDocument.open(engine, bytes);
  try {
    const page = document.page(0);
    populate(document, page);
    return page.runs.map((run) => run.text).join('|');
  } finally {
    document.dispose();
  }
}

const newContent = (text: string) => latin1ToBytes(`BT /F1 12 Tf 20 100 Td (${text}) Tj ET`);

describe('incremental update', () => {
  it.each([
    ['classic', () => latin1ToBytes(classicPdf(basicObjects('Before'), ' /Info 9 0 R'))],
    ['stream', () => streamPdf(basicObjects('Before'), { compressed: [2, 3] })],
    ['hybrid', () => streamPdf(basicObjects('Before'), { compressed: [2, 3], hybrid: true })],
  ])('appends a %s section that the engine, qpdf and our reader all follow', async (_name, make) => {
    const original = make();
    const index = parseRawIndex(original);
    if (!index) throw new Error('fixture did not index');
    const updated = incrementalUpdate(index, [streamObject(4, '', newContent('After'))]);
    if (!updated) throw new Error('no update');
    expect(updated.subarray(0, original.length)).toEqual(original);
    expect(pageText(updated)).toBe('After');
    const reread = parseRawIndex(updated);
    expect(reread?.fromXref).toBe(true);
    expect(bytesToLatin1(reread?.pageContent(3) ?? new Uint8Array())).toContain('(After)');
    const check = await qpdfCheck(updated);
    if (check) expect(check).toMatchObject({ ok: true });
    const tail = bytesToLatin1(updated.subarray(original.length));
    if (index.usesXrefStream) expect(tail).toContain('/Type /XRef /W [1 4 2]');
    else expect(tail).toMatch(/\n\d{10} \d{5} n \n/);
  });

  it('keeps the previous trailer entries such as /Info', async () => {
    const original = await buildPdf([{ texts: [{ text: 'Meta', x: 10, y: 10 }] }], {
      title: 'Kept Title',
      author: 'Kept Author',
    });
    const index = parseRawIndex(original);
    if (!index) throw new Error('fixture did not index');
    const info = index.trailer.get('Info')?.text;
    expect(info).toMatch(/\d+ 0 R/);
    const updated = incrementalUpdate(index, [textObject(index.highest + 1, '(spare)')]);
    const tail = bytesToLatin1(updated?.subarray(original.length) ?? new Uint8Array());
    expect(tail).toContain(`/Info ${info}`);
    expect(parseRawIndex(updated ?? new Uint8Array())?.trailer.get('Info')?.text).toBe(info);
  });

  it('writes nothing for no objects and refuses duplicates or a scanned index', () => {
    const original = latin1ToBytes(classicPdf(basicObjects()));
    const index = parseRawIndex(original);
    if (!index) throw new Error('fixture did not index');
    expect(incrementalUpdate(index, [])).toBe(original);
    expect(incrementalUpdate(index, [textObject(5, '1'), textObject(5, '2')])).toBeNull();
    const broken = parseRawIndex(
      latin1ToBytes(bytesToLatin1(original).replace(/startxref\n\d+/, 'startxref\n3')),
    );
    expect(broken?.fromXref).toBe(false);
    expect(broken && incrementalUpdate(broken, [textObject(5, '1')])).toBeNull();
  });
});

describe('dictionary edits on text', () => {
  it.each([
    ['<< /Contents [4 0 R 5 0 R] /Type /Page >>', 'Contents', '9 0 R', '<< /Contents 9 0 R /Type /Page >>'],
    ['<</Length 5/Filter/FlateDecode>>', 'Length', '12', '<</Length 12/Filter/FlateDecode>>'],
    ['<</Type/Page>>', 'Contents', '9 0 R', '<</Type/Page /Contents 9 0 R >>'],
  ])('sets a key in %s', (dict, key, value, expected) => {
    expect(setKey(dict, key, value)).toBe(expected);
  });

  it('removes a key with its nested value', () => {
    expect(removeKey('<< /A << /B [1 2] >> /C 3 >>', 'A')).toBe('<<  /C 3 >>');
  });
});
