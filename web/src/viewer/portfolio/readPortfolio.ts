// The embedded files of a PDF read through PDFium one entry at a time: a portfolio's
// members or an ordinary PDF's attachments, with the details the sidebar shows, and a
// file's bytes only when asked for. A file can list far more of them than anyone reads
// in a sidebar, so reading stops at a limit instead of taking in the whole list.
import { withPdfiumDocument, type PdfiumEngine } from '../../engines';
import { copyOut, withScratch } from '../../engines/pdfium/pdfiumMemory';
import { catalogHasKey, catalogOf } from '../../forms/backends/pdfium/catalogProbe';
import { EngineText } from '../../forms/backends/pdfium/engineText';
import { memberMimeType } from './memberKinds';

/** Embedded files read at most; a file with more shows these first ones. */
export const EMBEDDED_FILE_LIMIT = 2_000;

export interface PortfolioMember {
  /** The entry's place in the file's list, by which its bytes are read. */
  index: number;
  name: string;
  description: string;
  mimeType: string;
  size: number | null;
  creationDate: Date | null;
}

export interface Portfolio {
  isPortfolio: boolean;
  /** Portfolio members in name order; an ordinary PDF's attachments in the file's order. */
  members: PortfolioMember[];
  /** False when the limit left entries out. */
  complete: boolean;
  /** A member's decoded bytes, or null when the file holds none for it. */
  bytesOf(member: PortfolioMember): Promise<Uint8Array | null>;
}

/** D:YYYY[MM[DD[HH[mm[SS]]]]], read as UTC; anything after the seconds is ignored. */
export function parsePdfDate(value: string): Date | null {
  const match = /^D:(\d{4})(\d{2})?(\d{2})?(\d{2})?(\d{2})?(\d{2})?/.exec(value.trim());
  if (!match) return null;
  const [year, month = '01', day = '01', hour = '00', minute = '00', second = '00'] = match.slice(1);
  const time = Date.UTC(
    Number(year),
    Number(month) - 1,
    Number(day),
    Number(hour),
    Number(minute),
    Number(second),
  );
  return Number.isNaN(time) ? null : new Date(time);
}

function integerValue(engine: PdfiumEngine, attachment: number, key: string): number | null {
  return withScratch(engine, 1, (ptr) =>
    engine.EPDFAttachment_GetIntegerValue(attachment, key, ptr)
      ? (engine.pdfium as unknown as { getValue(ptr: number, type: 'i32'): number }).getValue(ptr, 'i32')
      : null,
  );
}

/** A file name without the folders a file specification may carry ("../../x.txt" is x.txt). */
const lastSegment = (name: string) => name.slice(Math.max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);

function readEntry(engine: PdfiumEngine, attachment: number, index: number, text: EngineText) {
  const name = lastSegment(
    text.read((buffer, length) => engine.FPDFAttachment_GetName(attachment, buffer, length)),
  );
  const subtype = text.read((buffer, length) => engine.FPDFAttachment_GetSubtype(attachment, buffer, length));
  const created = text.read((buffer, length) =>
    engine.FPDFAttachment_GetStringValue(attachment, 'CreationDate', buffer, length),
  );
  const size = integerValue(engine, attachment, 'Size');
  return {
    index,
    name,
    description: text.read((buffer, length) =>
      engine.EPDFAttachment_GetDescription(attachment, buffer, length),
    ),
    mimeType: memberMimeType(name, subtype || null),
    size: size !== null && size >= 0 ? size : null,
    creationDate: created ? parsePdfDate(created) : null,
  };
}

/** Entries read in one engine task: the window answers between two of them. */
const ENTRIES_PER_TASK = 100;

/** The first `limit` entries by index; PDFium walks the file's name tree, guarding against loops. */
async function readEntries(
  bytes: ArrayBuffer | Uint8Array,
  limit: number,
): Promise<{ members: PortfolioMember[]; complete: boolean }> {
  const members: PortfolioMember[] = [];
  // A tree whose kids lead back into it answers some entries more than once.
  const seen = new Set<number>();
  // Asked entry by entry: counting first would walk the whole list. Repeats count
  // towards a bound too, so a file of nothing but repeats is not walked to its end.
  for (let from = 0; from < limit * 4; from += ENTRIES_PER_TASK) {
    const complete = await withPdfiumDocument(bytes, undefined, (document, engine) => {
      const text = new EngineText(engine);
      try {
        for (let index = from; index < from + ENTRIES_PER_TASK; index += 1) {
          const attachment = engine.FPDFDoc_GetAttachment(document.handle, index);
          if (!attachment) return true;
          if (seen.has(attachment)) continue;
          if (members.length >= limit) return false;
          seen.add(attachment);
          members.push(readEntry(engine, attachment, index, text));
        }
        return null;
      } finally {
        text.dispose();
      }
    });
    if (complete !== null) return { members, complete };
    await new Promise((resolve) => setTimeout(resolve, 0));
  }
  return { members, complete: false };
}

