// @vitest-environment node
import { beforeEach, describe, expect, it, vi } from 'vitest';

import { STEP_BYTES } from '../../lib/inSteps';
import type { PdfiumEngine } from './pdfiumEngine';

let engine: ReturnType<typeof fakeEngine>;
/** Holds taken on the engine and not yet let go. */
let holding = 0;
vi.mock('./pdfiumEngine', () => ({
  runPdfiumTask: async (task: (current: PdfiumEngine) => unknown) => task(engine as unknown as PdfiumEngine),
  onPdfiumReset: () => () => undefined,
  holdPdfiumEngine: () => {
    holding += 1;
    let released = false;
    return () => {
      if (!released) holding -= 1;
      released = true;
    };
  },
}));

/** Just enough of the engine: memory, loading (password "bad" fails with code 4) and closing. */
function fakeEngine() {
  let nextHandle = 100;
  const live = new Set<number>();
  const allocated = new Set<number>();
  let nextPtr = 8;
  let lastError = 0;
  return {
    live,
    allocated,
    pdfium: {
      HEAPU8: new Uint8Array(1 << 16),
      wasmExports: {
        malloc: (size: number) => {
          const ptr = nextPtr;
          nextPtr += size;
          allocated.add(ptr);
          return ptr;
        },
        free: (ptr: number) => allocated.delete(ptr),
      },
    },
    FPDF_LoadMemDocument: (_ptr: number, _size: number, password: string) => {
      if (password === 'bad') {
        lastError = 4;
        return 0;
      }
      live.add(nextHandle);
      return nextHandle++;
    },
    FPDF_GetLastError: () => lastError,
    FPDF_CloseDocument: (handle: number) => live.delete(handle),
  };
}

async function documents() {
  vi.resetModules();
  return import('./pdfiumDocuments');
}

const asEngine = () => engine as unknown as PdfiumEngine;

beforeEach(() => {
  engine = fakeEngine();
  holding = 0;
});

describe('PDFium documents', () => {
  it('shares one document per buffer and keeps it for reuse until a release is requested', async () => {
    const { openPdfiumDocument, closePdfiumDocument, releaseSharedPdfiumDocument } = await documents();
    const bytes = new Uint8Array([1, 2, 3]).buffer;
    const first = openPdfiumDocument(asEngine(), bytes);
    const second = openPdfiumDocument(asEngine(), bytes);
    expect(second).toBe(first);
    closePdfiumDocument(first);
    closePdfiumDocument(second);
    expect(engine.live.size).toBe(1);
    await releaseSharedPdfiumDocument();
    expect(engine.live.size).toBe(0);
    expect(engine.allocated.size).toBe(0);
  });

  it('keeps the engine while a document is in use, not while the shared one only waits for reuse', async () => {
    const { openPdfiumDocument, closePdfiumDocument } = await documents();
    const bytes = new ArrayBuffer(4);
    const shared = openPdfiumDocument(asEngine(), bytes);
    const locked = openPdfiumDocument(asEngine(), bytes, 'right');
    expect(holding).toBe(2);
    closePdfiumDocument(shared);
    expect(shared.closed).toBe(false);
    expect(holding).toBe(1);
    expect(openPdfiumDocument(asEngine(), bytes)).toBe(shared);
    expect(holding).toBe(2);
    closePdfiumDocument(shared);
    closePdfiumDocument(locked);
    expect(holding).toBe(0);
  });

  it('closes a released document when its last user closes it', async () => {
    const { openPdfiumDocument, closePdfiumDocument, releaseSharedPdfiumDocument } = await documents();
    const shared = openPdfiumDocument(asEngine(), new ArrayBuffer(4));
    await releaseSharedPdfiumDocument();
    expect(engine.live.size).toBe(1);
    closePdfiumDocument(shared);
    expect(engine.live.size).toBe(0);
  });

  it('replaces an idle shared document and opens a held one beside another buffer', async () => {
    const { openPdfiumDocument, closePdfiumDocument } = await documents();
    const idle = openPdfiumDocument(asEngine(), new ArrayBuffer(4));
    closePdfiumDocument(idle);
    const held = openPdfiumDocument(asEngine(), new ArrayBuffer(4));
    expect(idle.closed).toBe(true);
    const beside = openPdfiumDocument(asEngine(), new ArrayBuffer(4));
    expect(beside.shared).toBe(false);
    closePdfiumDocument(beside);
    expect(beside.closed).toBe(true);
    expect(held.closed).toBe(false);
  });

  it('never shares a document opened with a password, and frees the copy of a failed open', async () => {
    const { openPdfiumDocument, closePdfiumDocument } = await documents();
    const bytes = new ArrayBuffer(4);
    const locked = openPdfiumDocument(asEngine(), bytes, 'right');
    expect(locked.shared).toBe(false);
    expect(() => openPdfiumDocument(asEngine(), bytes, 'bad')).toThrow(
      expect.objectContaining({ code: 4, message: 'This PDF is password-protected.' }),
    );
    closePdfiumDocument(locked);
    expect(engine.allocated.size).toBe(0);
  });
});

describe('a document opened from a blob', () => {
  it('is read into engine memory a piece at a time, and closed and freed after the work', async () => {
    const { withPdfiumBlob } = await documents();
    const bytes = new Uint8Array(STEP_BYTES + 10);
    for (let index = 0; index < bytes.length; index += 1) bytes[index] = index % 253;
    engine.pdfium.HEAPU8 = new Uint8Array(2 * STEP_BYTES);
    const whole = Blob.prototype.arrayBuffer;
    const reads: number[] = [];
    vi.spyOn(Blob.prototype, 'arrayBuffer').mockImplementation(function (this: Blob) {
      reads.push(this.size);
      return whole.call(this);
    });
    const held = await withPdfiumBlob(new Blob([bytes]), (document) => {
      expect(engine.live.has(document.handle)).toBe(true);
      return engine.pdfium.HEAPU8.slice(document.memory, document.memory + bytes.length);
    });
    vi.restoreAllMocks();
    expect(Buffer.from(held).equals(bytes)).toBe(true);
    expect(reads).toEqual([STEP_BYTES, 10]);
    expect([engine.live.size, engine.allocated.size]).toEqual([0, 0]);
  });

  it('frees its memory when the file cannot be read whole', async () => {
    const { withPdfiumBlob } = await documents();
    const short = new Blob([new Uint8Array(20)]);
    vi.spyOn(short, 'slice').mockImplementation(() => new Blob([new Uint8Array(3)]));
    await expect(withPdfiumBlob(short, () => 0)).rejects.toThrow(/changed/);
    expect(engine.allocated.size).toBe(0);
  });
});
