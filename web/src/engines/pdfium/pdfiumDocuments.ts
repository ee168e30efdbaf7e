// Opening, sharing, closing and saving PDFium documents. Callers run these inside
// `runPdfiumTask`, so the engine is never used by two tasks at once.
import { STEP_BYTES } from '../../lib/inSteps';
import { readBlobPiece } from '../../lib/readBlob';
import { holdPdfiumEngine, onPdfiumReset, runPdfiumTask, type PdfiumEngine } from './pdfiumEngine';
import { allocate, copyIn, copyInAt, copyOut, release } from './pdfiumMemory';
import { PdfiumOpenError } from './PdfiumOpenError';

export interface PdfiumDocument {
  readonly engine: PdfiumEngine;
  readonly handle: number;
  /** Whether this is the document shared by every password-less open of one buffer. */
  readonly shared: boolean;
  closed: boolean;
  memory: number;
}

interface SharedDocument {
  document: PdfiumDocument;
  buffer: ArrayBuffer;
  refCount: number;
  releaseRequested: boolean;
}

let shared: SharedDocument | null = null;
/** What keeps the engine's instance for each open document (see `holdPdfiumEngine`). */
const holds = new WeakMap<PdfiumDocument, () => void>();

/** Marks a document as open in its engine, so the engine is not let go under it. */
export function trackPdfiumDocument(document: PdfiumDocument): PdfiumDocument {
  holds.get(document)?.();
  holds.set(document, holdPdfiumEngine(document.engine));
  return document;
}

function untrack(document: PdfiumDocument): void {
  holds.get(document)?.();
  holds.delete(document);
}

function destroy(document: PdfiumDocument): void {
  if (document.closed) return;
  document.closed = true;
  untrack(document);
  try {
    document.engine.FPDF_CloseDocument(document.handle);
  } finally {
    release(document.engine, document.memory);
    document.memory = 0;
  }
}

onPdfiumReset((old) => {
  if (shared?.document.engine !== old) return;
  // Users still holding it keep a dead handle; their close becomes a no-op on the old engine.
  if (shared.refCount === 0) {
    try {
      destroy(shared.document);
    } catch {
      // The trapped engine may not close cleanly; it is discarded either way.
    }
  }
  shared = null;
});

/** Opens the document whose bytes are in engine memory at `memory`; the document owns that memory. */
function loadAt(
  engine: PdfiumEngine,
  memory: number,
  length: number,
  password: string,
  isShared: boolean,
): PdfiumDocument {
  const handle = engine.FPDF_LoadMemDocument(memory, length, password);
  if (!handle) {
    const code = engine.FPDF_GetLastError();
    release(engine, memory);
    throw new PdfiumOpenError(code);
  }
  return trackPdfiumDocument({ engine, handle, shared: isShared, closed: false, memory });
}

function load(engine: PdfiumEngine, bytes: Uint8Array, password: string, isShared: boolean): PdfiumDocument {
  return loadAt(engine, copyIn(engine, bytes), bytes.byteLength, password, isShared);
}

/**
 * Opens a document from a blob read straight into engine memory a piece at a time: no
 * whole copy of the file beside the engine's own (a worker reading a large file).
 */
async function loadBlob(engine: PdfiumEngine, blob: Blob): Promise<PdfiumDocument> {
  const memory = allocate(engine, Math.max(1, blob.size));
  try {
    for (let at = 0; at < blob.size; at += STEP_BYTES)
      copyInAt(engine, memory + at, new Uint8Array(await readBlobPiece(blob, at, at + STEP_BYTES)));
  } catch (error) {
    release(engine, memory);
    throw error;
  }
  return loadAt(engine, memory, blob.size, '', false);
}

/**
 * Opens a document from bytes. Without a password, opening the same ArrayBuffer again
 * answers the same document (parsed once); `closePdfiumDocument` balances each open.
 * Raises `PdfiumOpenError` with the engine's code when PDFium cannot open it.
 */
