import type { EditorDocument } from '../model/editorDocument';
import type { PageModel } from '../model/pageModel';
import { leadingDict, setKey } from '../pdfRaw/dictEdit';
import { incrementalUpdate, textObject, type UpdateObject } from '../pdfRaw/incrementalWriter';
import { bytesToLatin1 } from '../pdfRaw/latin1';
import { parseRawIndex, type RawIndex } from '../pdfRaw/rawIndex';
import { dictEntries } from '../pdfRaw/tokenizer';

// The engine gives every object with the same transparency one graphics state name, yet
// drops that state from the page's resources as soon as any one of those objects is
// removed: the others still name it, and other readers complain and draw them opaque.
// The engine regenerates pages only when the document is serialised, and each
// serialisation notes the states of the pages it wrote; a later save puts back any
// state the engine dropped while the page still names it.

/** Per document, per page index: graphics state name to its dictionary text. */
const notedStates = new WeakMap<EditorDocument, Map<number, Map<string, string>>>();

const GS_NAME = /\/([^\s/[\]()<>{}%]+)\s+gs\b/g;

interface PageResources {
  pageNum: number;
  resources: string;
  states: string;
  defined: Set<string>;
}

function dictText(index: RawIndex, value: string | undefined): string | null {
  const text = value === undefined ? null : index.resolve(value);
  return text?.startsWith('<<') ? text : null;
}

function pageResources(index: RawIndex, pageIndex: number): PageResources | null {
  const pageNum = index.pageNumberAt(pageIndex);
  if (pageNum === null) return null;
  const resources = dictText(index, index.pageInherited(pageNum, 'Resources') ?? undefined) ?? '<< >>';
  const states = dictText(index, dictEntries(resources, 0)?.entries.get('ExtGState')?.text) ?? '<< >>';
  const defined = new Set(dictEntries(states, 0)?.entries.keys() ?? []);
  return { pageNum, resources, states, defined };
}

/** Whether any object on the page is see-through: only those give the engine states to share. */
function hasTranslucentObjects(document: EditorDocument, page: PageModel): boolean {
  const { engine } = document;
  const count = engine.FPDFPage_CountObjects(page.handle);
  for (let i = 0; i < count; i += 1)
    if (engine.FPDFPageObj_HasTransparency(engine.FPDFPage_GetObject(page.handle, i))) return true;
  return false;
}

/** Notes the graphics states of the pages just written; never throws. */
export function noteGraphicsStates(
  document: EditorDocument,
  bytes: Uint8Array,
  written: readonly number[],
): void {
  try {
    // Reading the file back costs a good part of a save: only the pages that need it.
    const pages = document
      .loadedPages()
      .filter((page) => written.includes(page.index) && hasTranslucentObjects(document, page))
      .map((page) => page.index);
    if (pages.length === 0) return;
    const index = parseRawIndex(bytes);
    if (!index || index.encrypted) return;
    const byPage = notedStates.get(document) ?? new Map<number, Map<string, string>>();
    notedStates.set(document, byPage);
    for (const pageIndex of pages) {
      const page = pageResources(index, pageIndex);
      if (!page) continue;
      const noted = byPage.get(pageIndex) ?? new Map<string, string>();
      byPage.set(pageIndex, noted);
      for (const [name, span] of dictEntries(page.states, 0)?.entries ?? []) {
        const state = dictText(index, span.text);
        // Only a state that holds no references can be written again into a later file.
        if (state && !/\bR\b/.test(state)) noted.set(name, state);
      }
    }
  } catch {
    // Noting is a safeguard for later saves; this save stands without it.
  }
}

/**
 * The saved file with each regenerated page's resources given back the graphics states
 * its content names but the engine dropped, as one incremental update; null when no
 * page needs it.
 */
export function restoreGraphicsStates(document: EditorDocument, saved: Uint8Array): Uint8Array | null {
  const byPage = notedStates.get(document);
  if (!byPage || !document.regeneratedPages().some((pageIndex) => byPage.has(pageIndex))) return null;
  const index = parseRawIndex(saved);
  if (!index || index.encrypted || !index.fromXref) return null;
  const objects: UpdateObject[] = [];
  for (const pageIndex of document.regeneratedPages()) {
    const noted = byPage.get(pageIndex);
    const page = noted ? pageResources(index, pageIndex) : null;
    if (!noted || !page) continue;
    const content = bytesToLatin1(index.pageContent(page.pageNum) ?? new Uint8Array());
    const missing = [...new Set([...content.matchAll(GS_NAME)].map((match) => match[1] as string))].filter(
      (name) => !page.defined.has(name) && noted.has(name),
    );
    const body = missing.length > 0 ? index.objectBody(page.pageNum) : null;
    const pageDict = body === null ? null : leadingDict(body);
    if (!pageDict) continue;
    const states = missing.reduce((text, name) => setKey(text, name, noted.get(name) as string), page.states);
    // The page gets resources of its own: a dictionary it shares stays as the other pages use it.
    const resources = setKey(page.resources, 'ExtGState', states);
    objects.push(textObject(page.pageNum, setKey(pageDict, 'Resources', resources)));
  }
  return objects.length > 0 ? incrementalUpdate(index, objects) : null;
}

/** The file with its dropped graphics states given back; the file as it was when none are or they cannot be. */
export function withGraphicsStates(document: EditorDocument, saved: Uint8Array): Uint8Array {
  try {
    return restoreGraphicsStates(document, saved) ?? saved;
  } catch {
    return saved;
  }
}
