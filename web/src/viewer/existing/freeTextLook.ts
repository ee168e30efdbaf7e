// How a text box the file already holds writes its text: the size and colour its own
// entries give, so editing it shows the text as other readers draw it. Rich text wins
// over the default style string, which wins over the default appearance string, as
// readers that understand rich text draw it that way.

export interface FreeTextLook {
  fontSize?: number;
  /** #rrggbb */
  textColor?: string;
}

const hex = (value: number) =>
  Math.round(Math.min(1, Math.max(0, value)) * 255)
    .toString(16)
    .padStart(2, '0');

function rgb(r: number, g: number, b: number): string {
  return `#${hex(r)}${hex(g)}${hex(b)}`;
}

/** The last font size (Tf) and fill colour (g, rg or k) set in a default appearance string. */
export function parseDefaultAppearance(da: string): FreeTextLook {
  const look: FreeTextLook = {};
  const operands: number[] = [];
  // Names and strings are not numbers; they only have to be skipped.
  for (const token of da.match(/\/[^\s/[\]()<>{}%]*|\([^)]*\)|[^\s/[\]()<>{}%]+/g) ?? []) {
    const number = Number(token);
    if (token !== '' && Number.isFinite(number) && !token.startsWith('/')) {
      operands.push(number);
      continue;
    }
    const [a = 0, b = 0, c = 0, d = 0] = operands.slice(-4);
    if (token === 'Tf' && operands.length >= 1) {
      const size = operands[operands.length - 1]!;
      // Size 0 means "fit the box", which says nothing about the size to type in.
      if (size > 0) look.fontSize = size;
    } else if (token === 'g' && operands.length >= 1) {
      const grey = operands[operands.length - 1]!;
      look.textColor = rgb(grey, grey, grey);
    } else if (token === 'rg' && operands.length >= 3) {
      const [r = 0, g = 0, bl = 0] = operands.slice(-3);
      look.textColor = rgb(r, g, bl);
    } else if (token === 'k' && operands.length >= 4) {
      look.textColor = rgb((1 - a) * (1 - d), (1 - b) * (1 - d), (1 - c) * (1 - d));
    }
    if (!token.startsWith('/')) operands.length = 0;
  }
  return look;
}

function cssColour(value: string): string | undefined {
  const short = /^#([0-9a-f])([0-9a-f])([0-9a-f])$/i.exec(value);
  if (short) return `#${short[1]}${short[1]}${short[2]}${short[2]}${short[3]}${short[3]}`.toLowerCase();
  if (/^#[0-9a-f]{6}$/i.test(value)) return value.toLowerCase();
  const call = /^rgb\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*\)$/i.exec(value);
  return call ? rgb(Number(call[1]) / 255, Number(call[2]) / 255, Number(call[3]) / 255) : undefined;
}

/**
 * The first font size and colour declared in a style text: a default style string
 * ("font: Helvetica 12pt; color:#FF0000") or the style attributes of rich text.
 */
export function parseTextStyle(style: string): FreeTextLook {
  const look: FreeTextLook = {};
  const size = /font-size\s*:\s*([\d.]+)\s*pt/i.exec(style) ?? /font\s*:[^;"']*?([\d.]+)\s*pt/i.exec(style);
  if (size && Number(size[1]) > 0) look.fontSize = Number(size[1]);
  const colour = /(?:^|[;\s"'])color\s*:\s*(#[0-9a-f]{3,6}|rgb\([^)]*\))/i.exec(style);
  const parsed = colour ? cssColour(colour[1]!) : undefined;
  if (parsed) look.textColor = parsed;
  return look;
}

/** The look of a file's text box from its DA, DS and RC entries (each may be empty). */
export function freeTextLook(entries: { da: string; ds: string; rc: string }): FreeTextLook {
  return {
    ...parseDefaultAppearance(entries.da),
    ...parseTextStyle(entries.ds),
    ...parseTextStyle(entries.rc),
  };
}
