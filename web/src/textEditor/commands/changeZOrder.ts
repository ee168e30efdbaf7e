import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import type { PageModel } from '../model/pageModel';
import { leafObjects } from '../model/types';
import { hasInsertAtIndex, touchPage } from './pageObjects';

export type ZOrderMode = 'to-front' | 'to-back' | 'forward' | 'backward';

let warned = false;

/** Where the members' block starts after the move; null when the order stays as it is. */
export function newBlockStart(indices: readonly number[], total: number, mode: ZOrderMode): number | null {
  const l = indices.length;
  if (l === 0 || l >= total) return null;
  const c = indices[0]!;
  const d = indices[l - 1]!;
  const oneBlock = d - c === l - 1;
  switch (mode) {
    case 'to-front':
      return oneBlock && d === total - 1 ? null : total - l;
    case 'to-back':
      return oneBlock && c === 0 ? null : 0;
    case 'forward':
      return d === total - 1 ? null : d + 2 - l;
    case 'backward':
      return c === 0 ? null : c - 1;
  }
}

/** "change-z-order": a run's objects or an image move as one block in the page's stacking order. */
export class ChangeZOrderCommand implements Command {
  readonly type = 'change-z-order';
  private moved: { object: number; index: number }[] = [];

  constructor(
    readonly pageIndex: number,
    readonly target: { runId: string } | { imageId: string },
    readonly mode: ZOrderMode,
  ) {}

  apply(document: EditorDocument): void {
    this.moved = [];
    if (!hasInsertAtIndex(document)) {
      if (!warned)
        console.warn(
          '[z-order] FPDFPage_InsertObjectAtIndex unavailable - ChangeZOrderCommand is a no-op for this PDFium build',
        );
      warned = true;
      return;
    }
    const page = document.page(this.pageIndex);
    const engine = document.engine;
    const members = new Set(this.memberObjects(page));
    const total = engine.FPDFPage_CountObjects(page.handle);
    const found: { object: number; index: number }[] = [];
    for (let i = 0; i < total; i += 1) {
      const object = engine.FPDFPage_GetObject(page.handle, i);
      if (members.has(object)) found.push({ object, index: i });
    }
    const start = newBlockStart(
      found.map((member) => member.index),
      total,
      this.mode,
    );
    if (start === null) return;
    for (const { object } of found) engine.FPDFPage_RemoveObject(page.handle, object);
    found.forEach(({ object }, i) => engine.FPDFPage_InsertObjectAtIndex(page.handle, object, start + i));
    this.moved = found;
    touchPage(page);
  }

  revert(document: EditorDocument): void {
    if (this.moved.length === 0) return;
    const page = document.page(this.pageIndex);
    const engine = document.engine;
    for (const { object } of this.moved) engine.FPDFPage_RemoveObject(page.handle, object);
    for (const { object, index } of this.moved)
      engine.FPDFPage_InsertObjectAtIndex(page.handle, object, index);
    this.moved = [];
    touchPage(page);
  }

  private memberObjects(page: PageModel): number[] {
    if ('runId' in this.target) {
      const run = page.findRun(this.target.runId);
      if (!run) throw new Error(`Text run ${this.target.runId} not found on page ${page.index + 1}`);
      return leafObjects(run).map((leaf) => leaf.ptr);
    }
    const image = page.findImage(this.target.imageId);
    if (!image) throw new Error(`Image ${this.target.imageId} not found on page ${page.index + 1}`);
    return [image.pdfiumObjPtr];
  }
}
