// Reading PDFium's UTF-16 answers and writing UTF-16 arguments, through one scratch
// buffer that grows when an answer does not fit.
import type { PdfiumEngine } from '../../../engines/pdfium';
import { allocate, copyIn, release } from '../../../engines/pdfium/pdfiumMemory';

const utf16 = new TextDecoder('utf-16le');

export class EngineText {
  private ptr = 0;
  private size = 0;

  constructor(private readonly engine: PdfiumEngine) {}

  private buffer(bytes: number): number {
    if (bytes <= this.size) return this.ptr;
    release(this.engine, this.ptr);
    this.size = Math.max(bytes, 256);
    this.ptr = allocate(this.engine, this.size);
    return this.ptr;
  }

  /** Calls `read(buffer, length)` the PDFium way: it answers the bytes needed, terminator included. */
  read(read: (buffer: number, length: number) => number): string {
    let needed = read(this.buffer(256), this.size);
    if (needed > this.size) needed = read(this.buffer(needed), this.size);
    if (needed <= 2) return '';
    const heap = (this.engine.pdfium as unknown as { HEAPU8: Uint8Array }).HEAPU8;
    return utf16.decode(heap.subarray(this.ptr, this.ptr + needed - 2));
  }

  /** Runs `work` with the text written as NUL-terminated UTF-16 into engine memory. */
  withWide<T>(text: string, work: (ptr: number) => T): T {
    const bytes = new Uint8Array((text.length + 1) * 2);
    for (let index = 0; index < text.length; index += 1) {
      const code = text.charCodeAt(index);
      bytes[index * 2] = code & 0xff;
      bytes[index * 2 + 1] = code >> 8;
    }
    const ptr = copyIn(this.engine, bytes);
    try {
      return work(ptr);
    } finally {
      release(this.engine, ptr);
    }
  }

  dispose(): void {
    release(this.engine, this.ptr);
    this.ptr = 0;
    this.size = 0;
  }
}
