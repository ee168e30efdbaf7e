import type { Rect } from '../model/geometry';
import type { RunSnapshot } from '../model/snapshot';
import type { RuleOrFill } from '../model/types';

export interface DetectedCell {
  row: number;
  col: number;
  runIds: string[];
  colSpan: number;
  rowSpan: number;
  rect: Rect;
}

/** A table found among a page's runs and rules; recomputed whenever they change. */
export interface DetectedTable {
  id: string;
  pageIndex: number;
  rows: number;
  cols: number;
  /** Left to right, cols + 1 values. */
  colEdges: number[];
  /** Top to bottom (descending y), rows + 1 values. */
  rowEdges: number[];
  bounds: Rect;
  cells: DetectedCell[];
  confidence: number;
  synthetic: boolean;
  scanned: boolean;
  ruled: boolean;
  pageRuled: boolean;
  adopted: boolean;
}

export interface DetectOptions {
  rowTolFactor: number;
  colTolFactor: number;
  maxRowGapFactor: number;
  minRows: number;
  minCols: number;
}

export const DEFAULT_DETECT_OPTIONS: DetectOptions = {
  rowTolFactor: 0.6,
  colTolFactor: 0.9,
  maxRowGapFactor: 2.5,
  minRows: 2,
  minCols: 2,
};

interface Candidate {
  runId: string;
  left: number;
  right: number;
  bottom: number;
  top: number;
  centreY: number;
}

interface Row {
  members: Candidate[];
  mean: number;
  top: number;
  bottom: number;
}

interface Band {
  left: number;
  right: number;
}

const median = (values: readonly number[]) => {
  if (values.length === 0) return 0;
  const sorted = Float64Array.from(values).sort();
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
};

/** One candidate per run, or per line of a paragraph whose lines are known. */
function candidatesOf(runs: readonly RunSnapshot[]): Candidate[] {
  const found: Candidate[] = [];
  for (const run of runs) {
    const { x, y, width, height } = run.bounds;
    if (run.locked || run.text.trim() === '' || !(width > 0) || !(height > 0)) continue;
    const lines = run.text.split('\n');
    const baselines = run.paragraphBaselines;
    if (lines.length > 1 && baselines?.length === lines.length) {
      const lineHeight = height / lines.length;
      const longest = Math.max(1, ...lines.map((line) => line.length));
      lines.forEach((line, i) => {
        if (line.trim() === '') return;
        const left = run.paragraphLineLefts?.[i] ?? x;
        const bottom = baselines[i]! - 0.25 * lineHeight;
        found.push({
          runId: run.id,
          left,
          right: left + (width * line.length) / longest,
          bottom,
          top: bottom + lineHeight,
          centreY: bottom + lineHeight / 2,
        });
      });
      continue;
    }
    found.push({
      runId: run.id,
      left: x,
      right: x + width,
      bottom: y,
      top: y + height,
      centreY: y + height / 2,
    });
  }
  return found;
}

/** Candidates grouped into rows by centre height, top first. */
function rowsOf(candidates: readonly Candidate[], tolerance: number): Row[] {
  const rows: Row[] = [];
  for (const candidate of [...candidates].sort((p, q) => q.centreY - p.centreY)) {
    const row = rows[rows.length - 1];
    if (row && Math.abs(candidate.centreY - row.mean) <= tolerance) {
      row.members.push(candidate);
      row.mean += (candidate.centreY - row.mean) / row.members.length;
      row.top = Math.max(row.top, candidate.top);
      row.bottom = Math.min(row.bottom, candidate.bottom);
    } else {
      rows.push({
        members: [candidate],
        mean: candidate.centreY,
        top: candidate.top,
        bottom: candidate.bottom,
      });
    }
  }
  for (const row of rows) row.members.sort((p, q) => p.left - q.left);
  return rows;
}

/** Rows split where the gap between them is far larger than usual. */
function blocksOf(rows: Row[], maxRowGap: number): Row[][] {
  const gaps = rows.slice(1).map((row, i) => rows[i]!.bottom - row.top);
  const limit = Math.max(maxRowGap, 2 * median(gaps.filter((gap) => gap > 0)));
  const blocks: Row[][] = [];
  let current: Row[] = [];
  rows.forEach((row, i) => {
    if (i > 0 && gaps[i - 1]! > limit) {
      blocks.push(current);
      current = [];
    }
    current.push(row);
  });
  if (current.length > 0) blocks.push(current);
  return blocks;
}

function bandIndex(bands: readonly Band[], x: number): number {
  let best = 0;
  let distance = Number.POSITIVE_INFINITY;
  for (const [i, band] of bands.entries()) {
    if (x >= band.left && x <= band.right) return i;
    const d = Math.min(Math.abs(x - band.left), Math.abs(x - band.right));
    if (d < distance) [best, distance] = [i, d];
  }
  return best;
}

