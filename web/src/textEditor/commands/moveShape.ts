import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import type { EditorShape, RuleOrFill } from '../model/types';
import { pageAndShape } from './deleteShape';
import { touchPage } from './pageObjects';
import { captureMatrices } from './runEdit';

const shifted = <T extends { x: number; y: number }>(item: T, dx: number, dy: number): T => ({
  ...item,
  x: item.x + dx,
  y: item.y + dy,
});

/** "move-shape": a path drawn directly on the page moves with its rules and fills; others stay. */
export class MoveShapeCommand implements Command {
  readonly type = 'move-shape';
  private undo: {
    restore: () => void;
    shapes: EditorShape[];
    rules: RuleOrFill[];
    fills: RuleOrFill[];
  } | null = null;

  constructor(
    readonly pageIndex: number,
    readonly shapeId: string,
    readonly dx: number,
    readonly dy: number,
  ) {}

  apply(document: EditorDocument): void {
    const { page, shape } = pageAndShape(document, this.pageIndex, this.shapeId);
    if (shape.containerPtr) return;
    const path = shape.pdfiumObjPtr;
    const { dx, dy } = this;
    this.undo = {
      restore: captureMatrices(document, [path]),
      shapes: page.shapes,
      rules: page.rules,
      fills: page.fills,
    };
    document.engine.FPDFPageObj_Transform(path, 1, 0, 0, 1, dx, dy);
    page.setShapes(
      page.shapes.map((other) =>
        other === shape ? { ...other, bounds: shifted(other.bounds, dx, dy) } : other,
      ),
    );
    const move = (items: RuleOrFill[]) =>
      items.map((item) => (item.pathPtr === path ? shifted(item, dx, dy) : item));
    page.setRules(move(page.rules));
    page.setFills(move(page.fills));
    touchPage(page);
  }

  revert(document: EditorDocument): void {
    const undo = this.undo;
    if (!undo) return;
    const page = document.page(this.pageIndex);
    undo.restore();
    page.setShapes(undo.shapes);
    page.setRules(undo.rules);
    page.setFills(undo.fills);
    this.undo = null;
    touchPage(page);
  }
}
