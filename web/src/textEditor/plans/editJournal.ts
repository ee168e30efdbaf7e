import type { EditorDocument } from '../model/editorDocument';
import { objectMatrix, objectTexts } from '../model/engineReads';
import { liftToPage, placeOnPage } from '../model/formObjects';
import type { Matrix } from '../model/geometry';
import type { PageModel } from '../model/pageModel';
import type { TextRun } from '../model/types';
import { setUnicodeText } from '../writer/engineObjects';

interface Removed {
  object: number;
  /** Index in the page's object list for objects that stood on the page. */
  index: number;
  /** The form object it was taken from; 0 for the page. */
  container: number;
  /** Where a form's object is drawn on the page, for putting it back there. */
  enclosing: Matrix | null;
}

export function pageIndexOf(document: EditorDocument, page: PageModel, object: number): number {
  const count = document.engine.FPDFPage_CountObjects(page.handle);
  for (let i = 0; i < count; i += 1)
    if (document.engine.FPDFPage_GetObject(page.handle, i) === object) return i;
  return -1;
}

/**
 * Moves freshly drawn objects to `index` of the page's drawing order, in their order:
 * text is read in the order it is drawn, so new words go where the words they stand
 * beside are drawn, not after everything else on the page.
 */
export function placeAt(
  document: EditorDocument,
  page: PageModel,
  objects: readonly number[],
  index: number,
): void {
  if (index < 0) return;
  const engine = document.engine;
  objects.forEach((object, i) => {
    if (engine.FPDFPage_RemoveObject(page.handle, object)) {
      if (!engine.FPDFPage_InsertObjectAtIndex(page.handle, object, index + i))
        engine.FPDFPage_InsertObject(page.handle, object);
    }
  });
}

/**
 * Records every engine change an edit makes on a page, so revert can put back exactly
 * the objects, texts and matrices that were there. Objects taken out of form objects
 * come back on the page, drawn where they were: the engine cannot put them back into
 * the form.
 */
export class EditJournal {
  private readonly created: number[] = [];
  private readonly removed: Removed[] = [];
  private readonly texts = new Map<number, string>();
  private pageTexts: Map<number, string> | null = null;
  private readonly matrices = new Map<number, Matrix>();
  private readonly lifted: number[] = [];
  private snapshot: TextRun | null = null;

  constructor(
    private readonly document: EditorDocument,
    private readonly page: PageModel,
  ) {}

  get createdObjects(): readonly number[] {
    return this.created;
  }

  get onlyKeptOrInserted(): boolean {
    return this.removed.length === 0;
  }

  remember(run: TextRun): void {
    this.snapshot ??= structuredClone(run);
  }

  addCreated(objects: readonly number[]): void {
    this.created.push(...objects);
  }

  /** Makes an object editable in a way that reaches the file: objects in form objects move onto the page. */
  editable(object: number, container: number, enclosing: Matrix | null): boolean {
    if (!container || this.lifted.includes(object)) return true;
    if (!enclosing) return false;
    if (!liftToPage(this.document.memory, this.page, object, container, enclosing)) return false;
    this.lifted.push(object);
    this.matrices.set(object, objectMatrix(this.document.memory, object));
    return true;
  }

  setText(object: number, text: string): boolean {
    if (!this.texts.has(object)) this.texts.set(object, this.originalText(object));
    return setUnicodeText(this.document, object, text);
  }

  /**
   * The text an object drew before this edit touched it. The page's texts are read once
   * per edit: changing one object's text leaves every other object's text as it was,
   * and reading the page again for each object of a long paragraph costs more than the
   * edit itself.
   */
  private originalText(object: number): string {
    const known = this.pageTexts?.get(object);
    if (known !== undefined) return known;
    const textPage = this.document.engine.FPDFText_LoadPage(this.page.handle);
    try {
      const texts = textPage ? objectTexts(this.document.memory, textPage) : new Map<number, string>();
      this.pageTexts ??= texts;
      return texts.get(object) ?? '';
    } finally {
      if (textPage) this.document.engine.FPDFText_ClosePage(textPage);
    }
  }

