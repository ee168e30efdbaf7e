// @vitest-environment node
import { PDFDocument } from 'pdf-lib';
import { describe, expect, it, vi } from 'vitest';

import { hasAcroForm } from './acroFormCheck';
import { catalogHasAcroForm } from './catalogProbe';

const inflated = vi.hoisted(() => ({ count: 0 }));
vi.mock('../../../lib/inflate', async (original) => {
  const actual = await original<typeof import('../../../lib/inflate')>();
  return {
    ...actual,
    inflate: (...args: Parameters<typeof actual.inflate>) => {
      inflated.count += 1;
      return actual.inflate(...args);
    },
  };
});

/** A PDF from object bodies (object n is body n), then optional appended updates. */
function pdf(
  objects: string[],
  updates: { objects: Record<number, string>; root?: number }[] = [],
): Uint8Array {
  let body = '%PDF-1.7\n';
  const table = (entries: [number, number][]) =>
    entries.map(([number, at]) => `${number} 1\n${String(at).padStart(10, '0')} 00000 n \n`).join('');
  const offsets = objects.map((object, index) => {
    const at = body.length;
    body += `${index + 1} 0 obj\n${object}\nendobj\n`;
    return at;
  });
  let xref = body.length;
  body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  body += offsets.map((at) => `${String(at).padStart(10, '0')} 00000 n \n`).join('');
  body += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  for (const update of updates) {
    const entries: [number, number][] = Object.entries(update.objects).map(([number, object]) => {
      const at = body.length;
      body += `${number} 0 obj\n${object}\nendobj\n`;
      return [Number(number), at];
    });
    const previous = xref;
    xref = body.length;
    body += `xref\n${table(entries)}trailer\n<< /Size 9 /Root ${update.root ?? 1} 0 R /Prev ${previous} >>\nstartxref\n${xref}\n%%EOF\n`;
  }
  return new TextEncoder().encode(body);
}

const PAGES = [
  '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
  '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>',
];
const CATALOG = '<< /Type /Catalog /Pages 2 0 R >>';

describe('reading the catalog through the cross-reference sections', () => {
  it.each<[string, Uint8Array, boolean | null]>([
    ['a plain form-less file', pdf([CATALOG, ...PAGES]), false],
    [
      'a catalog replaced by an update without a form',
      pdf([CATALOG, ...PAGES], [{ objects: { 4: CATALOG }, root: 4 }]),
      false,
    ],
    ['a catalog found through /Prev', pdf([CATALOG, ...PAGES], [{ objects: { 3: PAGES[1]! } }]), false],
    [
      'a form key spelled with escapes',
      pdf(['<< /Type /Catalog /Pages 2 0 R /Acro#46orm << /Fields [] >> >>', ...PAGES]),
      true,
    ],
    [
      'an update whose catalog gained a form by escapes',
      pdf([CATALOG, ...PAGES], [{ objects: { 1: '<< /Type /Catalog /Pages 2 0 R /#41croForm << >> >>' } }]),
      true,
    ],
    [
      'a startxref that points nowhere',
      new TextEncoder().encode('%PDF-1.7\nstartxref\n999999\n%%EOF\n'),
      null,
    ],
    ['an object that is not the catalog', pdf(['<< /Type /Pages /Kids [] /Count 0 >>', ...PAGES]), null],
  ])('%s → %s', (_name, bytes, expected) => {
    expect(catalogHasAcroForm(bytes)).toBe(expected);
  });

  it('reads a catalog kept in an object stream, with and without a form', async () => {
    const formless = await PDFDocument.create();
    formless.addPage();
    expect(catalogHasAcroForm(await formless.save({ useObjectStreams: true }))).toBe(false);
    const withForm = await PDFDocument.create();
    const page = withForm.addPage();
    withForm.getForm().createTextField('name').addToPage(page, { x: 20, y: 20, width: 100, height: 20 });
    const bytes = await withForm.save({ useObjectStreams: true });
    // The name is compressed away: only the catalog tells.
    expect(new TextDecoder('latin1').decode(bytes)).not.toContain('/AcroForm');
    inflated.count = 0;
    expect(catalogHasAcroForm(bytes)).toBe(true);
    // The cross-reference stream and the object stream, each inflated once.
    expect(inflated.count).toBe(2);
  });

  it('leaves /Prev cycles to the full parse', () => {
    const looped = new TextDecoder().decode(pdf([CATALOG, ...PAGES], [{ objects: { 3: PAGES[1]! } }]));
    const cycled = looped.replace(/\/Prev \d+/, `/Prev ${/startxref\n(\d+)\n%%EOF\n$/.exec(looped)![1]}`);
    expect(catalogHasAcroForm(new TextEncoder().encode(cycled))).toBeNull();
  });

  it('still finds a form whose key only escapes spell', async () => {
    const escaped = pdf(['<< /Type /Catalog /Pages 2 0 R /Acro#46orm << /Fields [] >> >>', ...PAGES]);
    expect(await hasAcroForm(escaped)).toBe(true);
    expect(await hasAcroForm(pdf([CATALOG, ...PAGES]))).toBe(false);
  });
});
