// Checks of the engines and thumbnails that need a real browser. They run in the
// harness page, in Chromium (web/e2e) and in WebKitGTK (the framework's own scheme),
// so each check asserts by itself and fails with a text saying what differed.
import {
  closePdfiumDocument,
  createEmptyDocument,
  createPage,
  importPage,
  openPdfiumDocument,
  pageCount,
  pdfDocumentManager,
  PdfiumOpenError,
  readFileBytes,
  readPageInfo,
  runPdfiumTask,
  savePdfiumDocument,
  setPageRotation,
} from '../src/engines';

export type Check = () => Promise<unknown>;

export function expectEqual(actual: unknown, expected: unknown, what: string): void {
  const [a, e] = [JSON.stringify(actual), JSON.stringify(expected)];
  if (a !== e) throw new Error(`${what}: expected ${e}, got ${a}`);
}

export function expectTrue(condition: boolean, what: string): void {
  if (!condition) throw new Error(what);
}

export async function fixture(name: string): Promise<File> {
  const response = await fetch(`/e2e-fixtures/${name}`);
  if (!response.ok) throw new Error(`fixture ${name}: ${response.status}`);
  return new File([await response.arrayBuffer()], name, { type: 'application/pdf', lastModified: 1 });
}

async function fixtureBytes(name: string): Promise<ArrayBuffer> {
  return (await fixture(name)).arrayBuffer();
}

function openError(run: () => void): { code: number; message: string } | null {
  try {
    run();
    return null;
  } catch (error) {
    if (error instanceof PdfiumOpenError) return { code: error.code, message: error.message };
    throw error;
  }
}

export const engineChecks: Record<string, Check> = {
  async pdfiumSharesOneDocumentPerBuffer() {
    const bytes = await fixtureBytes('plain.pdf');
    await runPdfiumTask((engine) => {
      const first = openPdfiumDocument(engine, bytes);
      const second = openPdfiumDocument(engine, bytes);
      expectTrue(first === second, 'the same bytes opened twice give one document');
      closePdfiumDocument(first);
      expectEqual(pageCount(second), 7, 'pages after one close');
      closePdfiumDocument(second);
    });
  },

  async pdfiumOpenErrors() {
    const locked = await fixtureBytes('user-password.pdf');
    const garbage = new TextEncoder().encode('this is not a PDF at all').buffer;
    await runPdfiumTask((engine) => {
      expectEqual(
        openError(() => openPdfiumDocument(engine, locked)),
        { code: 4, message: 'This PDF is password-protected.' },
        'no password',
      );
      expectEqual(
        openError(() => openPdfiumDocument(engine, locked, 'wrong')),
        { code: 4, message: 'This PDF is password-protected.' },
        'wrong password',
      );
      const unlocked = openPdfiumDocument(engine, locked, 'user-secret');
      expectEqual(pageCount(unlocked), 7, 'pages with the right password');
      closePdfiumDocument(unlocked);
      const code = openError(() => openPdfiumDocument(engine, garbage))?.code;
      expectTrue(code === 2 || code === 3, `garbage gives code 2 or 3, got ${code}`);
    });
  },

  async pdfiumSaveAndPageOperations() {
    const bytes = await fixtureBytes('plain.pdf');
    const saved = await runPdfiumTask((engine) => {
      const source = openPdfiumDocument(engine, bytes);
      const resaved = savePdfiumDocument(source);
      const target = createEmptyDocument(engine);
      try {
        expectTrue(importPage(target, source, 3, 0), 'page 3 imported');
        expectTrue(createPage(target, 1, 200, 300), 'blank page created');
        expectTrue(setPageRotation(target, 0, 1), 'page rotated');
        expectEqual(
          readPageInfo(target, 0),
          { width: 792, height: 612, rotation: 1 },
          'rotated imported page',
        );
        expectEqual(readPageInfo(target, 1), { width: 200, height: 300, rotation: 0 }, 'blank page');
        return { resaved, built: savePdfiumDocument(target) };
      } finally {
        closePdfiumDocument(target);
        closePdfiumDocument(source);
      }
    });
    await runPdfiumTask((engine) => {
      for (const [bytesOut, pages] of [
        [saved.resaved, 7],
        [saved.built, 2],
      ] as const) {
        const reopened = openPdfiumDocument(engine, bytesOut);
        expectEqual(pageCount(reopened), pages, 'pages after saving');
        closePdfiumDocument(reopened);
      }
    });
  },

  async pdfjsReadsCjkTextWithCmaps() {
    const file = await fixture('cjk-text.pdf');
    const cached = await readFileBytes(file);
    const length = cached.byteLength;
    const document = await pdfDocumentManager.createDocument(cached);
    try {
      const page = await document.getPage(1);
      const content = await page.getTextContent();
      const text = content.items.map((item) => ('str' in item ? item.str : '')).join('');
      expectEqual(text, '日本語', 'text of the CJK page');
    } finally {
      await pdfDocumentManager.destroyDocument(document);
    }
    expectEqual(cached.byteLength, length, 'cached buffer length after PDF.js opened it');
  },
};