function readBytes(bytes: ArrayBuffer | Uint8Array, index: number): Promise<Uint8Array | null> {
  return withPdfiumDocument(bytes, undefined, (document, engine) => {
    const attachment = engine.FPDFDoc_GetAttachment(document.handle, index);
    if (!attachment) return null;
    return withScratch(engine, 1, (lengthPtr) => {
      if (!engine.FPDFAttachment_GetFile(attachment, 0, 0, lengthPtr)) return null;
      const heap = engine.pdfium as unknown as { getValue(ptr: number, type: 'i32'): number };
      const length = heap.getValue(lengthPtr, 'i32') >>> 0;
      return withScratch(engine, Math.max(1, Math.ceil(length / 4)), (buffer) =>
        engine.FPDFAttachment_GetFile(attachment, buffer, length, lengthPtr)
          ? copyOut(engine, buffer, length)
          : null,
      );
    });
  });
}

/**
 * Whether the file is a portfolio, read from its catalog by the cross-reference table
 * when it can be (no parse of the file); `otherwise` answers when it cannot.
 */
export function hasCollection(
  bytes: ArrayBuffer | Uint8Array,
  otherwise: () => Promise<boolean>,
): Promise<boolean> {
  const catalog = catalogOf(bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));
  return catalog !== null ? Promise.resolve(catalogHasKey(catalog, 'Collection')) : otherwise();
}

/** Reads the embedded files of `bytes`; `otherwise` as for `hasCollection`. */
export async function readPortfolio(
  bytes: ArrayBuffer | Uint8Array,
  otherwise: () => Promise<boolean>,
  limit = EMBEDDED_FILE_LIMIT,
): Promise<Portfolio> {
  const [isPortfolio, read] = await Promise.all([hasCollection(bytes, otherwise), readEntries(bytes, limit)]);
  const collator = new Intl.Collator();
  const members = isPortfolio
    ? [...read.members].sort((a, b) => collator.compare(a.name, b.name))
    : read.members;
  return {
    isPortfolio,
    members,
    complete: read.complete,
    bytesOf: (member) =>
      readBytes(bytes, member.index).catch((error: unknown) => {
        console.error('[Portfolio] Could not decode a member', error);
        return null;
      }),
  };
}

/** The last file read, so reopening the sidebar does not read it again. */
let last: { key: string; portfolio: Promise<Portfolio> } | null = null;

export function readPortfolioCached(
  key: string,
  bytes: ArrayBuffer,
  otherwise: () => Promise<boolean>,
): Promise<Portfolio> {
  if (last?.key !== key) {
    const portfolio = readPortfolio(bytes, otherwise);
    last = { key, portfolio };
    portfolio.catch(() => {
      if (last?.portfolio === portfolio) last = null;
    });
  }
  return last.portfolio;
}

/** What the viewer's document offers for reading its embedded files. */
export interface PortfolioSource {
  key: string;
  sourceBytes: ArrayBuffer;
  pdfjs(): Promise<{ getMetadata(): Promise<{ info: object }> }>;
}

/** PDF.js's reading of the catalog, for files whose catalog the table does not lead to. */
const collectionByPdfjs = (document: PortfolioSource) => async () => {
  const { info } = await (await document.pdfjs()).getMetadata();
  return (info as { IsCollectionPresent?: unknown }).IsCollectionPresent === true;
};

/** Whether the shown document is a portfolio, without reading its embedded files. */
export function isPortfolioDocument(document: PortfolioSource): Promise<boolean> {
  return hasCollection(document.sourceBytes, collectionByPdfjs(document));
}

/** The shown document's embedded files, read once per document. */
export function portfolioOf(document: PortfolioSource): Promise<Portfolio> {
  return readPortfolioCached(document.key, document.sourceBytes, collectionByPdfjs(document));
}
