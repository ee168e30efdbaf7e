import type { Plugin } from 'vite';

export interface FirstPaintChunk {
  type: 'chunk';
  fileName: string;
  isEntry: boolean;
  facadeModuleId: string | null;
  imports: string[];
  modules: Record<string, unknown>;
  viteMetadata?: { importedCss: Set<string> };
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
export const FRAME_MODULES_META: string;
export function frameModuleAddresses(
  bundle: Record<string, FirstPaintChunk | { type: 'asset' }>,
  sourceDir: string,
  entryHtml: string,
  base?: string,
): string[];
export function frameImportDependencies(
  bundle: Record<string, FirstPaintChunk | { type: 'asset' }>,
  sourceDir: string,
  lazyRoots?: string[],
): (file: string, deps: string[], context: { hostId: string; hostType: 'html' | 'js' }) => string[];
export function framePreloadHint(sourceDir: string, entryHtml: string): Plugin;
