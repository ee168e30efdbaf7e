import type { Command } from './command';
import type { EditorDocument } from '../model/editorDocument';

/** "set-lock": a locked run or image is shown but neither typed into nor moved. */
export class SetLockCommand implements Command {
  readonly type = 'set-lock';
  private previous: boolean | null = null;

  constructor(
    readonly pageIndex: number,
    readonly target: { runId: string } | { imageId: string },
    readonly locked: boolean,
  ) {}

  apply(document: EditorDocument): void {
    this.previous = this.swap(document, this.locked);
  }

  revert(document: EditorDocument): void {
    if (this.previous !== null) this.swap(document, this.previous);
  }

  private swap(document: EditorDocument, locked: boolean): boolean {
    const page = document.page(this.pageIndex);
    const item =
      'runId' in this.target
        ? page.findRun(this.target.runId)
        : page.images.find((image) => image.id === (this.target as { imageId: string }).imageId);
    if (!item) throw new Error(`Nothing to lock on page ${this.pageIndex + 1}`);
    const before = item.locked;
    item.locked = locked;
    page.bumpRevision();
    return before;
  }
}
