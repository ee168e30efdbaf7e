import { makeCommand } from '../commands/commandTable';
import { openForEdit } from '../commands/openForEdit';
import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { exportDocument } from '../save/exportDocument';

/**
 * Opens a file, types `keystrokes` x's after the line reading `line` on page 1 with the
 * page regenerated after each (as the editor does to read positions back), and saves.
 */
export function typeAndSave(
  engine: PdfiumEngine,
  bytes: Uint8Array,
  line: string,
  keystrokes: number,
): Uint8Array {
  const { document, context, page } = openForEdit(engine, bytes);
  try {
    let text = line;
    const runId = page.runs.find((run) => run.text === text)?.id;
    if (!runId) throw new Error(`no line reads "${line}"`);
    for (let i = 0; i < keystrokes; i += 1) {
      text += 'x';
      makeCommand('edit-text', context, { pageIndex: 0, runId, nextText: text }).apply(document);
      page.markNeedsGenerate();
      page.flushGenerate();
    }
    return exportDocument(document).bytes;
  } finally {
    document.dispose();
  }
}
