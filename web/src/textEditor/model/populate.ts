import type { EditorDocument } from './editorDocument';
import { mapRect } from './geometry';
import { mergeLines } from './lineMerge';
import { walkPageObjects } from './objectWalk';
import type { PageModel } from './pageModel';
import { groupParagraphs } from './paragraphs';
import { textsByObject, withPageChars } from './textPageChars';
import { applyCharPositions } from './positions';
import type { AnnotationKind, AnnotationOutline, GroupingMode, TextRun } from './types';

const MAX_ANNOTATIONS = 2000;
const ANNOTATION_KINDS: Record<number, AnnotationKind> = { 3: 'freetext', 13: 'stamp', 20: 'widget' };

/** Reads a page into its model once: objects, lines, paragraphs, annotations and character positions. */
export function populate(
  document: EditorDocument,
  page: PageModel,
  groupingMode: GroupingMode = 'auto',
): void {
  if (page.loaded) return;
  const calls = document.memory.calls;
  const textPage = calls.FPDFText_LoadPage(page.handle);
  try {
    // One read of the characters serves both the objects' texts and their positions.
    withPageChars(document.memory, textPage, true, (chars) => {
      const found = walkPageObjects(document.memory, document.fonts, page, textPage, textsByObject(chars));
      page.setImages(found.images);
      page.setShapes(found.shapes);
      page.setRules(found.rules);
      page.setFills(found.fills);
      page.paintsShadings = found.shading;
      page.hasMarkedContent = found.marked;
      page.setAnnotations(readAnnotations(document, page));
      const lines = mergeLines(found.runs);
      const runs: TextRun[] = groupingMode === 'auto' ? groupParagraphs(lines) : lines;
      page.setRuns(runs);
      if (chars.count > 1) applyCharPositions(runs, chars);
    });
    page.loaded = true;
  } finally {
    if (textPage) calls.FPDFText_ClosePage(textPage);
  }
}

/** Re-reads character positions of a loaded page; returns the runs whose positions changed. */
export function recapturePositions(document: EditorDocument, page: PageModel): Set<TextRun> {
  if (!page.loaded) return new Set();
  const textPage = document.engine.FPDFText_LoadPage(page.handle);
  if (!textPage) return new Set();
  try {
    return withPageChars(document.memory, textPage, true, (chars) =>
      chars.count > 1 ? applyCharPositions(page.runs, chars) : new Set<TextRun>(),
    );
  } finally {
    document.engine.FPDFText_ClosePage(textPage);
  }
}

/** Clears a page's model and reads it again from the engine's current objects. */
export function repopulate(document: EditorDocument, page: PageModel, groupingMode: GroupingMode): void {
  page.flushGenerate();
  page.loaded = false;
  page.setRuns([]);
  page.setImages([]);
  page.setTables([]);
  page.setShapes([]);
  populate(document, page, groupingMode);
  page.bumpRevision();
}

function readAnnotations(document: EditorDocument, page: PageModel): AnnotationOutline[] {
  const { engine, memory } = document;
  const outlines: AnnotationOutline[] = [];
  try {
    const count = Math.min(memory.calls.FPDFPage_GetAnnotCount(page.handle), MAX_ANNOTATIONS);
    const rect = memory.scratch('annot-rect', 16);
    for (let i = 0; i < count; i += 1) {
      const annotation = engine.FPDFPage_GetAnnot(page.handle, i);
      if (!annotation) continue;
      try {
        const kind = ANNOTATION_KINDS[engine.FPDFAnnot_GetSubtype(annotation)];
        if (!kind || !engine.FPDFAnnot_GetRect(annotation, rect)) continue;
        // FS_RECTF: left, top, right, bottom
        const [left, top, right, bottom] = [0, 1, 2, 3].map((k) => memory.f32(rect, k)) as [
          number,
          number,
          number,
          number,
        ];
        const bounds = mapRect({ a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 }, left, bottom, right, top);
        if (!Object.values(bounds).every(Number.isFinite) || bounds.width <= 1 || bounds.height <= 1)
          continue;
        outlines.push({ id: `p${page.index}-annot-${i}`, kind, rect: bounds });
      } finally {
        engine.FPDFPage_CloseAnnot(annotation);
      }
    }
  } catch {
    return [];
  }
  return outlines;
}
