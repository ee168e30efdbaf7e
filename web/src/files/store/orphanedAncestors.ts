interface Linked {
  id: string;
  parentFileId?: string;
}

/** Walks the parent links from one id; stops at a missing record or an id seen before (a corrupt cycle). */
function ancestorsOf(id: string, byId: Map<string, Linked>): string[] {
  const seen = new Set<string>([id]);
  const ancestors: string[] = [];
  let parent = byId.get(id)?.parentFileId;
  while (parent !== undefined && parent !== '' && !seen.has(parent)) {
    seen.add(parent);
    ancestors.push(parent);
    parent = byId.get(parent)?.parentFileId;
  }
  return ancestors;
}

/**
 * Ancestors of the given files that no other stored file descends from, in walk order.
 * The given files' own ancestors do not count as descendants keeping each other alive.
 */
export function orphanedAncestorIds(records: Linked[], ids: string[]): string[] {
  const given = new Set(ids);
  const byId = new Map(records.map((record) => [record.id, record]));
  const candidates = new Set(ids.flatMap((id) => ancestorsOf(id, byId)));
  const stillNeeded = new Set<string>();
  for (const record of records) {
    if (given.has(record.id) || candidates.has(record.id)) continue;
    for (const ancestor of ancestorsOf(record.id, byId)) stillNeeded.add(ancestor);
  }
  const result: string[] = [];
  for (const id of ids) {
    for (const ancestor of ancestorsOf(id, byId)) {
      if (
        byId.has(ancestor) &&
        !stillNeeded.has(ancestor) &&
        !given.has(ancestor) &&
        !result.includes(ancestor)
      ) {
        result.push(ancestor);
      }
    }
  }
  return result;
}