/** Column bands: the candidates' spans merged where they overlap or nearly touch, then while no row needs them apart. */
function bandsOf(block: readonly Row[], tolerance: number): Band[] {
  const spans = block.flatMap((row) => row.members).sort((p, q) => p.left - q.left);
  const bands: Band[] = [];
  for (const span of spans) {
    const last = bands[bands.length - 1];
    if (last && span.left <= last.right + tolerance) last.right = Math.max(last.right, span.right);
    else bands.push({ left: span.left, right: span.right });
  }
  for (let i = 0; i + 1 < bands.length;) {
    const shared = block.some((row) => {
      const used = new Set(row.members.map((member) => bandIndex(bands, (member.left + member.right) / 2)));
      return used.has(i) && used.has(i + 1);
    });
    if (shared) {
      i += 1;
      continue;
    }
    bands[i] = { left: bands[i]!.left, right: Math.max(bands[i]!.right, bands[i + 1]!.right) };
    bands.splice(i + 1, 1);
  }
  return bands;
}

/** Each edge takes its nearest drawn position within the tolerance, as long as the order stays intact. */
function snap(edges: number[], drawn: readonly number[], tolerance: number, descending: boolean): boolean {
  let all = edges.length > 0 && drawn.length > 0;
  edges.forEach((edge, i) => {
    let best: number | null = null;
    for (const position of drawn)
      if (
        Math.abs(position - edge) <= tolerance &&
        (best === null || Math.abs(position - edge) < Math.abs(best - edge))
      )
        best = position;
    const previous = edges[i - 1];
    const ordered =
      best !== null && (previous === undefined || (descending ? best < previous : best > previous));
    if (best !== null && ordered) edges[i] = best;
    else all = false;
  });
  return all;
}

/** Positions of drawn rules, joined where segments on one line touch or nearly do. */
function rulePositions(rules: readonly RuleOrFill[], vertical: boolean): number[] {
  const positions: number[] = [];
  for (const rule of rules) {
    if (rule.width <= rule.height !== vertical) continue;
    const at = vertical ? rule.x + rule.width / 2 : rule.y + rule.height / 2;
    if (!positions.some((known) => Math.abs(known - at) <= 0.75)) positions.push(at);
  }
  return positions;
}

/** True when a drawn rule lies along `edge` (vertical or horizontal) and reaches over `across`. */
function ruleAlong(rules: readonly RuleOrFill[], vertical: boolean, edge: number, across: number): boolean {
  return rules.some((rule) => {
    if (rule.width <= rule.height !== vertical) return false;
    const [at, from, length] = vertical
      ? [rule.x + rule.width / 2, rule.y, rule.height]
      : [rule.y + rule.height / 2, rule.x, rule.width];
    return Math.abs(at - edge) <= 1.5 && across >= from - 0.75 && across <= from + length + 0.75;
  });
}

/**
 * The grid's cells. With drawn column rules a cell reaches over the next columns while
 * no rule separates them in its row, and with drawn row rules too over the next rows
 * while none separates them under any of its columns; positions it covers are no cells.
 */
function cellsOf(
  grid: readonly string[][][],
  colEdges: readonly number[],
  rowEdges: readonly number[],
  rules: readonly RuleOrFill[] | null,
  rowsDrawn: boolean,
): DetectedCell[] {
  const rows = grid.length;
  const cols = colEdges.length - 1;
  const covered = grid.map(() => new Array<boolean>(cols).fill(false));
  const cells: DetectedCell[] = [];
  const rowCentre = (r: number) => (rowEdges[r]! + rowEdges[r + 1]!) / 2;
  const colCentre = (c: number) => (colEdges[c]! + colEdges[c + 1]!) / 2;
  for (let r = 0; r < rows; r += 1)
    for (let c = 0; c < cols; c += 1) {
      if (covered[r]![c]) continue;
      let colSpan = 1;
      let rowSpan = 1;
      if (rules) {
        while (
          c + colSpan < cols &&
          !covered[r]![c + colSpan] &&
          !ruleAlong(rules, true, colEdges[c + colSpan]!, rowCentre(r))
        )
          colSpan += 1;
        const open = (below: number) =>
          Array.from({ length: colSpan }, (_, k) => c + k).every(
            (k) => !covered[below]![k] && !ruleAlong(rules, false, rowEdges[below]!, colCentre(k)),
          );
        while (rowsDrawn && r + rowSpan < rows && open(r + rowSpan)) rowSpan += 1;
      }
      const runIds: string[] = [];
      for (let rr = r; rr < r + rowSpan; rr += 1)
        for (let cc = c; cc < c + colSpan; cc += 1) {
          covered[rr]![cc] = true;
          for (const id of grid[rr]![cc]!) if (!runIds.includes(id)) runIds.push(id);
        }
      cells.push({
        row: r,
        col: c,
        runIds,
        colSpan,
        rowSpan,
        rect: {
          x: colEdges[c]!,
          y: rowEdges[r + rowSpan]!,
          width: colEdges[c + colSpan]! - colEdges[c]!,
          height: rowEdges[r]! - rowEdges[r + rowSpan]!,
        },
      });
    }
  return cells;
}

