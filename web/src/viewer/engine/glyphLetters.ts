// The letters a glyph shows when the engine could not tell: a code the font gave no
// Unicode for comes back from the engine as the bare code (a control character), which no
// search or copy can use. Ligatures are the usual case: a typesetter's font names its "fi"
// glyph "f_i" (a name the engine does not read), or a TeX font carries no Unicode table
// at all and keeps its ligatures at fixed places of its encoding.

/** Ligature characters of Unicode's Latin presentation forms, as the letters they join. */
const PRESENTATION_FORMS: Readonly<Record<string, string>> = {
  '\uFB00': 'ff',
  '\uFB01': 'fi',
  '\uFB02': 'fl',
  '\uFB03': 'ffi',
  '\uFB04': 'ffl',
  '\uFB05': 'st',
  '\uFB06': 'st',
};
const PRESENTATION_FORM = /[\uFB00-\uFB06]/gu;

/** The text with every ligature character written as its letters. */
export const unligatured = (text: string): string =>
  text.replace(PRESENTATION_FORM, (form) => PRESENTATION_FORMS[form] ?? form);

/** Glyph names of ligatures written as one word; "f_i"-style names are read part by part. */
const LIGATURE_NAMES: Readonly<Record<string, string>> = {
  ff: 'ff',
  fi: 'fi',
  fl: 'fl',
  ffi: 'ffi',
  ffl: 'ffl',
};

/** Where the TeX text fonts of the old (OT1) encoding keep their ligatures. */
const OT1_LIGATURES: ReadonlyMap<number, string> = new Map([
  [0x0b, 'ff'],
  [0x0c, 'fi'],
  [0x0d, 'fl'],
  [0x0e, 'ffi'],
  [0x0f, 'ffl'],
]);

/**
 * TeX's Computer Modern text faces, which use that encoding: roman, bold, italic, slanted,
 * sans and their kin. The typewriter, mathematics and small-capital faces keep other
 * glyphs at those places.
 */
const OT1_TEXT_FONT =
  /^(?:[A-Z]{6}\+)?CM(?:R|BX|TI|SL|SS|SSBX|SSI|SSDC|SSQ|SSQI|BXTI|BXSL|U|DUNH|FIB|FF|B)\d+$/iu;

/** The letters a glyph name stands for, or null when it names no letters this reader knows. */
export function lettersOfGlyphName(name: string): string | null {
  // A suffix names a variant of the same glyph ("f_i.alt", "fi.sc").
  const base = name.startsWith('.') ? name : name.split('.')[0]!;
  const ligature = LIGATURE_NAMES[base];
  if (ligature) return ligature;
  const unicode = /^uni((?:[0-9A-F]{4})+)$/u.exec(base);
  if (unicode) {
    const text = String.fromCharCode(...unicode[1]!.match(/.{4}/gu)!.map((hex) => parseInt(hex, 16)));
    return unligatured(text);
  }
  const code = /^u([0-9A-F]{4,6})$/u.exec(base);
  if (code) {
    const point = parseInt(code[1]!, 16);
    return point <= 0x10ffff ? unligatured(String.fromCodePoint(point)) : null;
  }
  const parts = base.split('_');
  if (parts.every((part) => /^[A-Za-z]$/u.test(part))) return parts.join('');
  return null;
}

/**
 * The letters behind a code the engine gave back bare: by the glyph name the font's
 * encoding gives it, else, for a TeX text font, by that encoding's ligature places; null
 * when neither tells.
 */
export function lettersOfCode(code: number, fontName: string, glyphName: string | undefined): string | null {
  if (glyphName !== undefined) return lettersOfGlyphName(glyphName);
  return OT1_TEXT_FONT.test(fontName) ? (OT1_LIGATURES.get(code) ?? null) : null;
}

/**
 * Whether the character at `at` is one the engine hands back for a code it found no
 * Unicode for: a control character. A carriage return is one too unless a line feed
 * follows: the engine ends the lines it finds with both.
 */
export function isBareCode(text: string, at: number): boolean {
  const code = text.charCodeAt(at);
  if (code === 0x0d) return text.charCodeAt(at + 1) !== 0x0a;
  return code <= 0x1f && code !== 0x09 && code !== 0x0a;
}

export function hasBareCode(text: string): boolean {
  for (let at = 0; at < text.length; at++) if (isBareCode(text, at)) return true;
  return false;
}
