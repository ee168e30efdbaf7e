// Small PDFs for the readers' tests, built with pdf-lib.
import { readFileSync } from 'node:fs';

import fontkit from '@pdf-lib/fontkit';
import {
  degrees,
  PDFArray,
  PDFDocument,
  PDFName,
  PDFNull,
  PDFNumber,
  PDFString,
  StandardFonts,
  type PDFPage,
} from 'pdf-lib';

import { stream } from '../../../textEditor/testing/assemblePdf';

const NOTO = '/usr/share/fonts/truetype/noto';

export interface TextPage {
  /** The page's /Rotate. */
  rotate?: number;
  /** A crop box [x, y, width, height] that does not start at the origin. */
  crop?: [number, number, number, number];
  lines: Array<{
    text: string;
    x: number;
    y: number;
    size: number;
    font?: 'hebrew' | 'arabic';
    angle?: number;
  }>;
}

/** One page per entry, each line drawn as one text object. */
export async function textPdf(pages: readonly TextPage[]): Promise<Uint8Array> {
  const pdf = await PDFDocument.create();
  pdf.registerFontkit(fontkit);
  const helvetica = await pdf.embedFont(StandardFonts.Helvetica);
  const fonts = {
    hebrew: () => pdf.embedFont(readFileSync(`${NOTO}/NotoSansHebrew-Regular.ttf`)),
    arabic: () => pdf.embedFont(readFileSync(`${NOTO}/NotoSansArabic-Regular.ttf`)),
  };
  for (const spec of pages) {
    const page = pdf.addPage([600, 800]);
    if (spec.rotate) page.setRotation(degrees(spec.rotate));
    if (spec.crop) page.setCropBox(...spec.crop);
    for (const line of spec.lines) {
      const font = line.font ? await fonts[line.font]() : helvetica;
      page.drawText(line.text, {
        x: line.x,
        y: line.y,
        size: line.size,
        font,
        ...(line.angle ? { rotate: degrees(line.angle) } : {}),
      });
    }
  }
  return pdf.save();
}

export type LinkSpec =
  | { rect: number[]; uri: string }
  | { rect: number[]; goTo: number; view: Array<string | number | null> }
  | { rect: number[]; dest: number; view: Array<string | number | null> }
  | { rect: number[]; launch: string };

function destination(pdf: PDFDocument, pageIndex: number, view: Array<string | number | null>): PDFArray {
  const array = pdf.context.obj([pdf.getPage(pageIndex).ref]) as PDFArray;
  for (const part of view) {
    if (part === null) array.push(PDFNull);
    else if (typeof part === 'string') array.push(PDFName.of(part));
    else array.push(PDFNumber.of(part));
  }
  return array;
}

function addLink(pdf: PDFDocument, page: PDFPage, spec: LinkSpec): void {
  const target =
    'uri' in spec
      ? { A: { Type: 'Action', S: 'URI', URI: PDFString.of(spec.uri) } }
      : 'goTo' in spec
        ? { A: { Type: 'Action', S: 'GoTo', D: destination(pdf, spec.goTo, spec.view) } }
        : 'dest' in spec
          ? { Dest: destination(pdf, spec.dest, spec.view) }
          : { A: { Type: 'Action', S: 'Launch', F: PDFString.of(spec.launch) } };
  const link = pdf.context.obj({
    Type: 'Annot',
    Subtype: 'Link',
    Rect: spec.rect,
    Border: [0, 0, 0],
    ...target,
  });
  page.node.addAnnot(pdf.context.register(link));
}

/** Pages of the given rotations, the first holding the links. */
export async function linkPdf(
  links: readonly LinkSpec[],
  rotations: readonly number[] = [0, 0, 0],
): Promise<Uint8Array> {
  const pdf = await PDFDocument.create();
  for (const rotation of rotations) pdf.addPage([600, 800]).setRotation(degrees(rotation));
  for (const spec of links) addLink(pdf, pdf.getPage(0), spec);
  return pdf.save();
}

/** The same links on a page of each rotation. */
export async function rotatedLinkPdf(spec: LinkSpec, rotations: readonly number[]): Promise<Uint8Array> {
  const pdf = await PDFDocument.create();
  for (const rotation of rotations) {
    const page = pdf.addPage([600, 800]);
    page.setRotation(degrees(rotation));
    addLink(pdf, page, spec);
  }
  return pdf.save();
}

/** A font's Unicode table giving each one-byte code the characters listed. */
export function toUnicodeCMap(map: Readonly<Record<number, string>>): string {
  const hex = (code: number, digits: number) => code.toString(16).toUpperCase().padStart(digits, '0');
  const entries = Object.entries(map).map(
    ([code, text]) =>
      `<${hex(Number(code), 2)}> <${Array.from(text, (char) => hex(char.charCodeAt(0), 4)).join('')}>`,
  );
  return stream(
    [
      '/CIDInit /ProcSet findresource begin 12 dict begin begincmap',
      '/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def',
      '/CMapName /Adobe-Identity-UCS def /CMapType 2 def',
      '1 begincodespacerange <00> <FF> endcodespacerange',
      `${entries.length} beginbfchar ${entries.join(' ')} endbfchar`,
      'endcmap CMapName currentdict /CMap defineresource pop end end',
    ].join('\n'),
  );
}

/**
 * An embedded Type 1 font program (a FontFile stream) whose own encoding gives these
 * codes these glyph names: its readable part as a typesetter's font has it, then the
 * start of an encrypted part that holds no glyphs (the engine draws with a font of its
 * own instead, reading the codes the same way).
 */
export function type1Program(fontName: string, names: Readonly<Record<number, string>>): string {
  const clear = [
    '%!PS-AdobeFont-1.0: ' + fontName + ' 001.000',
    '11 dict begin',
    `/FontName /${fontName} def`,
    '/PaintType 0 def /FontType 1 def',
    '/FontMatrix [0.001 0 0 0.001 0 0] readonly def',
    '/Encoding 256 array',
    '0 1 255 {1 index exch /.notdef put} for',
    ...Object.entries(names).map(([code, name]) => `dup ${code} /${name} put`),
    'readonly def',
    '/FontBBox {0 -250 1000 750} readonly def',
    'currentdict end',
    'currentfile eexec',
    '',
  ].join('\n');
  const encrypted = '\u00d9\u00d6\u0009\u00d9\u0000\u0000\u0000\u0000';
  return stream(clear + encrypted, `/Length1 ${clear.length} /Length2 ${encrypted.length} /Length3 0`);
}