function tableOf(
  block: Row[],
  bands: Band[],
  pageIndex: number,
  number: number,
  rules: readonly RuleOrFill[],
  scale: number,
): DetectedTable | null {
  const bandGaps = bands.slice(1).map((band, i) => band.left - bands[i]!.right);
  const outerCol = Math.max(1, median(bandGaps) / 2);
  const colEdges = [
    bands[0]!.left - outerCol,
    ...bands.slice(1).map((band, i) => (bands[i]!.right + band.left) / 2),
    bands[bands.length - 1]!.right + outerCol,
  ];
  const rowGaps = block.slice(1).map((row, i) => block[i]!.bottom - row.top);
  const outerRow = Math.max(1, median(rowGaps) / 2);
  const rowEdges = [
    block[0]!.top + outerRow,
    ...block.slice(1).map((row, i) => (block[i]!.bottom + row.top) / 2),
    block[block.length - 1]!.bottom - outerRow,
  ];
  const tolerance = Math.max(4, 1.5 * scale);
  const colsDrawn = snap(colEdges, rulePositions(rules, true), tolerance, false);
  const rowsDrawn = snap(rowEdges, rulePositions(rules, false), tolerance, true);

  let spreadRows = 0;
  const grid = block.map((row) => {
    const byCol = new Map<number, string[]>();
    for (const member of row.members) {
      const centre = (member.left + member.right) / 2;
      let col = colEdges.findIndex(
        (edge, i) => i < bands.length && centre >= edge && centre < colEdges[i + 1]!,
      );
      if (col < 0) col = bandIndex(bands, centre);
      const ids = byCol.get(col) ?? [];
      if (!ids.includes(member.runId)) ids.push(member.runId);
      byCol.set(col, ids);
    }
    if (byCol.size >= 2) spreadRows += 1;
    return bands.map((_, c) => byCol.get(c) ?? []);
  });
  const cells = cellsOf(grid, colEdges, rowEdges, colsDrawn ? rules : null, rowsDrawn);
  const filled = cells.filter((cell) => cell.runIds.length > 0).length;
  const share = filled / cells.length;
  if (share < 0.4 || spreadRows < 2) return null;
  const pageRuled = colsDrawn && rowsDrawn;
  return {
    id: `p${pageIndex}-table-${number}`,
    pageIndex,
    rows: block.length,
    cols: bands.length,
    colEdges,
    rowEdges,
    bounds: {
      x: colEdges[0]!,
      y: rowEdges[rowEdges.length - 1]!,
      width: colEdges[colEdges.length - 1]! - colEdges[0]!,
      height: rowEdges[0]! - rowEdges[rowEdges.length - 1]!,
    },
    cells,
    confidence: Math.min(1, 0.5 * share + 0.5 * (spreadRows / block.length)),
    synthetic: false,
    scanned: false,
    ruled: pageRuled,
    pageRuled,
    adopted: false,
  };
}

/**
 * Columns taken from drawn vertical rules: three or more, each over at least 60 % of
 * the rows, in a block whose every row boundary has a drawn line, and every column
 * they make holding text in two rows or more. A cell merged across columns would
 * otherwise join the columns' text bands into one.
 */
function ruledColumns(block: readonly Row[], rules: readonly RuleOrFill[]): Band[] | null {
  const lines = horizontalLines(rules);
  const boundaries = [block[0]!.top, ...block.map((row) => row.bottom)];
  if (!boundaries.every((y) => lines.some((line) => Math.abs(line.y - y) <= 0.75))) return null;
  const positions: number[] = [];
  for (const rule of rules) {
    if (rule.width > rule.height) continue;
    const x = rule.x + rule.width / 2;
    if (positions.some((known) => Math.abs(known - x) <= 0.75)) continue;
    const along = rules.filter(
      (other) => other.width <= other.height && Math.abs(other.x + other.width / 2 - x) <= 0.75,
    );
    const crossed = block.filter((row) =>
      along.some((other) => row.mean >= other.y - 0.75 && row.mean <= other.y + other.height + 0.75),
    ).length;
    if (crossed >= 0.6 * block.length) positions.push(x);
  }
  if (positions.length < 3) return null;
  positions.sort((p, q) => p - q);
  const bands = positions.slice(1).map((right, i) => ({ left: positions[i]!, right }));
  const filledRows = (band: Band) =>
    block.filter((row) =>
      row.members.some((member) => {
        const centre = (member.left + member.right) / 2;
        return centre > band.left && centre < band.right;
      }),
    ).length;
  return bands.every((band) => filledRows(band) >= 2) ? bands : null;
}

