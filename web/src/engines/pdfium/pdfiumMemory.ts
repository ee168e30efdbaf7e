// Moving bytes and numbers between JavaScript and the engine's memory.
import type { PdfiumEngine } from './pdfiumEngine';

interface EngineHeap {
  HEAPU8: Uint8Array;
  setValue(ptr: number, value: number, type: 'i32'): void;
  getValue(ptr: number, type: 'float' | 'i32' | 'double'): number;
}

function heap(engine: PdfiumEngine): EngineHeap {
  return engine.pdfium as unknown as EngineHeap;
}

export function allocate(engine: PdfiumEngine, size: number): number {
  const ptr = engine.pdfium.wasmExports.malloc(size);
  if (!ptr) throw new Error(`PDFium: out of memory allocating ${size} bytes`);
  return ptr;
}

export function release(engine: PdfiumEngine, ptr: number): void {
  if (ptr) engine.pdfium.wasmExports.free(ptr);
}

/** Copies bytes into engine memory; the caller frees the answer. */
export function copyIn(engine: PdfiumEngine, bytes: Uint8Array): number {
  const ptr = allocate(engine, Math.max(1, bytes.byteLength));
  heap(engine).HEAPU8.set(bytes, ptr);
  return ptr;
}

/** Copies bytes into engine memory already allocated, at `ptr`. */
export function copyInAt(engine: PdfiumEngine, ptr: number, bytes: Uint8Array): void {
  heap(engine).HEAPU8.set(bytes, ptr);
}

export function copyOut(engine: PdfiumEngine, ptr: number, length: number): Uint8Array {
  return heap(engine).HEAPU8.slice(ptr, ptr + length);
}

/** A view on engine memory, valid only until the engine next allocates. */
export function viewOf(engine: PdfiumEngine, ptr: number, length: number): Uint8Array {
  return heap(engine).HEAPU8.subarray(ptr, ptr + length);
}

/** Runs `work` with `count` 32-bit slots of scratch memory and frees them after. */
export function withScratch<T>(engine: PdfiumEngine, count: number, work: (ptr: number) => T): T {
  const ptr = allocate(engine, count * 4);
  try {
    return work(ptr);
  } finally {
    release(engine, ptr);
  }
}

export function readFloat(engine: PdfiumEngine, ptr: number): number {
  return heap(engine).getValue(ptr, 'float');
}

/** Runs `work` with the numbers written as 32-bit integers into engine memory, freed after. */
export function withInt32Array<T>(
  engine: PdfiumEngine,
  values: readonly number[],
  work: (ptr: number) => T,
): T {
  return withScratch(engine, Math.max(1, values.length), (ptr) => {
    values.forEach((value, index) => heap(engine).setValue(ptr + index * 4, value, 'i32'));
    return work(ptr);
  });
}
