import type { Plugin } from 'vite';

export interface FirstPaintChunk {
  type: 'chunk';
  fileName: string;
  isEntry: boolean;
  facadeModuleId: string | null;
  imports: string[];
  modules: Record<string, unknown>;
}

export const FIRST_PAINT_LAZY_ROOTS: string[];
export const FIRST_PAINT_SOURCES: RegExp[];
export const FIRST_PAINT_PACKAGES: string[];
export function firstPaintChunks(
  bundle: Record<string, FirstPaintChunk | { type: 'asset' }>,
  sourceDir: string,
  entryHtml: string,
  lazyRoots?: string[],
): FirstPaintChunk[];
export function firstPaintFaults(moduleIds: string[], sourceDir: string): string[];
export function firstPaintCheck(sourceDir: string, entryHtml: string): Plugin;
