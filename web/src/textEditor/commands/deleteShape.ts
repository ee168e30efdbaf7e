import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import { IDENTITY } from '../model/geometry';
import type { PageModel } from '../model/pageModel';
import type { EditorShape, RuleOrFill } from '../model/types';
import { hideInForm, unhideInForm } from './formRemoval';
import { insertAtIndex, pageIndexOf, touchPage } from './pageObjects';

export function pageAndShape(document: EditorDocument, pageIndex: number, shapeId: string) {
  const page = document.page(pageIndex);
  const shape = page.findShape(shapeId);
  if (!shape) throw new Error(`Shape ${shapeId} not found on page ${pageIndex + 1}`);
  return { page, shape };
}

interface Removed {
  shapes: EditorShape[];
  rules: RuleOrFill[];
  fills: RuleOrFill[];
  objectIndex: number;
  drawMode: { fill: number; stroke: boolean } | null;
}

function drawMode(document: EditorDocument, path: number): { fill: number; stroke: boolean } | null {
  const ptr = document.memory.scratch('draw-mode', 8);
  if (!document.engine.FPDFPath_GetDrawMode(path, ptr, ptr + 4)) return null;
  return { fill: document.memory.i32(ptr, 0), stroke: document.memory.i32(ptr, 1) !== 0 };
}

/** "delete-shape": the path leaves the page, or is hidden in its form until the save; its rules and fills leave the model. */
export class DeleteShapeCommand implements Command {
  readonly type = 'delete-shape';
  private removed: Removed | null = null;

  constructor(
    readonly pageIndex: number,
    readonly shapeId: string,
  ) {}

  apply(document: EditorDocument): void {
    const { page, shape } = pageAndShape(document, this.pageIndex, this.shapeId);
    const path = shape.pdfiumObjPtr;
    const saved: Removed = {
      shapes: page.shapes,
      rules: page.rules,
      fills: page.fills,
      objectIndex: -1,
      drawMode: null,
    };
    if (shape.containerPtr) {
      saved.drawMode = drawMode(document, path);
      document.engine.FPDFPath_SetDrawMode(path, 0, false);
      hideInForm(document, page, path, shape.containerPtr, shape.containerTransform);
    } else {
      saved.objectIndex = pageIndexOf(document, page, path);
      if (saved.objectIndex < 0 || !document.engine.FPDFPage_RemoveObject(page.handle, path))
        throw new Error(`The engine refused to remove shape ${shape.id}`);
    }
    page.setShapes(page.shapes.filter((other) => other !== shape));
    page.setRules(page.rules.filter((rule) => rule.pathPtr !== path));
    page.setFills(page.fills.filter((fill) => fill.pathPtr !== path));
    this.removed = saved;
    touchPage(page);
  }

  revert(document: EditorDocument): void {
    const removed = this.removed;
    if (!removed) return;
    const { page, shape, path, container } = this.target(document, removed);
    if (container) {
      if (unhideInForm(document, page, path) === 'page')
        Object.assign(shape, { containerPtr: 0, topLevelContainerPtr: 0, containerTransform: IDENTITY });
      if (removed.drawMode)
        document.engine.FPDFPath_SetDrawMode(path, removed.drawMode.fill, removed.drawMode.stroke);
    } else insertAtIndex(document, page, path, removed.objectIndex);
    page.setShapes(removed.shapes);
    page.setRules(removed.rules);
    page.setFills(removed.fills);
    this.removed = null;
    touchPage(page);
  }

  private target(
    document: EditorDocument,
    removed: Removed,
  ): { page: PageModel; shape: EditorShape; path: number; container: number } {
    const page = document.page(this.pageIndex);
    const shape = removed.shapes.find((other) => other.id === this.shapeId);
    if (!shape) throw new Error(`Shape ${this.shapeId} not found on page ${this.pageIndex + 1}`);
    return { page, shape, path: shape.pdfiumObjPtr, container: shape.containerPtr };
  }
}
