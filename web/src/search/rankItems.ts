import { fuzzyScore } from '../picker/fuzzyScore';
import { normalizeSearchText, searchThreshold } from '../picker/normalize';

export interface Ranked<T> {
  item: T;
  score: number;
}

/** Scores each item by its best field; drops those under the threshold; best first, ties in given order. */
export function rankByFields<T>(
  query: string,
  items: readonly T[],
  fields: (item: T) => readonly string[],
  bonus = 0,
): Ranked<T>[] {
  const q = normalizeSearchText(query);
  if (!q) return [];
  const threshold = searchThreshold(q);
  const ranked: Ranked<T>[] = [];
  for (const item of items) {
    let best = 0;
    for (const field of fields(item)) {
      best = Math.max(best, fuzzyScore(q, field));
      if (best === 100) break;
    }
    if (best >= threshold) ranked.push({ item, score: best + bonus });
  }
  return ranked.sort((a, b) => b.score - a.score);
}

export const GROUP_CAP = 24;
const SHOWN_BY_DEFAULT = 5;
const SHOW_ALL_UP_TO = 6;

/** How many of a group's results show: all when few or asked for, else five. */
export function shownCount(total: number, expanded: boolean): number {
  const kept = Math.min(total, GROUP_CAP);
  return expanded || kept <= SHOW_ALL_UP_TO ? kept : SHOWN_BY_DEFAULT;
}
