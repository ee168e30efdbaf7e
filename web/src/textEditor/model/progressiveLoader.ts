import { translate } from '../../i18n/translate';
import type { PdfiumEngine } from '../engine/pdfiumEngine';
import { EditorDocument } from './editorDocument';
import { EditorOpenError } from './openErrors';
import { populate } from './populate';
import { summarisePage, type PageSummary } from './snapshot';
import type { GroupingMode } from './types';

export interface LoadProgress {
  stage: string;
  current: number;
  total: number;
}

/** The part of the editor store that loading drives. */
export interface EditorLoadStore {
  beginLoad(): number;
  isCurrentLoad(token: number): boolean;
  setLoading(on: boolean): void;
  setProgress(progress: LoadProgress | null): void;
  setDocument(document: EditorDocument): void;
  publishPages(summaries: PageSummary[]): void;
  setPasswordRequired(fileName: string, retried: boolean): void;
  setError(message: string): void;
  readonly groupingMode: GroupingMode;
}

export interface LoadableFile {
  name: string;
  arrayBuffer(): Promise<ArrayBuffer>;
  /** The stored file itself, read again by a save when it is too large to keep in memory. */
  source?: Blob;
}

const EAGER_PAGES = 5;

const yieldToEventLoop = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * The summary of a page that is not read yet: its size and display data, no content.
 * Read from the file where it can be, since loading the page would parse its content.
 */
function emptySummary(document: EditorDocument, index: number): PageSummary {
  const geometry = document.unreadPageGeometry(index);
  const { width, height, dirty, revision, display } = geometry
    ? { ...geometry, dirty: false, revision: 0, display: geometry.display.toData() }
    : summarisePage(document.page(index));
  return {
    pageIndex: index,
    width,
    height,
    dirty,
    revision,
    runs: [],
    images: [],
    shapes: [],
    annotations: [],
    rules: [],
    tables: [],
    detectedTables: [],
    display,
  };
}

/**
 * Opens a file for editing in stages the interface can show: reading, parsing, the
 * first five pages, then "Ready". A load overtaken by a newer one stops at its next
 * step and disposes what it opened.
 */
export async function loadDocument(
  store: EditorLoadStore,
  engine: PdfiumEngine,
  file: LoadableFile,
  password?: string,
): Promise<void> {
  const token = store.beginLoad();
  let opened: EditorDocument | null = null;
  const stale = () => {
    if (store.isCurrentLoad(token)) return false;
    if (opened && !opened.isDisposed) opened.dispose();
    return true;
  };
  try {
    store.setLoading(true);
    store.setProgress({
      stage: translate('pdfTextEditor.load.reading', 'Reading {{name}}', { name: file.name }),
      current: 0,
      total: 0,
    });
    await yieldToEventLoop();
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (stale()) return;
    store.setProgress({
      stage: translate('pdfTextEditor.load.parsing', 'Parsing PDF'),
      current: 0,
      total: 0,
    });
    await yieldToEventLoop();
    if (stale()) return;
    opened = EditorDocument.open(engine, bytes, password, file.source);
    const document = opened;
    store.setDocument(document);
    const total = document.pageCount;
    const summaries: PageSummary[] = [];
    for (let i = 0; i < Math.min(EAGER_PAGES, total); i += 1) {
      store.setProgress({
        stage: translate('pdfTextEditor.load.page', 'Reading page {{i}} of {{n}}', { i: i + 1, n: total }),
        current: i,
        total,
      });
      await yieldToEventLoop();
      if (stale()) return;
      const page = document.page(i);
      populate(document, page, store.groupingMode);
      summaries.push(summarisePage(page));
    }
    for (let i = summaries.length; i < total; i += 1) summaries.push(emptySummary(document, i));
    if (stale()) return;
    store.publishPages(summaries);
    store.setProgress({ stage: translate('pdfTextEditor.load.ready', 'Ready'), current: total, total });
    store.setLoading(false);
    store.setProgress(null);
  } catch (error) {
    if (!store.isCurrentLoad(token)) return;
    if (error instanceof EditorOpenError && error.isPasswordError)
      store.setPasswordRequired(file.name, password !== undefined);
    else store.setError(error instanceof Error ? error.message : String(error));
  }
}

/** Reads a page when its view first comes near; its new summary replaces the empty one. */
export function populateOnFirstView(
  document: EditorDocument,
  index: number,
  groupingMode: GroupingMode,
): PageSummary {
  const page = document.page(index);
  populate(document, page, groupingMode);
  return summarisePage(page);
}

/** Reads every page not read yet (select-all and find need them all). */
export function populateAll(document: EditorDocument, groupingMode: GroupingMode): PageSummary[] {
  return Array.from({ length: document.pageCount }, (_, i) => populateOnFirstView(document, i, groupingMode));
}
