import { detectTables, type DetectedTable } from '../tables/detect';
import {
  editableTables,
  snapshotEditableTable,
  tablesOverlap,
  type EditableTableSnapshot,
} from '../tables/editableTable';
import type { DisplayTransformData } from './displayTransform';
import type { Matrix, Rect } from './geometry';
import type { PageModel } from './pageModel';
import {
  positionsKey,
  type AnnotationOutline,
  type Colour,
  type EditorImage,
  type EditorShape,
  type RuleOrFill,
  type TextRun,
} from './types';

/** What the interface reads of a run; zero, false and empty values are left out. */
export interface RunSnapshot {
  id: string;
  pageIndex: number;
  bounds: Rect;
  matrix: Matrix;
  text: string;
  fontId: string;
  fontSize: number;
  fill: Colour;
  fontSubset?: true;
  renderMode?: number;
  stroke?: Colour;
  strokeWidth?: number;
  charStartsX?: number[];
  charEndsX?: number[];
  charSpacingPt?: number;
  paragraphLineHeight?: number;
  paragraphLineCount?: number;
  paragraphSlotCount?: number;
  paragraphBaselines?: number[];
  paragraphLineLefts?: number[];
  locked?: true;
  wrapWidthPt?: number;
}

export interface ImageSnapshot {
  id: string;
  pageIndex: number;
  bounds: Rect;
  matrix: Matrix;
  locked?: true;
  mcid?: number;
  artifact?: true;
}

export interface ShapeSnapshot {
  id: string;
  pageIndex: number;
  bounds: Rect;
  movable: boolean;
}

export interface PageSummary {
  pageIndex: number;
  width: number;
  height: number;
  dirty: boolean;
  revision: number;
  runs: RunSnapshot[];
  images: ImageSnapshot[];
  shapes: ShapeSnapshot[];
  annotations: AnnotationOutline[];
  rules: RuleOrFill[];
  /** The page's editable tables. */
  tables: EditableTableSnapshot[];
  /** Tables found among the runs and rules that no table being edited covers. */
  detectedTables: DetectedTable[];
  display: DisplayTransformData;
}

function put<T extends object, K extends keyof T>(
  target: T,
  key: K,
  value: T[K] | undefined | null | 0 | false | '',
): void {
  if (value === undefined || value === null || value === 0 || value === false || value === '') return;
  if (Array.isArray(value) && value.length === 0) return;
  target[key] = value as T[K];
}

export function snapshotRun(run: TextRun): RunSnapshot {
  const snapshot: RunSnapshot = {
    id: run.id,
    pageIndex: run.pageIndex,
    bounds: { ...run.bounds },
    matrix: { ...run.matrix },
    text: run.text,
    fontId: run.fontId,
    fontSize: run.fontSize,
    fill: { ...run.fill },
  };
  put(snapshot, 'fontSubset', run.fontSubset || undefined);
  put(snapshot, 'renderMode', run.renderMode);
  put(snapshot, 'stroke', run.stroke ?? undefined);
  put(snapshot, 'strokeWidth', run.strokeWidth);
  if (run.charPositionsKey && run.charPositionsKey === positionsKey(run)) {
    put(snapshot, 'charStartsX', [...run.charStartsX]);
    put(snapshot, 'charEndsX', [...run.charEndsX]);
  }
  put(snapshot, 'charSpacingPt', run.charSpacingPt);
  put(snapshot, 'paragraphLineHeight', run.paragraphLineHeight);
  put(snapshot, 'paragraphLineCount', run.paragraphMemberPtrs.length);
  put(snapshot, 'paragraphSlotCount', run.paragraphLineSlots.length);
  const slots = run.paragraphLineSlots;
  put(
    snapshot,
    'paragraphBaselines',
    slots.length > 0 ? slots.map((slot) => slot.baselineY) : [...run.paragraphMemberFs],
  );
  put(
    snapshot,
    'paragraphLineLefts',
    slots.map((slot) => slot.matrixE),
  );
  put(snapshot, 'locked', run.locked || undefined);
  put(snapshot, 'wrapWidthPt', run.wrapWidthPt ?? undefined);
  return snapshot;
}

export function snapshotImage(image: EditorImage): ImageSnapshot {
  const snapshot: ImageSnapshot = {
    id: image.id,
    pageIndex: image.pageIndex,
    bounds: { ...image.bounds },
    matrix: { ...image.matrix },
  };
  put(snapshot, 'locked', image.locked || undefined);
  if (image.mcid !== null) snapshot.mcid = image.mcid;
  put(snapshot, 'artifact', image.artifact || undefined);
  return snapshot;
}

export function snapshotShape(shape: EditorShape): ShapeSnapshot {
  return {
    id: shape.id,
    pageIndex: shape.pageIndex,
    bounds: { ...shape.bounds },
    movable: shape.containerPtr === 0,
  };
}

/** A page's summary for the store; a page not yet populated has its size and display data only. */
export function summarisePage(page: PageModel): PageSummary {
  const runs = page.runs.map(snapshotRun);
  const editable = editableTables(page);
  const detected = page.loaded
    ? detectTables(runs, page.index, {}, page.rules).filter(
        (table) => !editable.some((other) => other.editing && tablesOverlap(table, other)),
      )
    : [];
  return {
    pageIndex: page.index,
    width: page.width,
    height: page.height,
    dirty: page.dirty,
    revision: page.revision,
    runs,
    images: page.images.map(snapshotImage),
    shapes: page.shapes.map(snapshotShape),
    annotations: page.annotations.map((annotation) => ({ ...annotation, rect: { ...annotation.rect } })),
    rules: page.rules.map((rule) => ({ ...rule })),
    tables: editable.map(snapshotEditableTable),
    detectedTables: detected,
    display: page.display.toData(),
  };
}
