import type { PdfiumEngine } from '../engine/pdfiumEngine';
import type { DisplayTransform } from './displayTransform';
import type { Matrix } from './geometry';
import type { AnnotationOutline, EditorImage, EditorShape, RuleOrFill, TextRun } from './types';

/** The editable content of one page, read once from the engine and kept in step by commands. */
export class PageModel {
  runs: TextRun[] = [];
  images: EditorImage[] = [];
  shapes: EditorShape[] = [];
  /** Form-object removals that the save carries out: object → its form object and that form's matrix on the page. */
  pendingFormRemovals = new Map<number, { form: number; enclosing: Matrix }>();
  /** Objects a save took out of their forms, kept alive so an undo can put them back on the page. */
  removedFromForms = new Map<number, Matrix>();
  annotations: AnnotationOutline[] = [];
  rules: RuleOrFill[] = [];
  fills: RuleOrFill[] = [];
  /** Tables detected on the page; owned by table detection. */
  tables: unknown[] = [];
  /**
   * What the save's repairs need to know of the page as read; true until the page is
   * read, so a page nobody read is never assumed to need no repair.
   */
  paintsShadings = true;
  hasMarkedContent = true;
  dirty = false;
  loaded = false;
  revision = 0;
  needsGenerate = false;
  regenerated = false;
  /** How often the page's content was written; every time after the first leaves a dead stream in the file. */
  generations = 0;

  constructor(
    private readonly engine: PdfiumEngine,
    readonly index: number,
    readonly handle: number,
    readonly width: number,
    readonly height: number,
    readonly display: DisplayTransform,
  ) {}

  setRuns(runs: TextRun[]): void {
    this.runs = runs;
  }

  setImages(images: EditorImage[]): void {
    this.images = images;
  }

  setShapes(shapes: EditorShape[]): void {
    this.shapes = shapes;
  }

  setAnnotations(annotations: AnnotationOutline[]): void {
    this.annotations = annotations;
  }

  setRules(rules: RuleOrFill[]): void {
    this.rules = rules;
  }

  setFills(fills: RuleOrFill[]): void {
    this.fills = fills;
  }

  setTables(tables: unknown[]): void {
    this.tables = tables;
  }

  markDirty(): void {
    this.dirty = true;
    this.revision += 1;
  }

  bumpRevision(): void {
    this.revision += 1;
  }

  clearDirty(): void {
    this.dirty = false;
    for (const run of this.runs) run.dirty = false;
    for (const image of this.images) image.dirty = false;
  }

  markNeedsGenerate(): void {
    this.needsGenerate = true;
  }

  /** Writes the page's objects back into its content stream when a change asked for it. */
  flushGenerate(): void {
    if (!this.needsGenerate) return;
    this.needsGenerate = false;
    this.regenerated = true;
    this.generations += 1;
    if (!this.engine.FPDFPage_GenerateContent(this.handle)) {
      throw new Error(`FPDFPage_GenerateContent failed for page ${this.index + 1}`);
    }
  }

  findRun(id: string): TextRun | undefined {
    return this.runs.find((run) => run.id === id);
  }

  findImage(id: string): EditorImage | undefined {
    return this.images.find((image) => image.id === id);
  }

  findShape(id: string): EditorShape | undefined {
    return this.shapes.find((shape) => shape.id === id);
  }
}