export function openPdfiumDocument(
  engine: PdfiumEngine,
  bytes: ArrayBuffer | Uint8Array,
  password?: string,
): PdfiumDocument {
  const view = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
  const shareable = !password && bytes instanceof ArrayBuffer;
  if (!shareable) return load(engine, view, password ?? '', false);

  if (shared && (shared.document.closed || shared.document.engine !== engine)) shared = null;
  if (shared?.buffer === bytes) {
    // Kept for reuse, it held nothing; in use again, it keeps the engine.
    if (shared.refCount === 0) trackPdfiumDocument(shared.document);
    shared.refCount += 1;
    return shared.document;
  }
  if (shared && shared.refCount === 0) {
    destroy(shared.document);
    shared = null;
  }
  if (shared) return load(engine, view, '', false);
  const document = load(engine, view, '', true);
  shared = { document, buffer: bytes, refCount: 1, releaseRequested: false };
  return document;
}

/**
 * Balances one open. The shared document stays open for reuse until a release is
 * requested or its engine is let go idle (it does not keep the engine by itself).
 */
export function closePdfiumDocument(document: PdfiumDocument): void {
  if (!document.shared || shared?.document !== document) {
    destroy(document);
    return;
  }
  shared.refCount = Math.max(0, shared.refCount - 1);
  if (shared.refCount === 0 && shared.releaseRequested) {
    destroy(document);
    shared = null;
  } else if (shared.refCount === 0) {
    untrack(document);
  }
}

/**
 * Asks for the shared document to be closed, behind every earlier engine task: now
 * when nobody holds it, else when its last user closes it.
 */
export function releaseSharedPdfiumDocument(): Promise<void> {
  return runPdfiumTask(() => {
    if (!shared) return;
    if (shared.refCount === 0) {
      destroy(shared.document);
      shared = null;
    } else {
      shared.releaseRequested = true;
    }
  });
}

/**
 * Closes the shared document of `engine` at once if nobody holds it: for an engine whose
 * calls do not run through `runPdfiumTask` (the viewer's engine worker's).
 */
export function closeIdleSharedPdfiumDocument(engine: PdfiumEngine): void {
  if (shared?.document.engine !== engine || shared.refCount > 0) return;
  destroy(shared.document);
  shared = null;
}

/** Writes the document through the engine's in-memory writer and copies the bytes out. */
export function savePdfiumDocument(document: PdfiumDocument): Uint8Array {
  const { engine } = document;
  const writer = engine.PDFiumExt_OpenFileWriter();
  if (!writer) throw new Error('PDFium: could not open a writer');
  try {
    if (!engine.PDFiumExt_SaveAsCopy(document.handle, writer))
      throw new Error('PDFium: saving the document failed');
    const size = engine.PDFiumExt_GetFileWriterSize(writer);
    const ptr = engine.pdfium.wasmExports.malloc(size);
    try {
      engine.PDFiumExt_GetFileWriterData(writer, ptr, size);
      return copyOut(engine, ptr, size);
    } finally {
      release(engine, ptr);
    }
  } finally {
    engine.PDFiumExt_CloseFileWriter(writer);
  }
}

/** Opens, runs `work` and closes, all as one engine task. */
export function withPdfiumDocument<T>(
  bytes: ArrayBuffer | Uint8Array,
  password: string | undefined,
  work: (document: PdfiumDocument, engine: PdfiumEngine) => T,
): Promise<T> {
  return runPdfiumTask((engine) => {
    const document = openPdfiumDocument(engine, bytes, password);
    try {
      return work(document, engine);
    } finally {
      closePdfiumDocument(document);
    }
  });
}

/** As `withPdfiumDocument`, for a blob read into the engine in pieces (see `loadBlob`). */
export function withPdfiumBlob<T>(
  blob: Blob,
  work: (document: PdfiumDocument, engine: PdfiumEngine) => T,
): Promise<T> {
  return runPdfiumTask(async (engine) => {
    const document = await loadBlob(engine, blob);
    try {
      return work(document, engine);
    } finally {
      destroy(document);
    }
  });
}
