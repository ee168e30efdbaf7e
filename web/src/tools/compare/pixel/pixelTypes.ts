export type Rgb = [number, number, number];

export interface PixelCompareRequest {
  type: 'pixel-compare';
  payload: {
    baseFile: ArrayBuffer;
    comparisonFile: ArrayBuffer;
    dpi: number;
    threshold: number;
    concurrency?: number;
    warnings: { pageCountMismatch: string; noPages: string };
    errors: { canvasContextUnavailable: string };
    diffColor: Rgb;
    diffColorAlt: Rgb;
    /** Where PDF.js finds its character maps, fonts, wasm and colour profiles (absolute addresses). */
    resources: { cMapUrl: string; standardFontDataUrl: string; wasmUrl: string; iccUrl: string };
  };
}

export interface PixelPage {
  pageNumber: number;
  width: number;
  height: number;
  baseImage: Blob | null;
  comparisonImage: Blob | null;
  diffImage: Blob;
  diffPixels: number;
  totalPixels: number;
  diffRatio: number;
  sizeMismatch: boolean;
  missingBase?: boolean;
  missingComparison?: boolean;
}

export interface PixelTotals {
  diffPixels: number;
  totalPixels: number;
  diffRatio: number;
  pagesWithChanges: number;
}

export type PixelWorkerReply =
  | { type: 'progress'; pageNumber: number; totalPages: number }
  | { type: 'page'; page: PixelPage }
  | { type: 'success'; totals: PixelTotals; warnings: string[] }
  | { type: 'error'; message: string }
  | { type: 'cancelled' };

export const DIFF_COLOR: Rgb = [255, 59, 48];
export const DIFF_COLOR_ALT: Rgb = [52, 199, 89];
