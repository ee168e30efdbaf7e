/**
 * The order after dropping one file onto another: it takes the target's place,
 * one further on when it came from before it; onto itself nothing changes; an
 * unknown target sends it to the end.
 */
export function reorderAfterDrop(order: readonly string[], movedId: string, targetId: string): string[] {
  if (movedId === targetId || !order.includes(movedId)) return [...order];
  const from = order.indexOf(movedId);
  const rest = order.filter((id) => id !== movedId);
  const target = order.indexOf(targetId);
  if (target < 0) return [...rest, movedId];
  const at = rest.indexOf(targetId) + (from < target ? 1 : 0);
  return [...rest.slice(0, at), movedId, ...rest.slice(at)];
}

/** A tool that takes at most `max` files keeps the last `max` selected. */
export function trimSelection(selected: readonly string[], max: number | undefined): string[] {
  if (!max || max < 1 || selected.length <= max) return [...selected];
  return selected.slice(-max);
}
