// Words of any script are compared whole; scripts written without spaces are compared
// letter by letter, since there is no word boundary to find without a dictionary.

const INVISIBLES = /[\u00AD\u200B-\u200F\u202A-\u202E]/g;
const DOUBLE_QUOTES = /[\u201C\u201D\u201E\u201F]/g;
const SINGLE_QUOTES = /[\u2018\u2019\u201A\u201B]/g;
const DASHES = /[\u2013\u2014]/g;
const SPACES = /\s+/g;

/** The form two texts are compared in: compatibility-composed, invisible marks gone, quotes and dashes plain. */
export function normalizeText(text: string): string {
  return text
    .normalize('NFKC')
    .replace(INVISIBLES, '')
    .replace(DOUBLE_QUOTES, '"')
    .replace(SINGLE_QUOTES, "'")
    .replace(DASHES, '-')
    .replace(/\u00A0/g, ' ')
    .replace(SPACES, ' ')
    .trim();
}

const SPACELESS_LETTER =
  '(?:(?=[\\p{sc=Han}\\p{sc=Hiragana}\\p{sc=Katakana}\\p{sc=Thai}\\p{sc=Lao}\\p{sc=Khmer}\\p{sc=Myanmar}])\\p{L})';
const TOKEN = new RegExp(
  `${SPACELESS_LETTER}\\p{M}*|(?:(?!${SPACELESS_LETTER})[\\p{L}\\p{M}\\p{N}])+|\\S\\p{M}*`,
  'gu',
);

export interface PositionedToken {
  text: string;
  /** Offset of the token in the text it was cut from, in UTF-16 units. */
  start: number;
}

/** The tokens of an already normalized text, with where each begins. */
export function tokenizeWithOffsets(normalized: string): PositionedToken[] {
  const tokens: PositionedToken[] = [];
  for (const match of normalized.matchAll(TOKEN)) tokens.push({ text: match[0], start: match.index });
  return tokens;
}

/** The tokens of any text, normalized first. */
export function tokenize(text: string): string[] {
  return tokenizeWithOffsets(normalizeText(text)).map((token) => token.text);
}
