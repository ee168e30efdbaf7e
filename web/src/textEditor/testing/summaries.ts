import { DisplayTransform } from '../model/displayTransform';
import type { PageSummary, RunSnapshot } from '../model/snapshot';

/** A Helvetica 12 pt run on an upright page, one a hundred points below the other by `at`. */
export const summaryRun = (page: number, at: number, text: string, locked = false): RunSnapshot => ({
  id: `p${page}-r${at}`,
  pageIndex: page,
  bounds: { x: 72, y: 700 - 100 * at, width: 120, height: 14 },
  matrix: { a: 1, b: 0, c: 0, d: 1, e: 72, f: 700 - 100 * at },
  text,
  fontId: 'base14:Helvetica',
  fontSize: 12,
  fill: { r: 0, g: 0, b: 0, a: 255 },
  ...(locked ? { locked: true as const } : {}),
});

/** A letter-size page as the store reads it: only runs, the first one locked when asked. */
export const summaryPage = (
  index: number,
  revision: number,
  texts: readonly string[],
  lockFirst = false,
): PageSummary => ({
  pageIndex: index,
  width: 612,
  height: 792,
  dirty: false,
  revision,
  runs: texts.map((text, at) => summaryRun(index, at, text, lockFirst && at === 0)),
  images: [],
  shapes: [],
  annotations: [],
  rules: [],
  tables: [],
  detectedTables: [],
  display: DisplayTransform.forBox({ left: 0, bottom: 0, right: 612, top: 792 }, 0).toData(),
});
