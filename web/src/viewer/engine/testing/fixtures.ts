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
      // Written in UTF-16: a letter beyond the first plane as its two halves.
      `<${hex(Number(code), 2)}> <${Array.from({ length: text.length }, (_, at) => hex(text.charCodeAt(at), 4)).join('')}>`,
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

/** A Type 1 program's readable part, up to where its encrypted part starts. */
function type1ClearPart(fontName: string, names: Readonly<Record<number, string>>, box: string): string {
  return [
    '%!PS-AdobeFont-1.0: ' + fontName + ' 001.000',
    '11 dict begin',
    `/FontName /${fontName} def`,
    '/PaintType 0 def /FontType 1 def',
    '/FontMatrix [0.001 0 0 0.001 0 0] readonly def',
    '/Encoding 256 array',
    '0 1 255 {1 index exch /.notdef put} for',
    ...Object.entries(names).map(([code, name]) => `dup ${code} /${name} put`),
    'readonly def',
    `/FontBBox {${box}} readonly def`,
    'currentdict end',
    'currentfile eexec',
    '',
  ].join('\n');
}

/**
 * An embedded Type 1 font program (a FontFile stream) whose own encoding gives these
 * codes these glyph names: its readable part as a typesetter's font has it, then the
 * start of an encrypted part that holds no glyphs (the engine draws with a font of its
 * own instead, reading the codes the same way).
 */
export function type1Program(fontName: string, names: Readonly<Record<number, string>>): string {
  const clear = type1ClearPart(fontName, names, '0 -250 1000 750');
  const encrypted = '\u00d9\u00d6\u0009\u00d9\u0000\u0000\u0000\u0000';
  return stream(clear + encrypted, `/Length1 ${clear.length} /Length2 ${encrypted.length} /Length3 0`);
}

/** A Type 1 charstring number. */
function charstringNumber(value: number): number[] {
  if (value >= -107 && value <= 107) return [value + 139];
  if (value >= 108 && value <= 1131) return [((value - 108) >> 8) + 247, (value - 108) & 0xff];
  if (value >= -1131 && value <= -108) return [((-value - 108) >> 8) + 251, (-value - 108) & 0xff];
  return [255, (value >>> 24) & 0xff, (value >>> 16) & 0xff, (value >>> 8) & 0xff, value & 0xff];
}

/** Type 1 encryption: the same cipher with its key for the private part or a charstring. */
function type1Encrypt(plain: readonly number[], key: number): number[] {
  let r = key;
  return plain.map((byte) => {
    const cipher = byte ^ (r >> 8);
    r = ((cipher + r) * 52845 + 22719) & 0xffff;
    return cipher;
  });
}

/** Every encrypted part starts with four bytes a reader skips. */
const LEAD = [0, 0, 0, 0];
const CHARSTRING_KEY = 4330;
const EEXEC_KEY = 55665;
const HSBW = 13;
const RMOVETO = 21;
const HLINETO = 6;
const VLINETO = 7;
const CLOSEPATH = 9;
const ENDCHAR = 14;

/** A glyph 600 units wide: a box, or nothing for a space. */
function boxGlyph(name: string): number[] {
  const ops = [...charstringNumber(0), ...charstringNumber(600), HSBW];
  if (name !== 'space' && name !== '.notdef')
    ops.push(
      ...[...charstringNumber(50), ...charstringNumber(0), RMOVETO],
      ...[...charstringNumber(500), HLINETO, ...charstringNumber(650), VLINETO],
      ...[...charstringNumber(-500), HLINETO, CLOSEPATH],
    );
  ops.push(ENDCHAR);
  return type1Encrypt([...LEAD, ...ops], CHARSTRING_KEY);
}

const latin1 = (bytes: readonly number[]) => String.fromCharCode(...bytes);

/**
 * A complete embedded Type 1 font program (a FontFile stream) that the engine loads and
 * draws: its own encoding gives these codes these glyph names, each glyph a box. A TeX
 * mathematics font is made this way, naming letters beyond Unicode's first plane
 * ("u1D461") with no Unicode table beside it.
 */
export function type1Font(fontName: string, names: Readonly<Record<number, string>>): string {
  const glyphs = ['.notdef', ...new Set(Object.values(names))];
  const clear = type1ClearPart(fontName, names, '0 0 600 650');
  const privatePart =
    'dup /Private 8 dict dup begin\n' +
    '/RD {string currentfile exch readstring pop} executeonly def\n' +
    '/ND {noaccess def} executeonly def\n' +
    '/NP {noaccess put} executeonly def\n' +
    '/MinFeature {16 16} def\n/password 5839 def\n/BlueValues [] def\n' +
    `2 index /CharStrings ${glyphs.length} dict dup begin\n` +
    glyphs
      .map((name) => {
        const charstring = boxGlyph(name);
        return `/${name} ${charstring.length} RD ${latin1(charstring)} ND\n`;
      })
      .join('') +
    'end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\nmark currentfile closefile\n';
  const encrypted = latin1(
    type1Encrypt([...LEAD, ...Array.from(privatePart, (char) => char.charCodeAt(0))], EEXEC_KEY),
  );
  const trailer = `${'0'.repeat(64)}\n`.repeat(8) + 'cleartomark\n';
  return stream(
    clear + encrypted + trailer,
    `/Length1 ${clear.length} /Length2 ${encrypted.length} /Length3 ${trailer.length}`,
  );
}
