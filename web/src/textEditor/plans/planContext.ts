import { fallbackFamily } from '../commands/fallbackFamily';
import type { EditorDocument } from '../model/editorDocument';
import { fileFontHandle } from '../model/fileFonts';
import { enclosingMatrix } from '../model/formObjects';
import type { Matrix } from '../model/geometry';
import type { PageModel } from '../model/pageModel';
import type { TextRun } from '../model/types';
import type { TextWriter } from '../writer/textWriter';
import type { LineStyle } from './lineEdit';

/** What the edit plans need besides the document: the writer and the font-family rules. */
export interface PlanContext {
  writer: TextWriter;
  /** Families of local fonts loaded into the document, lower case. */
  loadedDeviceFamilies?: ReadonlySet<string>;
}

export function runFallbackFamily(context: PlanContext, run: TextRun): string {
  const handle = fileFontHandle(run.fontId);
  const font = handle === null ? undefined : context.writer.document.fonts.known(handle);
  return fallbackFamily(run.fontId, context.loadedDeviceFamilies, font?.baseName);
}

export function lineStyle(context: PlanContext, run: TextRun): LineStyle {
  return {
    fill: run.fill,
    renderMode: run.renderMode,
    stroke: run.stroke,
    strokeWidth: run.strokeWidth,
    charSpacing: run.charSpacingPt,
    fallbackFamily: runFallbackFamily(context, run),
    tagMarks: run.tagMarks,
  };
}

/** Where the run's form objects put it on the page; null for a run on the page. */
export function runEnclosing(document: EditorDocument, run: TextRun): Matrix | null {
  if (!run.containerPtr || !run.pdfiumObjPtr) return null;
  return enclosingMatrix(document.memory, run.pdfiumObjPtr, run.matrix);
}

/** True when every visible character already occurs in the page's runs of that font id. */
export function fontIdHasChars(page: PageModel): (fontId: string, text: string) => boolean {
  return (fontId, text) => {
    const known = new Set(page.runs.filter((run) => run.fontId === fontId).flatMap((run) => [...run.text]));
    return [...text].every((c) => /\s/u.test(c) || known.has(c));
  };
}
