import type { CellSpan, EditableTable } from './editableTable';

export type Axis = 'row' | 'col';

type Grid = Pick<EditableTable, 'cellRuns' | 'cellExtraRuns' | 'cellSpans'>;

const along = (span: CellSpan, axis: Axis) => (axis === 'row' ? span.rowSpan : span.colSpan);

function withLength(span: CellSpan, axis: Axis, length: number): CellSpan | null {
  const next = axis === 'row' ? { ...span, rowSpan: length } : { ...span, colSpan: length };
  return next.rowSpan <= 1 && next.colSpan <= 1 ? null : next;
}

function eachAnchor(grid: Grid, visit: (row: number, col: number, span: CellSpan) => void): void {
  grid.cellSpans.forEach((cells, row) =>
    cells.forEach((span, col) => {
      if (span) visit(row, col, span);
    }),
  );
}

/** Inserts an empty track at `index`; a merged cell reaching over that place grows by one. */
export function insertTrack(grid: Grid, axis: Axis, index: number, width: number): void {
  eachAnchor(grid, (row, col, span) => {
    const at = axis === 'row' ? row : col;
    if (at < index && at + along(span, axis) > index)
      grid.cellSpans[row]![col] = withLength(span, axis, along(span, axis) + 1);
  });
  if (axis === 'row') {
    grid.cellRuns.splice(index, 0, new Array<string | null>(width).fill(null));
    grid.cellExtraRuns.splice(
      index,
      0,
      Array.from({ length: width }, () => []),
    );
    grid.cellSpans.splice(index, 0, new Array<CellSpan | null>(width).fill(null));
  } else {
    for (const row of grid.cellRuns) row.splice(index, 0, null);
    for (const row of grid.cellExtraRuns) row.splice(index, 0, []);
    for (const row of grid.cellSpans) row.splice(index, 0, null);
  }
}

/**
 * Prepares the removal of track `index`: a merged cell that starts there moves its
 * content to the next track it covers, and every merged cell over the track shrinks by
 * one. What stays at `index` afterwards are cells that vanish with the track.
 */
export function releaseTrack(grid: Grid, axis: Axis, index: number): void {
  eachAnchor(grid, (row, col, span) => {
    const at = axis === 'row' ? row : col;
    const length = along(span, axis);
    if (at < index && at + length > index) grid.cellSpans[row]![col] = withLength(span, axis, length - 1);
    if (at !== index || length <= 1) return;
    const [toRow, toCol] = axis === 'row' ? [row + 1, col] : [row, col + 1];
    grid.cellRuns[toRow]![toCol] = grid.cellRuns[row]![col]!;
    grid.cellExtraRuns[toRow]![toCol] = grid.cellExtraRuns[row]![col]!;
    grid.cellSpans[toRow]![toCol] = withLength(span, axis, length - 1);
    grid.cellRuns[row]![col] = null;
    grid.cellExtraRuns[row]![col] = [];
    grid.cellSpans[row]![col] = null;
  });
}

export function removeTrack(grid: Grid, axis: Axis, index: number): void {
  if (axis === 'row') {
    grid.cellRuns.splice(index, 1);
    grid.cellExtraRuns.splice(index, 1);
    grid.cellSpans.splice(index, 1);
  } else {
    for (const row of grid.cellRuns) row.splice(index, 1);
    for (const row of grid.cellExtraRuns) row.splice(index, 1);
    for (const row of grid.cellSpans) row.splice(index, 1);
  }
}
