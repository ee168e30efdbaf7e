// The first pictures of a page editor being opened, asked for as soon as it is chosen: its
// code and its hundreds of tiles take a while to arrive and mount, and the pictures are
// drawn in a worker meanwhile. The tiles in view ask for the same pages once they exist
// and are given these (the queue shares a request in flight and keeps what it drew).
import type { TarnwellFileStub } from '../../files/model/types';
import { requestThumbnail } from '../../files/thumbnails/thumbnailRequestQueue';
import { contentKeyOfStub, sourceKindOf } from '../state/sources';
import { FIRST_ASKS, thumbnailKey } from './thumbnailLoader';
import { LANE_GAP_PX, tileHeight, tileWidth } from './tileSize';

/**
 * Room above a file's first row of tiles, at least: the toolbar (on two lines in a
 * narrow area), the file's header and the paddings, with some to spare.
 */
const ABOVE_FIRST_ROW_PX = 160;
/** The scroll area's and the lane's paddings across (pageEditor.css), and a scroll bar. */
const ACROSS_PX = 28 + 16;

export interface AreaSize {
  width: number;
  height: number;
}

/**
 * The pages of the first file an editor of that size shows as it opens (at the top, at
 * zoom 1): the rows that fit when it is the only file (its pages wrap), else as many as
 * fit across its one row. Room is counted generously, so a page asked for is always in
 * the view: one outside it would take the view's turn. At most one batch of the queue.
 */
export function openingPages(
  stubs: readonly TarnwellFileStub[],
  area: AreaSize,
): { stub: TarnwellFileStub; pageNumbers: number[] } | null {
  const tracks = stubs.filter((stub) => ['pdf', 'image'].includes(sourceKindOf(stub)));
  const stub = tracks[0];
  if (!stub || sourceKindOf(stub) !== 'pdf') return null;
  const across = Math.floor((area.width - ACROSS_PX + LANE_GAP_PX) / (tileWidth(1) + LANE_GAP_PX));
  const below = area.height - ABOVE_FIRST_ROW_PX;
  const rows = tracks.length === 1 ? Math.ceil(below / (tileHeight(1) + LANE_GAP_PX)) : below > 0 ? 1 : 0;
  const count = Math.min(
    FIRST_ASKS,
    Math.max(0, across) * Math.max(0, rows),
    stub.processedFile!.pages.length,
  );
  if (count === 0) return null;
  return { stub, pageNumbers: Array.from({ length: count }, (_, index) => index + 1) };
}

/** Asks for the opening pages' thumbnails under the keys the tiles will ask with. */
export function askOpeningThumbnails(
  stubs: readonly TarnwellFileStub[],
  area: AreaSize,
  fileOf: (fileId: string) => File | undefined,
): void {
  const opening = openingPages(stubs, area);
  const file = opening && fileOf(opening.stub.id);
  if (!opening || !file) return;
  const contentKey = contentKeyOfStub(opening.stub);
  for (const pageNumber of opening.pageNumbers) {
    // A failure reaches the tile that asks for the page again, which reports it.
    requestThumbnail(thumbnailKey(opening.stub.id, contentKey, pageNumber), file, pageNumber).catch(
      () => undefined,
    );
  }
}
