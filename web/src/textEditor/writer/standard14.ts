export const STANDARD_14 = [
  'Helvetica',
  'Helvetica-Bold',
  'Helvetica-Oblique',
  'Helvetica-BoldOblique',
  'Times-Roman',
  'Times-Bold',
  'Times-Italic',
  'Times-BoldItalic',
  'Courier',
  'Courier-Bold',
  'Courier-Oblique',
  'Courier-BoldOblique',
  'Symbol',
  'ZapfDingbats',
] as const;

export type Standard14Name = (typeof STANDARD_14)[number];

export function isStandard14(name: string): name is Standard14Name {
  return (STANDARD_14 as readonly string[]).includes(name);
}

export type BaseFace = 'Helvetica' | 'Times' | 'Courier';

/** The standard-14 variant of a face with the given weight and slant. */
export function standardVariant(face: BaseFace, bold: boolean, italic: boolean): Standard14Name {
  if (face === 'Times') {
    if (bold) return italic ? 'Times-BoldItalic' : 'Times-Bold';
    return italic ? 'Times-Italic' : 'Times-Roman';
  }
  if (bold) return italic ? `${face}-BoldOblique` : `${face}-Bold`;
  return italic ? `${face}-Oblique` : face;
}

/** The standard-14 font that stands in for any font name. */
export function toStandard14(name: string): Standard14Name {
  if (isStandard14(name)) return name;
  const lower = name.toLowerCase();
  const bold = /bold|black|heavy|semibold|demi/.test(lower);
  const italic = /italic|oblique/.test(lower);
  let face: BaseFace = 'Helvetica';
  if (/mono|courier|consol|menlo|code/.test(lower)) face = 'Courier';
  else if (/serif|times|georgia|garamond|book|roman|minion|cambria|palatino/.test(lower)) face = 'Times';
  return standardVariant(face, bold, italic);
}
