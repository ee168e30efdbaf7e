import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';
import { BLACK } from '../model/types';
import type { PlanContext } from '../plans/planContext';
import { pageRotation } from '../writer/runGeometry';
import { PlacedText } from './placedText';

const SIZE = 12;
let inserted = 0;

/** "insert-text": a new Helvetica 12 pt black run at a point, turned with the page. */
export class InsertTextCommand implements Command {
  readonly type = 'insert-text';
  private readonly placed: PlacedText;

  constructor(
    context: PlanContext,
    readonly pageIndex: number,
    readonly x: number,
    readonly y: number,
    readonly text = 'Text',
  ) {
    this.placed = new PlacedText(context);
  }

  /** The run this command made; its id is known after the first apply. */
  get runId(): string | null {
    return this.placed.placedRun?.id ?? null;
  }

  apply(document: EditorDocument): void {
    const page = document.page(this.pageIndex);
    const count = (inserted += 1);
    this.placed.place(
      document,
      page,
      {
        text: this.text,
        x: this.x,
        y: this.y,
        fontSize: SIZE,
        fill: { ...BLACK },
        fallbackFamily: 'Helvetica',
        rotation: pageRotation(page.display.rotate),
      },
      (object) => ({
        id: `p${this.pageIndex}-new-${count}-${object}`,
        text: this.text,
        fontId: 'base14:Helvetica',
        bounds: {
          x: this.x,
          y: this.y - 0.2 * SIZE,
          width: [...this.text].length * SIZE * 0.6,
          height: 14.4,
        },
      }),
    );
  }

  revert(document: EditorDocument): void {
    this.placed.remove(document, document.page(this.pageIndex));
  }
}
