// The document's outline through PDFium, read entry by entry: an outline can hold
// far more entries, or nest far deeper, than anyone reads in a sidebar, so reading
// stops at a limit instead of building the whole tree in memory.
// The engine's own folder, not the engines' index: this also runs in a worker, where the
// index's other engines have no place.
import { withPdfiumBlob, type PdfiumEngine } from '../../../engines/pdfium';
import { viewOf, withScratch } from '../../../engines/pdfium/pdfiumMemory';
import { EngineText } from '../../../forms/backends/pdfium/engineText';
import type { Bookmark, BookmarkTarget } from './bookmarkTree';

/** Entries read at most; an outline with more shows these first ones. */
export const OUTLINE_ENTRY_LIMIT = 2_000;
/** Levels read at most; entries nested deeper are left out. */
export const OUTLINE_DEPTH_LIMIT = 64;

/** An outline read entry by entry; entries are handles, 0 for none (and for the root). */
export interface OutlineSource {
  firstChild(entry: number): number;
  nextSibling(entry: number): number;
  title(entry: number): string;
  target(entry: number): BookmarkTarget | null;
}

export interface OutlineLimits {
  entries: number;
  depth: number;
}

export interface ReadOutline {
  bookmarks: Bookmark[];
  /** False when a limit left entries out. */
  complete: boolean;
}

/**
 * Walks the outline in reading order without recursion, each entry once (a file
 * whose entries point back at earlier ones must not loop).
 */
export function readOutlineFrom(
  source: OutlineSource,
  limits: OutlineLimits = { entries: OUTLINE_ENTRY_LIMIT, depth: OUTLINE_DEPTH_LIMIT },
): ReadOutline {
  const root: Bookmark[] = [];
  const seen = new Set<number>();
  let complete = true;
  let read = 0;
  // Each frame: the next entry to read at a level and the list it goes into.
  const stack: Array<{ entry: number; into: Bookmark[]; depth: number }> = [
    { entry: source.firstChild(0), into: root, depth: 1 },
  ];
  while (stack.length > 0) {
    const frame = stack[stack.length - 1]!;
    const entry = frame.entry;
    if (!entry || seen.has(entry)) {
      stack.pop();
      continue;
    }
    if (read >= limits.entries) {
      complete = false;
      break;
    }
    seen.add(entry);
    read += 1;
    frame.entry = source.nextSibling(entry);
    const bookmark: Bookmark = { title: source.title(entry), target: source.target(entry), children: [] };
    frame.into.push(bookmark);
    const child = source.firstChild(entry);
    if (!child) continue;
    if (frame.depth >= limits.depth) complete = false;
    else stack.push({ entry: child, into: bookmark.children, depth: frame.depth + 1 });
  }
  return { bookmarks: root, complete };
}

const ACTION_GOTO = 1;
const ACTION_REMOTE_GOTO = 2;
const ACTION_URI = 3;
const ACTION_LAUNCH = 4;

function readBytesText(
  engine: PdfiumEngine,
  read: (buffer: number, length: number) => number,
  encoding: string,
): string {
  const length = read(0, 0);
  if (length <= 1) return '';
  return withScratch(engine, Math.ceil(length / 4), (ptr) => {
    read(ptr, length);
    return new TextDecoder(encoding).decode(viewOf(engine, ptr, length - 1));
  });
}

function pdfiumSource(engine: PdfiumEngine, document: number, text: EngineText): OutlineSource {
  const pageOf = (destination: number) =>
    destination ? engine.FPDFDest_GetDestPageIndex(document, destination) : -1;
  return {
    firstChild: (entry) => engine.FPDFBookmark_GetFirstChild(document, entry),
    nextSibling: (entry) => engine.FPDFBookmark_GetNextSibling(document, entry),
    title: (entry) => text.read((buffer, length) => engine.FPDFBookmark_GetTitle(entry, buffer, length)),
    target: (entry) => {
      const direct = pageOf(engine.FPDFBookmark_GetDest(document, entry));
      if (direct >= 0) return { kind: 'page', pageIndex: direct };
      const action = engine.FPDFBookmark_GetAction(entry);
      if (!action) return null;
      const type = engine.FPDFAction_GetType(action);
      if (type === ACTION_GOTO) {
        const page = pageOf(engine.FPDFAction_GetDest(document, action));
        return page >= 0 ? { kind: 'page', pageIndex: page } : null;
      }
      if (type === ACTION_URI) {
        const uri = readBytesText(
          engine,
          (buffer, length) => engine.FPDFAction_GetURIPath(document, action, buffer, length),
          'latin1',
        );
        return uri ? { kind: 'uri', uri } : null;
      }
      if (type === ACTION_REMOTE_GOTO || type === ACTION_LAUNCH) {
        const path = readBytesText(
          engine,
          (buffer, length) => engine.FPDFAction_GetFilePath(action, buffer, length),
          'utf-8',
        );
        if (type === ACTION_REMOTE_GOTO) {
          const page = pageOf(engine.FPDFAction_GetDest(document, action));
          if (page >= 0) return { kind: 'remote', pageIndex: page, file: path };
        }
        return path ? { kind: 'launch', path } : null;
      }
      return null;
    },
  };
}

/** The outline of a document open in `engine` (its handle), up to the limits. */
export function readOutlineOfDocument(engine: PdfiumEngine, document: number): ReadOutline {
  const text = new EngineText(engine);
  try {
    return readOutlineFrom(pdfiumSource(engine, document, text));
  } finally {
    text.dispose();
  }
}

/** The outline of the file, read into the engine a piece at a time (no whole copy beside it). */
export function readOutline(file: Blob): Promise<ReadOutline> {
  return withPdfiumBlob(file, (document, engine) => readOutlineOfDocument(engine, document.handle));
}
