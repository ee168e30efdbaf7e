// The order thumbnails are drawn in: the current page, then its neighbours within
// three pages, then the rest from the top.

export const THUMBNAIL_WORKERS = 3;
export const NEAR_PAGES = 3;

export function thumbnailOrder(pageCount: number, currentIndex: number): number[] {
  const order: number[] = [];
  const taken = new Set<number>();
  const take = (index: number) => {
    if (index < 0 || index >= pageCount || taken.has(index)) return;
    taken.add(index);
    order.push(index);
  };
  take(currentIndex);
  for (let distance = 1; distance <= NEAR_PAGES; distance++) {
    take(currentIndex - distance);
    take(currentIndex + distance);
  }
  for (let index = 0; index < pageCount; index++) take(index);
  return order;
}

/**
 * Runs `work` over `items` with at most `workers` at once, stopping early when the
 * signal aborts.
 */
export async function runPool<T>(
  items: readonly T[],
  workers: number,
  work: (item: T) => Promise<void>,
  signal: AbortSignal,
): Promise<void> {
  let next = 0;
  const worker = async () => {
    while (!signal.aborted && next < items.length) {
      const item = items[next++]!;
      await work(item).catch(() => undefined);
    }
  };
  await Promise.all(Array.from({ length: Math.min(workers, items.length) }, worker));
}
