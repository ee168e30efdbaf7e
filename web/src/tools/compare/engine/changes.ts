import { isMarker } from './markers';
import type { Change, ChangeSide, DiffToken, SideToken, TokenMeta } from './types';

const JOINS_LEFT = /^[.,!?;:)\]}']/;

/** Appends a token the way the text reads: punctuation that closes or follows sticks to the word before it. */
export function joinToken(text: string, token: string): string {
  if (text === '') return token;
  if (JOINS_LEFT.test(token) || token === "'s") return text + token;
  return `${text} ${token}`;
}

interface OpenChange {
  base: ChangeSide | null;
  comparison: ChangeSide | null;
}

/** Groups a difference into changes, split where a side moves to another paragraph. */
export function groupChanges(
  diff: readonly DiffToken[],
  baseMeta: readonly TokenMeta[],
  comparisonMeta: readonly TokenMeta[],
): Change[] {
  const closed: OpenChange[] = [];
  let current: OpenChange | null = null;
  let basePosition = 0;
  let comparisonPosition = 0;
  const close = () => {
    if (current) closed.push(current);
    current = null;
  };
  const addTo = (side: 'base' | 'comparison', token: string, meta: TokenMeta | undefined) => {
    const page = meta?.page ?? 0;
    const paragraph = meta?.paragraph ?? 0;
    const existing: ChangeSide | null | undefined = current?.[side];
    if (existing && existing.text !== '' && existing.paragraph !== paragraph) close();
    current ??= { base: null, comparison: null };
    const target = (current[side] ??= { text: '', page, paragraph });
    target.text = joinToken(target.text, token);
  };
  for (const token of diff) {
    if (isMarker(token.text)) continue;
    if (token.type === 'unchanged') {
      close();
      basePosition += 1;
      comparisonPosition += 1;
    } else if (token.type === 'removed') {
      addTo('base', token.text, baseMeta[basePosition]);
      basePosition += 1;
    } else {
      addTo('comparison', token.text, comparisonMeta[comparisonPosition]);
      comparisonPosition += 1;
    }
  }
  close();
  const trimmed = (side: ChangeSide | null) => {
    if (!side) return null;
    const text = side.text.trim();
    return text === '' ? null : { ...side, text };
  };
  return closed
    .map((change) => ({ base: trimmed(change.base), comparison: trimmed(change.comparison) }))
    .filter((change) => change.base !== null || change.comparison !== null)
    .map((change, index) => ({ id: `change-${index}`, ...change }));
}

/** Counts by type, markers left out. */
export function countTotals(diff: readonly DiffToken[]): {
  added: number;
  removed: number;
  unchanged: number;
} {
  const totals = { added: 0, removed: 0, unchanged: 0 };
  for (const token of diff) if (!isMarker(token.text)) totals[token.type] += 1;
  return totals;
}

/** Each side's tokens with a flag on those the difference marks (removed in the original, added in the edited). */
export function sideTokens(
  diff: readonly DiffToken[],
  tokens: readonly string[],
  metadata: readonly TokenMeta[],
  side: 'base' | 'comparison',
): SideToken[] {
  const highlighted = new Uint8Array(tokens.length);
  const own = side === 'base' ? 'removed' : 'added';
  let position = 0;
  for (const token of diff) {
    if (token.type === 'unchanged' || token.type === own) {
      if (token.type === own && position < highlighted.length) highlighted[position] = 1;
      position += 1;
    }
  }
  return tokens.map((token, index) => {
    const meta = metadata[index];
    return {
      token,
      page: meta?.page ?? 0,
      paragraph: meta?.paragraph ?? 0,
      bbox: meta?.bbox ?? null,
      hasHighlight: highlighted[index] === 1,
      metaIndex: index,
    };
  });
}
