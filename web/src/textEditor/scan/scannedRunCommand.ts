import { translate } from '../../i18n/translate';
import type { Command } from '../commands/command';
import { pageAndRun, touchRun } from '../commands/runEdit';
import type { EditorDocument } from '../model/editorDocument';
import type { PlanContext } from '../plans/planContext';
import { isScanRecord } from './record';
import { scannedTextEditor, type ScanChange } from './scannedText';

/** A run of recognised text over a scan: its changes are changes of the picture. */
export function isScannedRun(run: { renderMode?: number; scanEdit?: unknown }): boolean {
  return run.renderMode === 3 || isScanRecord(run.scanEdit);
}

/** Moves, recolours, resizes, changes the face of or deletes a scanned run, redrawing the scan. */
export class ScannedRunCommand implements Command {
  readonly type = 'scanned-run';

  constructor(
    private readonly context: PlanContext,
    readonly pageIndex: number,
    readonly runId: string,
    readonly change: ScanChange,
  ) {}

  apply(document: EditorDocument): void {
    const { page, run } = pageAndRun(document, this.pageIndex, this.runId);
    scannedTextEditor.restyle(document, page, run, this.change, this.context);
    touchRun(page, run);
  }

  revert(document: EditorDocument): void {
    const { page, run } = pageAndRun(document, this.pageIndex, this.runId);
    scannedTextEditor.revert(document, page, run);
    touchRun(page, run);
  }

  describe(): string {
    return this.change.kind === 'move'
      ? translate('pdfTextEditor.history.moveScanned', 'Move scanned text')
      : this.change.kind === 'delete'
        ? translate('pdfTextEditor.history.deleteScanned', 'Delete scanned text')
        : translate('pdfTextEditor.history.restyleScanned', 'Restyle scanned text');
  }
}
