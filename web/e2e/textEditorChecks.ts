// Checks of the PDF text editor's core that need a real browser: canvas measurement,
// browser font faces of embedded fonts, the bundled Unicode font and the save road on
// the application's own engine build.
import { degrees, PDFDocument, StandardFonts } from 'pdf-lib';

import { loadEditorEngine } from '../src/textEditor/engine/pdfiumEngine';
import { EditorDocument } from '../src/textEditor/model/editorDocument';
import { populate } from '../src/textEditor/model/populate';
import { EditTextCommand } from '../src/textEditor/plans/editText';
import { exportDocument } from '../src/textEditor/save/exportDocument';
import { serialize } from '../src/textEditor/save/serialize';
import { loadOwnedFont, UnicodeFallbackFont } from '../src/textEditor/writer/fallbackFonts';
import { setFill, setUnicodeText, moveBy } from '../src/textEditor/writer/engineObjects';
import { measure } from '../src/textEditor/writer/measure';
import { TextWriter } from '../src/textEditor/writer/textWriter';
import { expectEqual, expectTrue, type Check } from './engineChecks';

async function textPdf(lines: string[]): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  doc.setTitle('Editor check');
  const page = doc.addPage([400, 300]);
  page.setRotation(degrees(0));
  const font = await doc.embedFont(StandardFonts.Helvetica);
  lines.forEach((text, i) => page.drawText(text, { x: 30, y: 250 - i * 40, size: 14, font }));
  return doc.save({ useObjectStreams: false });
}

async function notoBytes(): Promise<Uint8Array> {
  const response = await fetch('/fonts/NotoSans-Regular.ttf');
  if (!response.ok) throw new Error(`bundled font: ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

export const textEditorChecks: Record<string, Check> = {
  async textEditorMeasuresWithCanvas() {
    const narrow = measure('iiii', 'Helvetica', 20);
    const wide = measure('WWWW', 'Helvetica', 20);
    expectTrue(wide > narrow * 2, `canvas measurement: WWWW ${wide}, iiii ${narrow}`);
    expectTrue(measure('x', 'Times-Bold', 10) > 0, 'Times measurement');
  },

  async textEditorSaveRoad() {
    const engine = await loadEditorEngine();
    const original = await textPdf(['Keep this line', 'Change me']);
    const document = EditorDocument.open(engine, original);
    try {
      const page = document.page(0);
      populate(document, page, 'line');
      expectEqual(
        page.runs.map((run) => run.text),
        ['Keep this line', 'Change me'],
        'runs',
      );
      const untouched = exportDocument(document, 'check.pdf');
      expectEqual(untouched.filename, 'check_edited.pdf', 'file name');
      expectTrue(untouched.bytes === document.openedBytes, 'an unedited save returns the file as read');
      const writer = new TextWriter(document, {
        strategy: () => 'helvetica',
        unicodeFont: new UnicodeFallbackFont(notoBytes),
      });
      const run = page.runs[1];
      if (!run) throw new Error('no second run');
      new EditTextCommand({ writer }, 0, run.id, 'Changed text').apply(document);
      const saved = exportDocument(document, 'check.pdf').bytes;
      const reopened = EditorDocument.open(engine, saved);
      try {
        const reread = reopened.page(0);
        populate(reopened, reread, 'line');
        expectEqual(reread.runs.map((r) => r.text).sort(), ['Changed text', 'Keep this line'], 'saved text');
      } finally {
        reopened.dispose();
      }
    } finally {
      document.dispose();
    }
  },

  async textEditorUnicodeFallbackAndFaces() {
    const engine = await loadEditorEngine();
    const noto = await notoBytes();
    const base = EditorDocument.open(engine, await textPdf([]));
    let embedded: Uint8Array;
    try {
      const page = base.page(0);
      const font = loadOwnedFont(base, 'check', 'Noto Sans', noto);
      if (!font) throw new Error('Noto Sans did not load into the engine');
      const object = engine.FPDFPageObj_CreateTextObj(base.handle, font.handle, 14);
      setUnicodeText(base, object, 'Ωmega text');
      setFill(base, object, { r: 0, g: 0, b: 0, a: 255 });
      moveBy(base, object, 30, 200);
      engine.FPDFPage_InsertObject(page.handle, object);
      page.markNeedsGenerate();
      embedded = serialize(base);
    } finally {
      base.dispose();
    }
    const document = EditorDocument.open(engine, embedded);
    try {
      const page = document.page(0);
      populate(document, page);
      const run = page.runs[0];
      if (!run) throw new Error('no run in the embedded-font file');
      expectEqual(run.text, 'Ωmega text', 'text in the embedded font');
      const handle = Number(/^pdf:(\d+):/.exec(run.fontId)?.[1]);
      const deadline = Date.now() + 10_000;
      while (!document.fonts.faceLoaded(handle) && Date.now() < deadline)
        await new Promise((resolve) => setTimeout(resolve, 20));
      expectTrue(document.fonts.faceLoaded(handle), `no browser face pdfface-${handle}`);
      expectTrue(
        [...window.document.fonts].some((face) => face.family.replace(/"/g, '') === `pdfface-${handle}`),
        'face not in the page font set',
      );
    } finally {
      document.dispose();
    }
  },
};
