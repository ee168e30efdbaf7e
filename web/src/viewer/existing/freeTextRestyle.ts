// A new size, colour, alignment or text for a text box the file already holds, written
// into each of its own entries: readers take the look from rich text, the default style
// or the default appearance string, whichever they understand, so all three must agree
// or the box looks different from one reader to the next.
import type { TextAlign } from '../annotation/toolStyles';

export interface TextBoxChange {
  fontSize?: number;
  /** #rrggbb */
  textColor?: string;
  textAlign?: TextAlign;
  /** New plain text; rich text is rebuilt around it. */
  contents?: string;
}

export interface TextBoxEntries {
  da: string;
  ds: string;
  rc: string;
}

const ALIGN_NAMES: Record<TextAlign, string> = { 0: 'left', 1: 'center', 2: 'right' };
const NUMBER = String.raw`[-+]?(?:\d+\.?\d*|\.\d+)`;

function channels(hex: string): [number, number, number] {
  const value = parseInt(hex.replace('#', '').padEnd(6, '0').slice(0, 6), 16) || 0;
  return [(value >> 16) & 255, (value >> 8) & 255, value & 255];
}

const operand = (channel: number) => String(Number((channel / 255).toFixed(3)));

function tidy(text: string): string {
  return text.replace(/\s+/g, ' ').trim();
}

/** The default appearance string with the change's size in every Tf and its colour as the one fill. */
export function restyleDefaultAppearance(da: string, change: TextBoxChange): string {
  let next = da;
  if (change.fontSize !== undefined) {
    const size = String(change.fontSize);
    const sized = new RegExp(String.raw`(/[^\s/[\]()<>{}%]*)\s+${NUMBER}\s+Tf(?=\s|$)`, 'g');
    next = sized.test(next) ? next.replace(sized, `$1 ${size} Tf`) : `/Helv ${size} Tf ${next}`;
  }
  if (change.textColor !== undefined) {
    // Fill colours only (g, rg, k); stroke colours (G, RG, K) stay.
    const fills = [
      new RegExp(String.raw`(^|\s)(?:${NUMBER}\s+){3}rg(?=\s|$)`, 'g'),
      new RegExp(String.raw`(^|\s)(?:${NUMBER}\s+){4}k(?=\s|$)`, 'g'),
      new RegExp(String.raw`(^|\s)${NUMBER}\s+g(?=\s|$)`, 'g'),
    ];
    for (const fill of fills) next = next.replace(fill, '$1');
    next = `${next} ${channels(change.textColor).map(operand).join(' ')} rg`;
  }
  return tidy(next);
}

/**
 * CSS declarations ("font: Helvetica 12pt; color:#FF0000") with the change's size, colour
 * and alignment where they are declared; `addMissing` declares a missing size or colour.
 */
export function restyleDeclarations(style: string, change: TextBoxChange, addMissing: boolean): string {
  let next = style;
  const added: string[] = [];
  const swap = (pattern: RegExp, replacement: string, declaration: string | null) => {
    if (pattern.test(next)) next = next.replace(pattern, replacement);
    else if (declaration) added.push(declaration);
  };
  if (change.fontSize !== undefined) {
    const size = `${change.fontSize}pt`;
    const explicit = /font-size\s*:\s*[\d.]+\s*pt/gi;
    const shorthand = /(font\s*:[^;"']*?)[\d.]+\s*pt/gi;
    if (explicit.test(next) || shorthand.test(next)) {
      next = next.replace(explicit, `font-size:${size}`).replace(shorthand, `$1${size}`);
    } else added.push(`font-size:${size}`);
  }
  if (change.textColor !== undefined) {
    swap(
      /(^|[;\s"'{])color\s*:\s*(?:#[0-9a-f]{3,8}|rgb\([^)]*\)|[a-z]+)/gi,
      `$1color:${change.textColor}`,
      `color:${change.textColor}`,
    );
  }
  if (change.textAlign !== undefined) {
    const align = ALIGN_NAMES[change.textAlign];
    // The box's own alignment entry (Q) is what readers go by; a style only follows it.
    swap(/text-align\s*:\s*[a-z-]+/gi, `text-align:${align}`, null);
  }
  if (!addMissing || added.length === 0) return next;
  const base = next.trim().replace(/;\s*$/, '');
  return [base, ...added].filter((part) => part !== '').join('; ');
}

const escapeXml = (text: string) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

/** Rich text with the change applied inside every style attribute and, for new text, new paragraphs. */
export function restyleRichText(rc: string, change: TextBoxChange): string {
  const restyle = (tag: string) =>
    tag.replace(
      /(\sstyle\s*=\s*)(["'])([\s\S]*?)\2/gi,
      (_match, lead: string, quote: string, style: string) =>
        `${lead}${quote}${restyleDeclarations(style, change, false)}${quote}`,
    );
  let next = rc.replace(/<[a-z][^>]*\sstyle\s*=[^>]*>/gi, restyle);
  if (change.contents === undefined) return next;
  // New text loses the old runs' mixed styling: each line becomes a paragraph shaped like the first.
  const paragraph = /<p(?:\s[^>]*)?>/i.exec(next)?.[0] ?? '<p>';
  const body = change.contents
    .split(/\r\n|\r|\n/)
    .map((line) => `${paragraph}${escapeXml(line)}</p>`)
    .join('');
  const open = /<body(?:\s[^>]*)?>/i.exec(next);
  const close = next.search(/<\/body\s*>/i);
  if (!open || close < open.index) return `<body xmlns="http://www.w3.org/1999/xhtml">${body}</body>`;
  next = `${next.slice(0, open.index + open[0].length)}${body}${next.slice(close)}`;
  return next;
}

/**
 * Every entry the box has, rewritten for the change. Entries the box lacks stay absent,
 * except the default appearance, which every text box needs for its look.
 */
export function restyledEntries(entries: TextBoxEntries, change: TextBoxChange): TextBoxEntries {
  const looks =
    change.fontSize !== undefined || change.textColor !== undefined || change.textAlign !== undefined;
  return {
    da:
      change.fontSize !== undefined || change.textColor !== undefined
        ? restyleDefaultAppearance(entries.da, change)
        : entries.da,
    ds: looks && entries.ds.trim() !== '' ? restyleDeclarations(entries.ds, change, true) : entries.ds,
    rc: entries.rc.trim() !== '' ? restyleRichText(entries.rc, change) : entries.rc,
  };
}