  move(object: number, dx: number, dy: number): void {
    if (Math.abs(dx) < 1e-9 && Math.abs(dy) < 1e-9) return;
    if (!this.matrices.has(object)) this.matrices.set(object, objectMatrix(this.document.memory, object));
    this.document.engine.FPDFPageObj_Transform(object, 1, 0, 0, 1, dx, dy);
  }

  /** Takes an object off the page or out of its form, keeping it for revert; false when the engine refused. */
  remove(object: number, container: number, enclosing: Matrix | null): boolean {
    const engine = this.document.engine;
    if (container && !this.lifted.includes(object)) {
      if (!engine.FPDFFormObj_RemoveObject(container, object)) return false;
      this.removed.push({ object, index: -1, container, enclosing });
      return true;
    }
    const index = pageIndexOf(this.document, this.page, object);
    if (index < 0 || !engine.FPDFPage_RemoveObject(this.page.handle, object)) return false;
    this.removed.push({ object, index, container: 0, enclosing: null });
    return true;
  }

  /** A point to roll back to: what was created and removed so far. */
  mark(): { created: number; removed: number } {
    return { created: this.created.length, removed: this.removed.length };
  }

  /**
   * Takes back what was created and removed on the page since the mark, for a plan
   * that finds half-way that it cannot keep the line's look and leaves it to another.
   */
  rollbackTo(mark: { created: number; removed: number }): void {
    const engine = this.document.engine;
    for (const object of this.created.splice(mark.created).reverse())
      if (engine.FPDFPage_RemoveObject(this.page.handle, object)) engine.FPDFPageObj_Destroy(object);
    for (const removed of this.removed.splice(mark.removed).reverse())
      if (!engine.FPDFPage_InsertObjectAtIndex(this.page.handle, removed.object, removed.index))
        engine.FPDFPage_InsertObject(this.page.handle, removed.object);
  }

  /** Puts the page's objects and the run's model back as they were before the edit. */
  undo(run?: TextRun): void {
    const engine = this.document.engine;
    // Objects this edit made are freed below: their matrices must not be set afterwards.
    const made = new Set(this.created);
    for (const object of [...this.created].reverse()) {
      if (engine.FPDFPage_RemoveObject(this.page.handle, object)) engine.FPDFPageObj_Destroy(object);
    }
    this.created.length = 0;
    for (const [object, text] of this.texts) setUnicodeText(this.document, object, text);
    // In reverse order of removal, each index is the one the object had when it left.
    for (const removed of [...this.removed].reverse()) {
      if (removed.container) {
        if (removed.enclosing) placeOnPage(engine, this.page.handle, removed.object, removed.enclosing);
        else engine.FPDFPage_InsertObject(this.page.handle, removed.object);
      } else if (!engine.FPDFPage_InsertObjectAtIndex(this.page.handle, removed.object, removed.index)) {
        engine.FPDFPage_InsertObject(this.page.handle, removed.object);
      }
    }
    this.removed.length = 0;
    for (const [object, matrix] of this.matrices) {
      if (made.has(object)) continue;
      const ptr = this.document.memory.scratch('matrix-set', 24);
      this.document.memory.setF32(ptr, [matrix.a, matrix.b, matrix.c, matrix.d, matrix.e, matrix.f]);
      engine.FPDFPageObj_SetMatrix(object, ptr);
    }
    this.texts.clear();
    this.pageTexts = null;
    this.matrices.clear();
    if (run && this.snapshot) {
      Object.assign(run, structuredClone(this.snapshot));
      this.adoptLifted(run);
    }
    this.page.markDirty();
    this.page.markNeedsGenerate();
  }

  /** Objects moved out of a form during the edit stay on the page: the run's model follows them there. */
  private adoptLifted(run: TextRun): void {
    if (this.lifted.length === 0) return;
    const lifted = new Set(this.lifted);
    const onPage = (ptrs: number[], containers: number[]) =>
      ptrs.forEach((ptr, i) => lifted.has(ptr) && (containers[i] = 0));
    onPage(run.paragraphLeafPtrs, run.paragraphLeafContainers);
    onPage(run.paragraphMemberPtrs, run.paragraphMemberContainers);
    if (lifted.has(run.pdfiumObjPtr)) run.containerPtr = 0;
  }
}
