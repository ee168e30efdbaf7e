import type { Plugin } from 'vite';

export interface BundledFont {
  source: string;
  path: string;
}

export declare const BUNDLED_FONTS: BundledFont[];
export declare function missingFonts(fonts?: BundledFont[]): string[];
export declare function bundledFonts(fonts?: BundledFont[]): Plugin;
