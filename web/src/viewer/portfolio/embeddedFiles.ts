// The embedded files of an open PDF read through PDFium one entry at a time: a portfolio's
// members or an ordinary PDF's attachments, with the details the sidebar shows, and a file's
// bytes only when asked for. A file can
// list far more of them than anyone reads in a sidebar, so reading stops at a limit instead
// of taking in the whole list. The engine's own folder, not the engines' index: this also
// runs in the viewer's engine worker, where the index's other engines have no place.
import type { PdfiumEngine } from '../../engines/pdfium';
import { copyOut, withScratch } from '../../engines/pdfium/pdfiumMemory';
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

export interface EmbeddedFiles {
  /** In the file's order. */
  members: PortfolioMember[];
  /** False when the limit left entries out. */
  complete: boolean;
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

/** Entries read in one piece: whatever else the engine's thread serves runs between two. */
const ENTRIES_PER_PIECE = 100;

/** Runs `read` with the open document (its engine and handle): one piece of the reading. */
export type WithDocument = <T>(read: (engine: PdfiumEngine, document: number) => T) => T | Promise<T>;

/**
 * The first `limit` entries by index, read a piece at a time with `pause` between pieces;
 * PDFium walks the file's name tree, guarding against loops.
 */
export async function readEmbeddedFiles(
  withDocument: WithDocument,
  pause: () => Promise<void>,
  limit = EMBEDDED_FILE_LIMIT,
): Promise<EmbeddedFiles> {
  const members: PortfolioMember[] = [];
  // A tree whose kids lead back into it answers some entries more than once.
  const seen = new Set<number>();
  // Asked entry by entry: counting first would walk the whole list. Repeats count
  // towards a bound too, so a file of nothing but repeats is not walked to its end.
  for (let from = 0; from < limit * 4; from += ENTRIES_PER_PIECE) {
    if (from > 0) await pause();
    const complete = await withDocument((engine, document) => {
      const text = new EngineText(engine);
      try {
        for (let index = from; index < from + ENTRIES_PER_PIECE; index += 1) {
          const attachment = engine.FPDFDoc_GetAttachment(document, index);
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
  }
  return { members, complete: false };
}

/** The decoded bytes of the entry at `index`, or null when the file holds none for it. */
export function readEmbeddedFile(engine: PdfiumEngine, document: number, index: number): Uint8Array | null {
  const attachment = engine.FPDFDoc_GetAttachment(document, index);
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
}
