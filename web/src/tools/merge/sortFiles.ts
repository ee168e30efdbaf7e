const CHUNKS = /\d+|\D+/g;

/**
 * Natural order: names compared chunk by chunk (runs of digits by value, other
 * runs by locale), so "b2" comes before "b10"; a name that runs out first sorts first.
 */
export function naturalCompare(a: string, b: string): number {
  const left = a.match(CHUNKS) ?? [];
  const right = b.match(CHUNKS) ?? [];
  const length = Math.min(left.length, right.length);
  for (let index = 0; index < length; index += 1) {
    const x = left[index]!;
    const y = right[index]!;
    const digits = /^\d/.test(x) && /^\d/.test(y);
    const result = digits ? Number(x) - Number(y) : x.localeCompare(y);
    if (result !== 0) return result < 0 ? -1 : 1;
  }
  return left.length - right.length;
}

export type MergeSortKey = 'name' | 'dateModified';

export interface SortableRecord {
  id: string;
  name?: string;
  lastModified?: number;
}

/**
 * The workbench order after sorting the files that have a record; files without
 * one keep their relative order after the sorted ones.
 */
export function sortedWorkbenchOrder(
  workbenchIds: readonly string[],
  records: readonly SortableRecord[],
  key: MergeSortKey,
  ascending: boolean,
): string[] {
  const known = new Map(records.map((record) => [record.id, record]));
  const withRecord = workbenchIds.filter((id) => known.has(id)).map((id) => known.get(id)!);
  const direction = ascending ? 1 : -1;
  withRecord.sort((a, b) =>
    key === 'name'
      ? direction * naturalCompare(a.name ?? '', b.name ?? '')
      : direction * ((a.lastModified ?? 0) - (b.lastModified ?? 0)),
  );
  return [...withRecord.map((record) => record.id), ...workbenchIds.filter((id) => !known.has(id))];
}
