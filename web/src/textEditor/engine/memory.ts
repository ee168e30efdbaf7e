import { directCalls, type DirectCalls } from './directCalls';
import type { PdfiumEngine } from './pdfiumEngine';

/** The engine's heap views; read afresh each time, since memory growth replaces them. */
interface Heaps {
  HEAPU8: Uint8Array;
  HEAPU16: Uint16Array;
  HEAP32: Int32Array;
  HEAPU32: Uint32Array;
  HEAPF32: Float32Array;
  HEAPF64: Float64Array;
}

export function engineHeaps(engine: PdfiumEngine): Heaps {
  return engine.pdfium as unknown as Heaps;
}

/**
 * Scratch memory in the engine's heap, one buffer per purpose, reused between calls
 * and grown by doubling, so reading thousands of objects does not allocate thousands
 * of times.
 */
export class EngineMemory {
  private readonly buffers = new Map<string, { ptr: number; size: number }>();
  /** The engine's per-character and per-object reads, called without the module's wrappers. */
  readonly calls: DirectCalls;

  constructor(readonly engine: PdfiumEngine) {
    this.calls = directCalls(engine);
  }

  scratch(purpose: string, bytes: number): number {
    const held = this.buffers.get(purpose);
    if (held && held.size >= bytes) return held.ptr;
    let size = held?.size ?? 64;
    while (size < bytes) size *= 2;
    if (held) this.engine.pdfium.wasmExports.free(held.ptr);
    const ptr = this.engine.pdfium.wasmExports.malloc(size);
    this.buffers.set(purpose, { ptr, size });
    return ptr;
  }

  release(): void {
    for (const { ptr } of this.buffers.values()) this.engine.pdfium.wasmExports.free(ptr);
    this.buffers.clear();
  }

  get heap(): Uint8Array {
    return engineHeaps(this.engine).HEAPU8;
  }

  f32(ptr: number, index = 0): number {
    return engineHeaps(this.engine).HEAPF32[(ptr >> 2) + index] ?? Number.NaN;
  }

  f64(ptr: number, index = 0): number {
    return engineHeaps(this.engine).HEAPF64[(ptr >> 3) + index] ?? Number.NaN;
  }

  u32(ptr: number, index = 0): number {
    return engineHeaps(this.engine).HEAPU32[(ptr >> 2) + index] ?? 0;
  }

  i32(ptr: number, index = 0): number {
    return engineHeaps(this.engine).HEAP32[(ptr >> 2) + index] ?? 0;
  }

  setU32(ptr: number, value: number): void {
    engineHeaps(this.engine).HEAPU32[ptr >> 2] = value >>> 0;
  }

  setF32(ptr: number, values: readonly number[]): void {
    engineHeaps(this.engine).HEAPF32.set(values, ptr >> 2);
  }

  copyOut(ptr: number, length: number): Uint8Array {
    return this.heap.slice(ptr, ptr + length);
  }

  /** Copies bytes into a fresh engine allocation the caller frees with `free`. */
  copyIn(bytes: Uint8Array): number {
    const ptr = this.engine.pdfium.wasmExports.malloc(Math.max(1, bytes.length));
    this.heap.set(bytes, ptr);
    return ptr;
  }

  free(ptr: number): void {
    if (ptr) this.engine.pdfium.wasmExports.free(ptr);
  }

  /** Reads a UTF-16LE text whose byte length (with its terminator) an engine call reports. */
  utf16(read: (buffer: number, bytes: number) => number, purpose = 'text'): string {
    const needed = read(0, 0);
    if (!needed || needed <= 2) return '';
    const buffer = this.scratch(purpose, needed);
    const written = read(buffer, needed);
    const units = Math.max(0, Math.floor(Math.min(written, needed) / 2) - 1);
    let text = '';
    const heap16 = engineHeaps(this.engine).HEAPU16;
    for (let i = 0; i < units; i += 1) text += String.fromCharCode(heap16[(buffer >> 1) + i] ?? 0);
    return text;
  }

  /** Reads a NUL-terminated UTF-8 text whose byte length an engine call reports. */
  utf8(read: (buffer: number, bytes: number) => number, purpose = 'text8'): string {
    const needed = read(0, 0);
    if (!needed || needed <= 1) return '';
    const buffer = this.scratch(purpose, needed);
    read(buffer, needed);
    return new TextDecoder().decode(this.heap.subarray(buffer, buffer + needed - 1));
  }

  /** Writes a NUL-terminated UTF-16LE text into a scratch buffer. */
  wideString(text: string, purpose = 'wide'): number {
    const buffer = this.scratch(purpose, (text.length + 1) * 2);
    const heap16 = engineHeaps(this.engine).HEAPU16;
    for (let i = 0; i < text.length; i += 1) heap16[(buffer >> 1) + i] = text.charCodeAt(i);
    heap16[(buffer >> 1) + text.length] = 0;
    return buffer;
  }
}
