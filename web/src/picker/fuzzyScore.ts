import { distance } from 'fastest-levenshtein';

import { normalizeSearchText } from './normalize';

function editScore(query: string, candidates: readonly string[]): number {
  const allowed = query.length <= 4 ? 1 : 2;
  let best = 0;
  for (const candidate of candidates) {
    if (Math.abs(candidate.length - query.length) > allowed) continue;
    const edits = distance(query, candidate);
    if (edits > allowed) continue;
    const score = Math.floor((1 - edits / Math.max(query.length, candidate.length, 1)) * 60);
    best = Math.max(best, score);
  }
  return best;
}

/** How well a text answers a query, 0 (not at all) to 100 (starts with it exactly). */
export function fuzzyScore(query: string, text: string): number {
  const q = normalizeSearchText(query);
  const t = normalizeSearchText(text);
  if (!q) return 0;

  const at = t.indexOf(q);
  // Containment decides on its own; far-in hits in long texts bottom out at 0 rather than going negative.
  if (at >= 0) return Math.max(0, Math.min(100, 100 - at - Math.max(0, t.length - q.length)));

  const tokens = t.split(/[^a-z0-9]+/).filter(Boolean);
  const partial = tokens.find(
    (token) => token.includes(q) && q.length / Math.max(q.length, token.length) >= 0.6,
  );
  if (partial) return 80 - Math.abs(partial.length - q.length);

  return editScore(q, [t, ...tokens]);
}
