// The embedded files of a PDF: a portfolio's members or an ordinary PDF's attachments,
// their list read as `readEmbeddedFiles` reads it, whether the file is a portfolio from
// its catalog, and a file's bytes only when asked for.
import type { PdfDocumentObject } from '@embedpdf/models';

import { withPdfiumDocument } from '../../engines';
import { catalogHasKey, catalogOf } from '../../forms/backends/pdfium/catalogProbe';
import type { ViewerEngine } from '../engine/pageGlyphs';
import {
  readEmbeddedFile,
  readEmbeddedFiles,
  type EmbeddedFiles,
  type PortfolioMember,
} from './embeddedFiles';

export interface Portfolio {
  isPortfolio: boolean;
  /** Portfolio members in name order; an ordinary PDF's attachments in the file's order. */
  members: PortfolioMember[];
  /** False when the limit left entries out. */
  complete: boolean;
  /** A member's decoded bytes, or null when the file holds none for it. */
  bytesOf(member: PortfolioMember): Promise<Uint8Array | null>;
}

/** Hands the window back to whatever waits, then goes on. */
const yieldToWindow = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** The entries read in the page's own engine, the file opened there for each piece. */
function readEntries(bytes: ArrayBuffer | Uint8Array): Promise<EmbeddedFiles> {
  return readEmbeddedFiles(
    (read) => withPdfiumDocument(bytes, undefined, (document, engine) => read(engine, document.handle)),
    yieldToWindow,
  );
}

function readBytes(bytes: ArrayBuffer | Uint8Array, index: number): Promise<Uint8Array | null> {
  return withPdfiumDocument(bytes, undefined, (document, engine) =>
    readEmbeddedFile(engine, document.handle, index),
  );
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

/**
 * The portfolio of `bytes` with its entries as `entries` reads them and a member's bytes as
 * `bytesOf` does; `otherwise` as for `hasCollection`.
 */
async function portfolioFrom(
  bytes: ArrayBuffer | Uint8Array,
  otherwise: () => Promise<boolean>,
  entries: Promise<EmbeddedFiles>,
  bytesOf: (index: number) => Promise<Uint8Array | null>,
): Promise<Portfolio> {
  const [isPortfolio, read] = await Promise.all([hasCollection(bytes, otherwise), entries]);
  const collator = new Intl.Collator();
  const members = isPortfolio
    ? [...read.members].sort((a, b) => collator.compare(a.name, b.name))
    : read.members;
  return {
    isPortfolio,
    members,
    complete: read.complete,
    bytesOf: (member) =>
      bytesOf(member.index).catch((error: unknown) => {
        console.error('[Portfolio] Could not decode a member', error);
        return null;
      }),
  };
}

/** What the viewer's document offers for reading its embedded files. */
export interface PortfolioSource {
  key: string;
  sourceBytes: ArrayBuffer;
  pdfjs(): Promise<{ getMetadata(): Promise<{ info: object }> }>;
  engine: Pick<ViewerEngine, 'readEmbeddedFiles' | 'readEmbeddedFile'>;
  engineDocument: PdfDocumentObject;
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

/**
 * Read by the viewer's engine from the document it already has open: the file is not
 * parsed a second time, nor on the page's thread. Should the engine fail, the page's own
 * engine reads the file.
 */
async function inViewerEngine<T>(read: () => Promise<T>, apart: () => Promise<T>): Promise<T> {
  try {
    return await read();
  } catch (error) {
    console.warn(
      "[attachments] The viewer's engine could not read the embedded files; reading the file on the page:",
      error,
    );
    return apart();
  }
}

/** The last document read, so reopening the sidebar does not read it again. */
let last: { key: string; portfolio: Promise<Portfolio> } | null = null;

/** The shown document's embedded files, read once per document. */
export function portfolioOf(document: PortfolioSource): Promise<Portfolio> {
  if (last?.key !== document.key) {
    const { engine, engineDocument, sourceBytes } = document;
    const portfolio = portfolioFrom(
      sourceBytes,
      collectionByPdfjs(document),
      inViewerEngine(
        () => engine.readEmbeddedFiles(engineDocument),
        () => readEntries(sourceBytes),
      ),
      (index) =>
        inViewerEngine(
          () => engine.readEmbeddedFile(engineDocument, index),
          () => readBytes(sourceBytes, index),
        ),
    );
    last = { key: document.key, portfolio };
    portfolio.catch(() => {
      if (last?.portfolio === portfolio) last = null;
    });
  }
  return last.portfolio;
}
