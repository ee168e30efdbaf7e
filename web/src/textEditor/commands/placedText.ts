import type { EditorDocument } from '../model/editorDocument';
import type { PageModel } from '../model/pageModel';
import { newTextRun, type TextRun } from '../model/types';
import type { PlanContext } from '../plans/planContext';
import type { Rotation } from '../writer/runGeometry';
import type { EmitRequest } from '../writer/textWriter';
import { deviceFontUses, editorFontId } from './fallbackFamily';

/**
 * Text the editor puts on a page itself (a new box, a duplicate). The first apply
 * draws it through the writer, so characters outside Latin-1 try the bundled
 * Unicode font and what no font can draw is recorded as dropped; later applies
 * put the same objects back.
 */
export class PlacedText {
  private objects: number[] = [];
  private run: TextRun | null = null;

  constructor(private readonly context: PlanContext) {}

  get placedRun(): TextRun | null {
    return this.run;
  }

  place(
    document: EditorDocument,
    page: PageModel,
    request: Omit<EmitRequest, 'page'> & { fallbackFamily: string; rotation?: Rotation | null },
    makeRun: (firstObject: number, fontId: string) => Partial<TextRun> & Pick<TextRun, 'id' | 'text'>,
  ): TextRun {
    if (this.run) {
      for (const object of this.objects) document.engine.FPDFPage_InsertObject(page.handle, object);
    } else {
      const deviceBefore = deviceFontUses(this.context.writer, request.fallbackFamily);
      const objectTexts: string[] = [];
      this.objects = this.context.writer.emit({ ...request, page, objectTexts });
      if (this.objects.length === 0) throw new Error('No font could draw the text');
      const deviceUsed = deviceFontUses(this.context.writer, request.fallbackFamily) > deviceBefore;
      const first = this.objects[0] ?? 0;
      this.run = newTextRun({
        pageIndex: page.index,
        pdfiumObjPtr: first,
        fontSize: request.fontSize,
        fill: { ...request.fill },
        matrix: { a: 1, b: 0, c: 0, d: 1, e: request.x, f: request.y },
        mergedFromPtrs: this.objects.length > 1 ? [...this.objects] : [],
        mergedFromTexts: this.objects.length > 1 ? this.objects.map((_, i) => objectTexts[i] ?? '') : [],
        ...makeRun(first, editorFontId(request.fallbackFamily, deviceUsed)),
      });
    }
    page.setRuns([...page.runs, this.run]);
    page.markDirty();
    page.markNeedsGenerate();
    return this.run;
  }

  remove(document: EditorDocument, page: PageModel): void {
    for (const object of this.objects) document.engine.FPDFPage_RemoveObject(page.handle, object);
    if (this.run) page.setRuns(page.runs.filter((run) => run !== this.run));
    page.markDirty();
    page.markNeedsGenerate();
  }
}
