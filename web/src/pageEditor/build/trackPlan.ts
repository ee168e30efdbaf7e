import { isQuarterTurn, normaliseRotation } from '../state/pages';
import type { EditorPage } from '../state/types';

/** The size PDFium gives a blank page when the tile's size is unknown (A4). */
export const EXPORT_BLANK_SIZE = { width: 595.276, height: 841.89 } as const;

/**
 * How a track becomes one document: each source's pages imported in one call (in
 * first-use order, repeats kept), then the blank pages, then one move into the
 * tile order, then each page given its tile's turn.
 */
export interface TrackPlan {
  imports: Array<{ fileId: string; pageNumbers: number[] }>;
  /** Unturned sizes: a blank is made at that size and then turned like its tile. */
  blanks: Array<{ width: number; height: number }>;
  /** For each output page, its index in the document as assembled. */
  order: number[];
  /** Quarter turns of each output page. */
  quarterTurns: number[];
}

function blankSize(page: EditorPage): { width: number; height: number } {
  if (!(page.width > 0) || !(page.height > 0)) return { ...EXPORT_BLANK_SIZE };
  return isQuarterTurn(page.rotation)
    ? { width: page.height, height: page.width }
    : { width: page.width, height: page.height };
}

export function planTrack(pages: readonly EditorPage[]): TrackPlan {
  const imports: TrackPlan['imports'] = [];
  const bySource = new Map<string, { pageNumbers: number[]; slots: number[] }>();
  const blankSlots: number[] = [];
  const blanks: TrackPlan['blanks'] = [];
  pages.forEach((page, slot) => {
    if (page.kind === 'blank' || !page.sourceFileId) {
      blankSlots.push(slot);
      blanks.push(blankSize(page));
      return;
    }
    let entry = bySource.get(page.sourceFileId);
    if (!entry) {
      entry = { pageNumbers: [], slots: [] };
      bySource.set(page.sourceFileId, entry);
      imports.push({ fileId: page.sourceFileId, pageNumbers: entry.pageNumbers });
    }
    entry.pageNumbers.push(page.sourcePageNumber ?? 0);
    entry.slots.push(slot);
  });
  const order = new Array<number>(pages.length);
  let assembled = 0;
  for (const { fileId } of imports) for (const slot of bySource.get(fileId)!.slots) order[slot] = assembled++;
  for (const slot of blankSlots) order[slot] = assembled++;
  return {
    imports,
    blanks,
    order,
    quarterTurns: pages.map((page) => normaliseRotation(page.rotation) / 90),
  };
}

export function isIdentityOrder(order: readonly number[]): boolean {
  return order.every((value, index) => value === index);
}
