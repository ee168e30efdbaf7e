export type WordStep =
  | { kind: 'keep'; old: number; next: number }
  | { kind: 'insert'; next: number }
  | { kind: 'delete'; old: number };

/**
 * Aligns old words with new ones by the longest common subsequence of their texts, so
 * a changed word is one delete and one insert, and everything else is kept.
 */
export function alignWords(old: readonly string[], next: readonly string[]): WordStep[] {
  const rows = old.length + 1;
  const columns = next.length + 1;
  const table = new Uint32Array(rows * columns);
  for (let i = old.length - 1; i >= 0; i -= 1)
    for (let j = next.length - 1; j >= 0; j -= 1)
      table[i * columns + j] =
        old[i] === next[j]
          ? (table[(i + 1) * columns + j + 1] as number) + 1
          : Math.max(table[(i + 1) * columns + j] as number, table[i * columns + j + 1] as number);
  const steps: WordStep[] = [];
  let i = 0;
  let j = 0;
  while (i < old.length || j < next.length) {
    if (i < old.length && j < next.length && old[i] === next[j])
      steps.push({ kind: 'keep', old: i++, next: j++ });
    else if (
      j < next.length &&
      (i >= old.length || (table[i * columns + j + 1] as number) >= (table[(i + 1) * columns + j] as number))
    )
      steps.push({ kind: 'insert', next: j++ });
    else steps.push({ kind: 'delete', old: i++ });
  }
  return steps;
}