/** Horizontal rules joined where pieces on one line touch or leave gaps of at most 2 pt. */
function horizontalLines(rules: readonly RuleOrFill[]): { y: number; left: number; right: number }[] {
  const pieces = rules
    .filter((rule) => rule.width > rule.height)
    .map((rule) => ({ y: rule.y + rule.height / 2, left: rule.x, right: rule.x + rule.width }))
    .sort((p, q) => q.y - p.y || p.left - q.left);
  const lines: { y: number; left: number; right: number }[] = [];
  for (const piece of pieces) {
    const line = lines.find(
      (known) =>
        Math.abs(known.y - piece.y) <= 0.75 && piece.left <= known.right + 2 && piece.right >= known.left - 2,
    );
    if (line) {
      line.left = Math.min(line.left, piece.left);
      line.right = Math.max(line.right, piece.right);
    } else lines.push({ ...piece });
  }
  return lines.sort((p, q) => q.y - p.y);
}

/**
 * Rows given by drawn lines: horizontal lines across the text's whole width, grouped
 * where the spacing jumps; three or more lines make rows of whatever text lies between
 * them, so a cell of two lines stays one cell. Their candidates are set aside.
 */
function ruledBlocks(
  candidates: readonly Candidate[],
  rules: readonly RuleOrFill[],
): { blocks: Row[][]; used: Set<Candidate> } {
  const used = new Set<Candidate>();
  if (rules.length === 0) return { blocks: [], used };
  const left = Math.min(...candidates.map((candidate) => candidate.left));
  const right = Math.max(...candidates.map((candidate) => candidate.right));
  const bottom = Math.min(...candidates.map((candidate) => candidate.bottom));
  const top = Math.max(...candidates.map((candidate) => candidate.top));
  const tolerance = Math.max(12, 0.2 * (right - left));
  const lines = horizontalLines(rules).filter(
    (line) =>
      line.left <= left + tolerance &&
      line.right >= right - tolerance &&
      line.y >= bottom - tolerance &&
      line.y <= top + tolerance,
  );
  const spacing = median(lines.slice(1).map((line, i) => lines[i]!.y - line.y));
  const groups: number[][] = [];
  lines.forEach((line, i) => {
    if (i === 0 || lines[i - 1]!.y - line.y > 2 * spacing) groups.push([]);
    groups[groups.length - 1]!.push(line.y);
  });
  const blocks: Row[][] = [];
  for (const group of groups) {
    if (group.length < 3) continue;
    const block = group.slice(1).map((below, i) => {
      const above = group[i]!;
      const members = candidates
        .filter((candidate) => !used.has(candidate) && candidate.centreY < above && candidate.centreY > below)
        .sort((p, q) => p.left - q.left);
      for (const member of members) used.add(member);
      return { members, mean: (above + below) / 2, top: above, bottom: below };
    });
    blocks.push(block);
  }
  return { blocks, used };
}

/** Tables among a page's runs: rows of text whose pieces line up in columns, snapped to drawn rules. */
export function detectTables(
  runs: readonly RunSnapshot[],
  pageIndex: number,
  options: Partial<DetectOptions> = {},
  rules: readonly RuleOrFill[] = [],
): DetectedTable[] {
  const { rowTolFactor, colTolFactor, maxRowGapFactor, minRows, minCols } = {
    ...DEFAULT_DETECT_OPTIONS,
    ...options,
  };
  const candidates = candidatesOf(runs);
  if (candidates.length < minRows * minCols) return [];
  const scale = median(candidates.map((candidate) => candidate.top - candidate.bottom)) || 1;
  const { blocks: ruled, used } = ruledBlocks(candidates, rules);
  const rows = rowsOf(
    candidates.filter((candidate) => !used.has(candidate)),
    rowTolFactor * scale,
  );
  const tables: DetectedTable[] = [];
  for (const block of [...ruled, ...blocksOf(rows, maxRowGapFactor * scale)]) {
    while (block.length > 0 && block[0]!.members.length < 2) block.shift();
    while (block.length > 0 && block[block.length - 1]!.members.length < 2) block.pop();
    if (block.filter((row) => row.members.length >= 2).length < minRows) continue;
    const bands = ruledColumns(block, rules) ?? bandsOf(block, Math.max(3, colTolFactor * scale));
    if (bands.length < minCols) continue;
    const table = tableOf(block, bands, pageIndex, tables.length + 1, rules, scale);
    if (table) tables.push(table);
  }
  return tables;
}
