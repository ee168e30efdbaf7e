// From a page's text items to tokens with page, paragraph and a box in page fractions.
import { PARAGRAPH_MARKER } from './markers';
import { normalizeText, tokenizeWithOffsets } from './tokenize';
import type { Box, ExtractedDocument, TokenMeta } from './types';

export interface TextItemLike {
  str: string;
  transform: number[];
  width: number;
  height: number;
  fontName: string;
  hasEOL?: boolean;
}

export interface FontStyleLike {
  fontFamily?: string;
  ascent?: number;
  descent?: number;
}

export interface PageText {
  items: readonly TextItemLike[];
  styles: Readonly<Record<string, FontStyleLike>>;
  /** The page at scale 1: its size and the transform from PDF space to it. */
  viewport: { width: number; height: number; transform: number[] };
}

/** The width of one character in a CSS font, or null when it cannot be measured. */
export type MeasureCharacter = (character: string, font: string) => number | null;

/** Widths cached per font and character: a document repeats both endlessly. */
export function cachedMeasure(measure: MeasureCharacter): MeasureCharacter {
  const fonts = new Map<string, Map<string, number | null>>();
  return (character, font) => {
    let widths = fonts.get(font);
    if (!widths) {
      widths = new Map();
      fonts.set(font, widths);
    }
    if (!widths.has(character)) widths.set(character, measure(character, font));
    return widths.get(character)!;
  };
}

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));
const finiteOr = (value: number | undefined, fallback: number) =>
  value !== undefined && Number.isFinite(value) ? value : fallback;

/** Running sums of character widths by UTF-16 offset. */
function widthPrefix(text: string, font: string, measure: MeasureCharacter): Float64Array {
  const prefix = new Float64Array(text.length + 1);
  let offset = 0;
  for (const character of text) {
    const measured = measure(character, font);
    const width =
      measured !== null && Number.isFinite(measured) && measured >= 0
        ? measured
        : character === ' '
          ? 0.33
          : 1;
    prefix[offset + 1] = prefix[offset]! + width;
    if (character.length === 2) prefix[offset + 2] = prefix[offset + 1]!;
    offset += character.length;
  }
  return prefix;
}

function applyTransform(m: number[], x: number, y: number): [number, number] {
  return [m[0]! * x + m[2]! * y + m[4]!, m[1]! * x + m[3]! * y + m[5]!];
}

export interface TokenSpan {
  /** Start and end along the item's text, as shares of its measured width. */
  from: number;
  to: number;
}

/** The padded box of a stretch of an item, as page fractions; null when it has no size. */
export function tokenBox(
  item: TextItemLike,
  style: FontStyleLike | undefined,
  span: TokenSpan,
  page: PageText['viewport'],
): Box | null {
  const [a = 0, b = 0, c = 0, d = 0, e = 0, f = 0] = item.transform;
  const along = Math.hypot(a, b);
  const across = Math.hypot(c, d);
  if (along === 0 || !(page.width > 0) || !(page.height > 0)) return null;
  const ux = a / along;
  const uy = b / along;
  const nx = across === 0 ? -uy : c / across;
  const ny = across === 0 ? ux : d / across;
  const ascent = clamp(finiteOr(style?.ascent, 0.9), 0.7, 1.1);
  const descent = clamp(Math.abs(finiteOr(style?.descent, 0.2)), 0, 0.5);
  const height = item.height * clamp(ascent + descent, 0.75, 1);
  const middle = (item.height * (ascent - descent)) / 2;
  const start = item.width * span.from;
  const length = item.width * (span.to - span.from);
  const low = middle - height / 2;
  const corners = [
    [start, low],
    [start + length, low],
    [start, low + height],
    [start + length, low + height],
  ].map(([s, h]) => applyTransform(page.transform, e + ux * s! + nx * h!, f + uy * s! + ny * h!));
  const xs = corners.map(([x]) => x / page.width);
  const ys = corners.map(([, y]) => y / page.height);
  let left = Math.min(...xs);
  let right = Math.max(...xs);
  let top = Math.min(...ys);
  let bottom = Math.max(...ys);
  if (!(right - left > 0) || !(bottom - top > 0)) return null;
  const padX = Math.max(0.12 * (right - left), 0.0012);
  const padY = Math.max(0.18 * (bottom - top), 0.0008);
  left -= padX;
  right += padX;
  top -= padY;
  bottom += padY;
  const widen = (lowEdge: number, highEdge: number): [number, number] => {
    const missing = 0.004 - (highEdge - lowEdge);
    return missing > 0 ? [lowEdge - missing / 2, highEdge + missing / 2] : [lowEdge, highEdge];
  };
  [left, right] = widen(left, right);
  [top, bottom] = widen(top, bottom);
  left = clamp(left, 0, 1);
  right = clamp(right, 0, 1);
  top = clamp(top, 0, 1);
  bottom = clamp(bottom, 0, 1);
  if (!(right > left) || !(bottom > top)) return null;
  return { left, top, width: right - left, height: bottom - top };
}

