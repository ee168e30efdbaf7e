import { translate } from '../../i18n/translate';
import { CompositeCommand, type Command } from '../commands/command';
import { UngroupParagraphCommand } from '../commands/ungroupParagraph';
import type { EditorDocument } from '../model/editorDocument';
import type { PageModel } from '../model/pageModel';
import { snapshotRun } from '../model/snapshot';
import { detectTables, type DetectedTable } from './detect';
import { buildEditableTable, type EditableTable } from './editableTable';

const overlaps = (p: DetectedTable['bounds'], q: DetectedTable['bounds']) =>
  p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;

/** The cell runs of a detected table that are paragraphs of two or more lines. */
export function paragraphRuns(page: PageModel, detected: DetectedTable): string[] {
  const ids = new Set(detected.cells.flatMap((cell) => cell.runIds));
  return page.runs.filter((run) => ids.has(run.id) && run.text.includes('\n')).map((run) => run.id);
}

/**
 * "adopt-table": a table whose cells hold paragraphs is made editable by splitting each
 * paragraph into its lines first (one line per cell), then finding the table again.
 */
export class AdoptTableCommand implements Command {
  readonly type = 'adopt-table';
  private splits: CompositeCommand | null = null;
  private table: EditableTable | null = null;

  constructor(
    readonly pageIndex: number,
    readonly detected: DetectedTable,
  ) {}

  get tableId(): string | null {
    return this.table?.id ?? null;
  }

  apply(document: EditorDocument): void {
    const page = document.page(this.pageIndex);
    const splits = new CompositeCommand(
      paragraphRuns(page, this.detected).map((id) => new UngroupParagraphCommand(this.pageIndex, id)),
    );
    splits.apply(document);
    const found = detectTables(page.runs.map(snapshotRun), this.pageIndex, {}, page.rules).find((table) =>
      overlaps(table.bounds, this.detected.bounds),
    );
    if (!found) {
      splits.revert(document);
      throw new Error(
        translate(
          'pdfTextEditor.table.adoptFailed',
          'Could not identify the table after splitting its text.',
        ),
      );
    }
    // A redo finds the same table again; it keeps the id edits after it refer to.
    const built = buildEditableTable(page, found);
    this.table = this.table ? Object.assign(this.table, built, { id: this.table.id }) : built;
    this.table.editing = true;
    page.setTables([...page.tables, this.table]);
    this.splits = splits;
    page.bumpRevision();
  }

  revert(document: EditorDocument): void {
    const page = document.page(this.pageIndex);
    page.setTables(page.tables.filter((table) => table !== this.table));
    this.splits?.revert(document);
    this.splits = null;
    page.bumpRevision();
  }
}
