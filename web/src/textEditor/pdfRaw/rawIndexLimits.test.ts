// @vitest-environment node
import { describe, expect, it, vi } from 'vitest';

import { basicObjects, classicPdf, page, stream } from '../testing/assemblePdf';
import { bytesToLatin1, latin1ToBytes } from './latin1';
import { parseRawIndex } from './rawIndex';
import { deflate, MAX_INFLATED_STREAM } from './streams';
import { readXrefChain } from './xrefChain';

// Files are outside data: each of these stays within the reader's limits of memory
// and work, and what lies past them reads as unreadable, never as a hang.

const MIB = 1024 * 1024;

// Inflating tens of megabytes is the point of some cases: a loaded machine gets longer.
vi.setConfig({ testTimeout: 120_000 });

/** A Flate stream object of `size` spaces: a few kilobytes that inflate a thousand-fold. */
function spaces(size: number): string {
  const packed = bytesToLatin1(deflate(new Uint8Array(size).fill(0x20)));
  return `<< /Length ${packed.length} /Filter /FlateDecode >>\nstream\n${packed}\nendstream`;
}

/** A file followed by `count` one-object updates, each a classic section whose /Prev is the one before. */
function manyUpdates(count: number): string {
  const parts = [classicPdf(basicObjects('Base'))];
  let length = parts[0]!.length;
  let prev = Number(/startxref\n(\d+)/.exec(parts[0]!)?.[1]);
  for (let i = 0; i < count; i += 1) {
    const object = `5 0 obj\n(${i})\nendobj\n`;
    const xrefAt = length + object.length;
    const section = `xref\n5 1\n${String(length).padStart(10, '0')} 00000 n \ntrailer\n<< /Size 6 /Root 1 0 R /Prev ${prev} >>\nstartxref\n${xrefAt}\n%%EOF\n`;
    parts.push(object, section);
    length = xrefAt + section.length;
    prev = xrefAt;
  }
  return parts.join('');
}

function withContents(contents: string, stream4: string): Uint8Array {
  return latin1ToBytes(
    classicPdf([
      { num: 1, body: '<< /Type /Catalog /Pages 2 0 R >>' },
      { num: 2, body: '<< /Type /Pages /Kids [3 0 R] /Count 1 >>' },
      { num: 3, body: page(contents) },
      { num: 4, body: stream4 },
    ]),
  );
}

describe('the raw reader on hostile files', () => {
  it('leaves a stream that inflates past its limit unreadable', () => {
    const index = parseRawIndex(withContents('4 0 R', spaces(MAX_INFLATED_STREAM + MIB)))!;
    expect(index.streamData(4)).toBeNull();
    expect(index.pageContent(3)).toBeNull();
  });

  it('stops inflating once the streams of one file add up past its budget', () => {
    const refs = Array.from({ length: 12 }, () => '4 0 R').join(' ');
    const index = parseRawIndex(withContents(`[${refs}]`, spaces(8 * MIB)))!;
    expect(index.streamData(4)?.length).toBe(8 * MIB);
    expect(index.pageContent(3)).toBeNull();
  });

  it('reads a file whose cross-reference stream has rows of no width by scanning', () => {
    const base = bytesToLatin1(withContents('5 0 R', ''));
    const rowless = `${base.replace(/4 0 obj[\s\S]*?endobj\n/, '')}5 0 obj\n${stream('BT (Hello) Tj ET')}\nendobj\n`;
    const xrefAt = rowless.length;
    const file = `${rowless}6 0 obj\n<< /Type /XRef /W [0 0 0] /Index [0 20000000] /Size 20000000 /Root 1 0 R /Length 0 >>\nstream\n\nendstream\nendobj\nstartxref\n${xrefAt}\n%%EOF\n`;
    const index = parseRawIndex(latin1ToBytes(file))!;
    expect(index.fromXref).toBe(false);
    expect(bytesToLatin1(index.pageContent(3)!)).toContain('(Hello) Tj');
  });

  // Every update's trailer repeats the /ID: an array that runs on for a quarter of the
  // file is not one, and following each open one to the end is quadratic work.
  it('takes no /ID from arrays left open in a file without a trailer', () => {
    const base = bytesToLatin1(withContents('5 0 R', stream('BT (x) Tj ET')));
    const broken = base.replace('trailer', 'trailes').replace(/startxref[\s\S]*$/, '');
    const open = `${broken}% /Root 1 0 R\n${'% /ID [<00>\n'.repeat(20_000)}`;
    for (const file of [open, `${open}]`]) {
      const index = parseRawIndex(latin1ToBytes(file))!;
      expect(index.root).toBe(1);
      expect(index.idText?.length ?? 0).toBeLessThanOrEqual(4096 + 2);
    }
  });

  it('reads a long chain of small updates from the end of the file in a few passes', () => {
    const text = manyUpdates(3000);
    const bytes = latin1ToBytes(text);
    const chain = readXrefChain(bytes);
    expect(chain?.entries.get(5)).toEqual(readXrefChain(bytes, text)?.entries.get(5));
    expect(chain?.sizes.length).toBe(3001);
  });

  it('reads the bodies of many objects without their ends once each', () => {
    const kids = Array.from({ length: 20_000 }, (_, i) => `${i + 10} 0 R`).join(' ');
    let file = `%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [${kids}] >>\nendobj\n`;
    for (let i = 0; i < 20_000; i += 1) file += `${i + 10} 0 obj\n<< /Type /Page /Contents 4 0 R\n`;
    file += 'endobj\ntrailer\n<< /Root 1 0 R >>\n';
    const index = parseRawIndex(latin1ToBytes(file))!;
    expect(index.pageNumbers()).toEqual([]);
  });
});