/** The CSS font an item's characters are measured with. */
export function itemFont(item: TextItemLike, style: FontStyleLike | undefined): string {
  const size = Math.max(0.5, Math.hypot(item.transform[0] ?? 0, item.transform[1] ?? 0));
  return `${size}px ${style?.fontFamily || 'sans-serif'}`;
}

/** Gathers a document's tokens page by page, with paragraph markers at each break. */
export class DocumentTextBuilder {
  private readonly tokens: string[] = [];
  private readonly metadata: TokenMeta[] = [];
  private readonly pageSizes: { width: number; height: number }[] = [];
  private readonly paragraphs: ExtractedDocument['paragraphs'] = [];
  private paragraph = 1;
  private paragraphText: string[] = [];

  constructor(private readonly measure: MeasureCharacter) {}

  addPage(pageNumber: number, page: PageText): void {
    this.pageSizes.push({ width: page.viewport.width, height: page.viewport.height });
    let previous: TextItemLike | null = null;
    for (const item of page.items) {
      const text = normalizeText(item.str);
      if (text === '') {
        previous = null;
        if (item.hasEOL) this.breakParagraph(pageNumber);
        continue;
      }
      if (previous && this.startsParagraph(previous, item)) this.breakParagraph(pageNumber);
      this.addItem(pageNumber, item, text, page);
      previous = item;
      if (item.hasEOL) this.breakParagraph(pageNumber);
    }
    this.breakParagraph(pageNumber);
  }

  finish(): ExtractedDocument {
    return {
      tokens: this.tokens,
      metadata: this.metadata,
      pageSizes: this.pageSizes,
      paragraphs: this.paragraphs,
    };
  }

  private startsParagraph(previous: TextItemLike, item: TextItemLike): boolean {
    const distance = Math.abs((item.transform[5] ?? 0) - (previous.transform[5] ?? 0));
    const lineHeight = Math.max(10, 0.9 * item.height);
    if (distance <= 1.8 * lineHeight) return false;
    const leftOfPrevious = (item.transform[4] ?? 0) < (previous.transform[4] ?? 0);
    return !(leftOfPrevious && distance < 0.6 * item.height);
  }

  private addItem(pageNumber: number, item: TextItemLike, text: string, page: PageText): void {
    const style = page.styles[item.fontName];
    const font = itemFont(item, style);
    const prefix = widthPrefix(text, font, this.measure);
    const total = prefix[text.length]!;
    for (const token of tokenizeWithOffsets(text)) {
      const span = {
        from: total > 0 ? prefix[token.start]! / total : 0,
        to: total > 0 ? prefix[token.start + token.text.length]! / total : 0,
      };
      this.tokens.push(token.text);
      this.metadata.push({
        page: pageNumber,
        paragraph: this.paragraph,
        bbox: tokenBox(item, style, span, page.viewport),
      });
    }
    this.paragraphText.push(text);
  }

  private breakParagraph(pageNumber: number): void {
    if (this.paragraphText.length === 0) return;
    this.paragraphs.push({ page: pageNumber, paragraph: this.paragraph, text: this.paragraphText.join(' ') });
    this.tokens.push(PARAGRAPH_MARKER);
    this.metadata.push({ page: pageNumber, paragraph: this.paragraph, bbox: null });
    this.paragraph += 1;
    this.paragraphText = [];
  }
}
