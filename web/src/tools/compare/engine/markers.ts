import type { TokenMeta } from './types';

const PRIVATE_USE = '\uE000';
/** Ends a paragraph in a token list; no text can produce it, since the private-use mark is dropped. */
export const PARAGRAPH_MARKER = `${PRIVATE_USE}PARA`;

export function isMarker(token: string): boolean {
  return token.startsWith(PRIVATE_USE);
}

/** The token list without paragraph markers (or any token opening with the private-use mark), metadata kept aligned. */
export function removeMarkers(
  tokens: readonly string[],
  metadata: readonly TokenMeta[],
): { tokens: string[]; metadata: TokenMeta[] } {
  const kept: string[] = [];
  const keptMeta: TokenMeta[] = [];
  tokens.forEach((token, index) => {
    if (isMarker(token)) return;
    kept.push(token);
    keptMeta.push(metadata[index]!);
  });
  return { tokens: kept, metadata: keptMeta };
}
